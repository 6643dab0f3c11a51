// The progressive fetcher against scripted download servers on loopback:
// host order and query, the outcome of each kind of answer, the per-attempt
// transfer time-outs, the back-off with its status text, and stopping.
#include "support/TestData.h"

#include "TestDownloadHost.h"
#include "TestServer.h"

#include "playback/Decoder.h"
#include "playback/Downloader.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QByteArray kLid = QByteArray::fromHex("0123456789abcdef01234567");
const QByteArray kCid = QByteArray::fromHex("89abcdef0123456789abcdef");
const QString kName = QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaaL.orvi");
const QString kServer = QStringLiteral("https://dl%1");
constexpr int kContentSize = 300000;

QString Prefix()
{
    return "/" + kLid.toHex() + "/" + kCid.toHex() + "/";
}

QList<int> Ints(const QString &text)
{
    QList<int> values;
    for (const QString &part : text.split(',', Qt::SkipEmptyParts))
        values << part.toInt();
    return values;
}

} // namespace

class TestDownloader : public QObject
{
    Q_OBJECT
    TestData *data = nullptr;
    TestServer *server = nullptr;
    TestDownloadHost *host = nullptr;
    Decoder *decoder = nullptr;
    Downloader *fetcher = nullptr;
    QTemporaryDir *remote = nullptr;
    QByteArray content;
    QString local;
    int fetchRun = 0;  // the fetch run begun last

    static QString RemoteFile() { return "." + QString(TP_CONTENT_HOST) + Prefix() + kName; }

    // The requests the download servers received, in order.
    QList<TestRequest> Requests() const
    {
        QList<TestRequest> found;
        for (const TestRequest &request : server->log)
            if (TestDownloadHost::Number(request.host) >= 0)
                found << request;
        return found;
    }

    // Begins and starts a fetch run the way the decoder does.
    void Start(const QList<int> &hosts, const QByteArray &onDisk = QByteArray(), bool readOnly = false)
    {
        QFile seed(local);
        QVERIFY(seed.open(QIODevice::WriteOnly | QIODevice::Truncate));
        seed.write(onDisk);
        seed.close();
        QFile *file = fetcher->file;
        {
            QMutexLocker lock(&fetcher->fileLock);
            file->setFileName(local);
            QVERIFY(file->open(readOnly ? QIODevice::ReadOnly : QIODevice::ReadWrite));
        }
        fetchRun = fetcher->Begin(file->size());
        fetcher->Fetch(fetchRun, hosts, kServer, RemoteFile(), kContentSize);
    }

    // Ends the run the way the decoder does; answers the ms it took.
    qint64 Stop()
    {
        QElapsedTimer clock;
        clock.start();
        fetcher->Cancel(fetchRun);
        while (fetcher->running == fetchRun && clock.elapsed() < 5000)
            QTest::qWait(1);
        const qint64 took = clock.elapsed();
        QMutexLocker lock(&fetcher->fileLock);
        fetcher->file->close();
        return took;
    }

    // When request i began, as far as the servers can tell: when its
    // connection was accepted if that came after the request before it
    // (or after since, for the first), else when it arrived.
    static qint64 Began(const QList<TestRequest> &requests, int i, qint64 since)
    {
        const qint64 before = i > 0 ? requests[i - 1].received : since;
        return requests[i].connected >= before ? requests[i].connected : requests[i].received;
    }

    QByteArray Local() const
    {
        QFile file(local);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        data = new TestData;
        content.resize(kContentSize);
        QRandomGenerator random(7);
        for (char &byte : content)
            byte = char(random.generate());
        remote = new QTemporaryDir;
        QFile served(remote->filePath(kName));
        QVERIFY(served.open(QIODevice::WriteOnly));
        served.write(content);
        served.close();
        local = QDir(data->home()).filePath(kName);

        server = new TestServer({TP_CONTENT_HOST, "*." TP_CONTENT_HOST});
        QString error;
        QVERIFY2(server->Listen(0, &error), qPrintable(error));
        server->Install();
        host = new TestDownloadHost(server);
        host->Serve(Prefix(), remote->path());
        decoder = new Decoder(33);
        fetcher = decoder->downloader;
    }

    void cleanupTestCase()
    {
        delete decoder;
        TestServer::Uninstall();
        delete server;
        delete remote;
        delete data;
    }

    void init()
    {
        host->ClearFaults();
        server->Clear();
    }

    void cleanup()
    {
        if (fetcher->file->isOpen() || fetcher->running)
            Stop();
    }

    void hostOrderAndQuery()
    {
        // Every server fails, so the order goes on through the list.
        host->SetDefault(TestDownloadHost::Status(404));
        Start({3, 1}, content.left(1000));
        QTRY_VERIFY_WITH_TIMEOUT(Requests().size() >= 5, 10000);
        const QList<TestRequest> requests = Requests().mid(0, 5);
        QList<int> numbers;
        for (int r = 0; r < requests.size(); ++r) {
            const TestRequest &request = requests[r];
            numbers << TestDownloadHost::Number(request.host);
            QCOMPARE(request.query.queryItemValue("r"), QString::number(r));
            QCOMPARE(request.query.queryItemValue("bytes"), QString("1000"));
            QCOMPARE(request.query.queryItemValue("v"), QString("33"));
            QCOMPARE(request.query.toString(), QString("bytes=1000&r=%1&v=33").arg(r));
            QCOMPARE(request.path, Prefix() + kName);
            QCOMPARE(request.header("range"), QByteArray());
            QVERIFY2(request.tls, "lesson files are fetched over TLS");
        }
        QCOMPARE(numbers, QList<int>({6, 2, 7, 3, 6}));
    }

    void serversAnswerPlainHttpToo()
    {
        // The download queue asks over plain HTTP on every other attempt.
        QNetworkAccessManager network;
        QNetworkReply *reply = network.get(QNetworkRequest(
            QUrl("http://dl3." TP_CONTENT_HOST + Prefix() + kName + "?r=0&v=33&bytes=1000")));
        QTRY_VERIFY(reply->isFinished());
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        QVERIFY(reply->readAll() == content.mid(1000));
        QVERIFY(!Requests().last().tls);
        delete reply;
    }

    void outcomes_data()
    {
        QTest::addColumn<QString>("hosts");
        QTest::addColumn<int>("faultServer");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("onDisk");   // bytes of the served file already local; -1: 1000 bytes of junk
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("servers");  // server numbers of the requests
        QTest::addColumn<QString>("offsets");  // their bytes values

        QTest::newRow("whole file") << "0" << -1 << "" << 0 << false << 0 << "0" << "0";
        QTest::newRow("resumes at the local size") << "0" << -1 << "" << 120000 << false << 0 << "0" << "120000";
        QTest::newRow("302 from the only host") << "0" << 0 << "302" << 0 << false << 580 << "0" << "0";
        QTest::newRow("302 drops that host only") << "0,1" << 0 << "302" << 0 << false << 0 << "0,3" << "0,0";
        QTest::newRow("500 keeps the bytes on disk") << "0" << 0 << "500" << 1000 << false << 0 << "0,1" << "1000,1000";
        QTest::newRow("503 ends the fetch") << "0" << 0 << "503" << 0 << false << 503 << "0" << "0";
        QTest::newRow("404 is retried") << "0" << 0 << "404" << 0 << false << 0 << "0,1" << "0,0";
        // Qt sends a request again by itself, once, when the connection is
        // lost before any answer.
        QTest::newRow("connection lost before an answer") << "0" << 0 << "drop" << 0 << false << 0 << "0,0" << "0,0";
        QTest::newRow("body cut short resumes") << "0" << 0 << "cut" << 0 << false << 0 << "0,1" << "0,100000";
        QTest::newRow("unwritable file") << "0" << -1 << "" << 0 << true << 13 << "0" << "0";
        // Answers that are not the rest of the file from the offset asked
        // are failed attempts, not data.
        QTest::newRow("a server that ignores the offset") << "0" << 0 << "fromZero" << 1000 << false << 0 << "0,1" << "1000,1000";
        QTest::newRow("a server that sends more than asked") << "0" << 0 << "extra" << 0 << false << 0 << "0,1" << "0,0";
        QTest::newRow("a 500 with a body larger than memory") << "0" << 0 << "huge500" << 0 << false << 0 << "0,1" << "0,0";
    }

    void outcomes()
    {
        QFETCH(QString, hosts);
        QFETCH(int, faultServer);
        QFETCH(QString, fault);
        QFETCH(int, onDisk);
        QFETCH(bool, readOnly);
        QFETCH(int, error);
        QFETCH(QString, servers);
        QFETCH(QString, offsets);

        if (fault == "drop") {
            TestDownloadHost::Fault drop;
            drop.drop = true;
            host->Script(faultServer, {drop});
        } else if (fault == "cut") {
            host->Script(faultServer, {TestDownloadHost::Cut(100000)});
        } else if (fault == "fromZero") {
            host->Script(faultServer, {TestDownloadHost::FromZero()});
        } else if (fault == "extra") {
            host->Script(faultServer, {TestDownloadHost::Extra(5000000)});
        } else if (fault == "huge500") {
            host->Script(faultServer, {TestDownloadHost::Huge(500, qint64(1) << 30)});
        } else if (!fault.isEmpty()) {
            host->Script(faultServer, {TestDownloadHost::Status(fault.toInt())});
        }
        Start(Ints(hosts), onDisk < 0 ? QByteArray(1000, 'x') : content.left(onDisk), readOnly);
        QTRY_VERIFY_WITH_TIMEOUT(!fetcher->running, 10000);

        QCOMPARE(fetcher->error.load(), error);
        QList<int> numbers;
        QList<int> bytes;
        for (const TestRequest &request : Requests()) {
            numbers << TestDownloadHost::Number(request.host);
            bytes << request.query.queryItemValue("bytes").toInt();
        }
        qInfo("%s: %lld bytes on disk for a %d-byte lesson", QTest::currentDataTag(), QFileInfo(local).size(),
              kContentSize);
        QCOMPARE(numbers, Ints(servers));
        QCOMPARE(bytes, Ints(offsets));
        if (error == 0) {
            QCOMPARE(fetcher->size.load(), qint64(kContentSize));
            Stop();
            QCOMPARE(Local().size(), kContentSize);
            QVERIFY2(Local() == content, "the local file is the served one, byte for byte");
        }
        // A body the fetcher does not want is not read to its end.
        QVERIFY2(server->flooded < 256 * 1024 * 1024, qPrintable(QString::number(server->flooded)));
        server->flooded = 0;
    }

    // A server that answers 500 to every request: each answer is a failed
    // attempt that waits the back-off, and the bytes on disk stay.
    void brokenServerWaitsTheBackoff()
    {
        constexpr int kWatch = 3000;  // ms
        host->SetDefault(TestDownloadHost::Status(500));
        Start({0}, content.left(1000));
        QTest::qWait(kWatch);
        const int requests = Requests().size();
        qInfo("500 on every request: %d requests in %d ms (%.1f/s)", requests, kWatch, requests * 1000.0 / kWatch);
        // 200, 400, 400, 600 ... ms apart: at most 8 in 3 s, give or take a busy machine.
        QVERIFY2(requests <= 9, qPrintable(QString::number(requests)));
        QCOMPARE(fetcher->error.load(), 0);
        Stop();
        QCOMPARE(Local(), content.left(1000));
    }

    void backoffStatusAndStop()
    {
        // One host that answers 404 to everything: the waits grow by
        // 200 ms per full pass through its two servers, and from the tenth
        // failure on the loading text explains the wait.
        host->SetDefault(TestDownloadHost::Status(404));
        QStringList statusAtRequest;
        const QMetaObject::Connection watch = connect(server, &TestServer::Requested, this, [&] {
            statusAtRequest << fetcher->Status();
        });
        Start({0});
        QTRY_VERIFY_WITH_TIMEOUT(Requests().size() >= 11, 20000);
        disconnect(watch);
        const QList<TestRequest> requests = Requests();
        const QList<int> waits = {200, 400, 400, 600, 600, 800, 800, 1000, 1000, 1200};
        QStringList gaps;
        for (int i = 0; i < waits.size(); ++i) {
            const qint64 gap = requests[i + 1].received - requests[i].received;
            gaps << QString::number(gap);
            // Loose bounds: the wait is never shorter, and the machine may
            // be busy.
            QVERIFY2(gap >= waits[i] - 20 && gap < waits[i] + 4000,
                     qPrintable(QString("request %1 came %2 ms after the one before, expected about %3")
                                    .arg(i + 1).arg(gap).arg(waits[i])));
        }
        qInfo("404 back-off, ms between requests: %s", qPrintable(gaps.join(", ")));
        for (int r = 0; r < 10; ++r)
            QCOMPARE(statusAtRequest.value(r), QString());
        // The tenth failed request (r = 9) went to the second server of the pair.
        QCOMPARE(statusAtRequest.value(10), QString("Error 203 while downloading from https://dl1"));

        // A stop request during the back-off ends the run at the next step.
        const int seen = Requests().size();
        QTest::qWait(300);
        QVERIFY(fetcher->running);
        const qint64 took = Stop();
        QVERIFY2(!fetcher->running, "the fetch ended");
        qInfo("stop during a back-off took %lld ms", took);
        QVERIFY2(took < 1000, qPrintable(QString("stop took %1 ms").arg(took)));
        QTest::qWait(1500);
        QCOMPARE(Requests().size(), seen);
    }

    void transferTimeouts()
    {
        // Servers that never answer: each request is given up after its
        // time-out, 1 s in the first pass through both servers, then 2 s.
        // A time-out runs from before the attempt's connection is made, and
        // the TLS handshake before its request can be read takes longer the
        // busier the machine is: an attempt on a new connection is timed
        // from that connection's acceptance, one on a connection kept from
        // before from its arrival.
        host->SetDefault(TestDownloadHost::Stall());
        const qint64 since = QDateTime::currentMSecsSinceEpoch();
        Start({0});
        QTRY_VERIFY_WITH_TIMEOUT(Requests().size() >= 5, 20000);
        const QList<TestRequest> requests = Requests();
        const QList<int> timeouts = {1000, 1000, 2000, 2000};
        const QList<int> waits = {200, 400, 400, 600};
        QStringList gaps;
        for (int i = 0; i < timeouts.size(); ++i) {
            const qint64 gap = Began(requests, i + 1, since) - Began(requests, i, since);
            const int expected = timeouts[i] + waits[i];
            // Qt runs the transfer time-out on a coarse timer, which may
            // fire up to 5 % early; the back-off is never short. 100 ms more
            // for the time an attempt takes to reach the servers.
            const int earliest = timeouts[i] * 95 / 100 + waits[i] - 100;
            gaps << QString::number(gap);
            QVERIFY2(gap >= earliest && gap < expected + 4000,
                     qPrintable(QString("request %1 came %2 ms after the one before, expected about %3")
                                    .arg(i + 1).arg(gap).arg(expected)));
        }
        qInfo("stalled servers, ms between requests: %s", qPrintable(gaps.join(", ")));

        // Further passes, too long to wait for: one more second each, up to 20 s.
        QList<int> later;
        for (int attempt : {4, 5, 6, 36, 37, 38, 39, 1000000})
            later << Downloader::TransferTimeout(attempt, 1);
        QCOMPARE(later, QList<int>({3000, 3000, 4000, 19000, 19000, 20000, 20000, 20000}));
    }

    void staleCallsOfAnEarlierRun()
    {
        // A run is cancelled and the next one begun at once, before the
        // fetcher has seen either: the first run's Download and Stop are
        // still queued in front of the second's Download. Neither may act
        // on the second run: one request, and the file is the served one.
        Start({0});
        const int first = fetchRun;
        fetcher->Cancel(first);
        fetchRun = fetcher->Begin(0);
        fetcher->Fetch(fetchRun, {0}, kServer, RemoteFile(), kContentSize);
        QTRY_VERIFY_WITH_TIMEOUT(!fetcher->running, 10000);
        QTest::qWait(1000);  // a stray request would have come by now
        QCOMPARE(Requests().size(), 1);
        QCOMPARE(fetcher->error.load(), 0);
        QCOMPARE(fetcher->size.load(), qint64(kContentSize));
        Stop();
        QVERIFY2(Local() == content, "the local file is the served one, byte for byte");

        // A Stop of the first run that comes while the next one fetches
        // leaves that fetch alone.
        host->SetDefault(TestDownloadHost::Stall());
        server->Clear();
        Start({0});
        QTRY_COMPARE_WITH_TIMEOUT(Requests().size(), 1, 5000);
        QMetaObject::invokeMethod(fetcher, [this, first] { fetcher->Stop(first); }, Qt::QueuedConnection);
        QTest::qWait(300);
        QCOMPARE(fetcher->running.load(), fetchRun);
        QCOMPARE(Requests().size(), 1);
        QVERIFY(Stop() < 1000);
    }
};

QTEST_MAIN(TestDownloader)
#include "tst_downloader.moc"
