// The scheduled download queue against scripted download servers on
// loopback (TLS through the test proxy): the requests each kind of answer
// leads to, failures and their marks, the daily window against a clock of
// the test's own, pausing, hand-over of a file to playback, deleting the
// row in progress, and a player killed in the middle of a file.
#include "TestDownloadHost.h"
#include "TestServer.h"
#include "support/TestData.h"
#include "support/TestDb.h"

#include "downloads/SDownloader.h"
#include "downloads/SDownloads.h"
#include "downloads/WDownload.h"
#include "widgets/BButton.h"
#include "base/CourseStore.h"
#include "playback/Decoder.h"
#include "playback/Downloader.h"
#include "widgets/WLoad.h"

#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

const QByteArray kLid = QByteArray::fromHex("0123456789abcdef01234567");
const QByteArray kCid = QByteArray::fromHex("89abcdef0123456789abcdef");
const QByteArray kOtherCid = QByteArray::fromHex("89abcdef0123456789abcd11");
const QByteArray kGoneCid = QByteArray::fromHex("89abcdef0123456789abcd00");
const QByteArray kMidA = QByteArray::fromHex("aaaaaaaaaaaaaaaaaaaaaaaa");
const QByteArray kMidB = QByteArray::fromHex("bbbbbbbbbbbbbbbbbbbbbbbb");
constexpr int kSize = 300000;
constexpr int kBackoff = 300;  // ms; the real 15 s shortened

QString Prefix(const QByteArray &cid = kCid)
{
    return "/" + kLid.toHex() + "/" + cid.toHex() + "/";
}

QDateTime At(const QString &time, int days = 0)
{
    return QDateTime(QDate(2024, 3, 12).addDays(days), QTime::fromString(time, "hh:mm:ss.zzz"));
}

QStringList Ints(const QString &text)
{
    return text.split(',', Qt::SkipEmptyParts);
}

} // namespace

class TestDownloads : public QObject
{
    Q_OBJECT
    TestData *data = nullptr;
    TestServer *server = nullptr;
    TestDownloadHost *host = nullptr;
    QTemporaryDir *remote = nullptr;
    QTemporaryDir *storage = nullptr;
    QTranslator english;
    QByteArray content[2];
    SDownloads *queue = nullptr;
    QDateTime now;

    QList<TestRequest> Requests() const
    {
        QList<TestRequest> found;
        for (const TestRequest &request : server->log)
            if (TestDownloadHost::Number(request.host) >= 0)
                found << request;
        return found;
    }

    QString Local(const QByteArray &mid) const
    {
        return storage->filePath(CourseStore::MediaName(mid, false));
    }

    QByteArray Read(const QString &path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void Write(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    qint64 Insert(const QByteArray &mid, qint64 size, const QString &name, const QByteArray &cid = kCid)
    {
        QSqlQuery query;
        query.prepare("INSERT INTO downloads (lid, cid, mid, low, size, name) VALUES (?, ?, ?, 0, ?, ?)");
        query.addBindValue(kLid);
        query.addBindValue(cid);
        query.addBindValue(mid);
        query.addBindValue(size);
        query.addBindValue(name);
        if (!query.exec())
            return 0;
        return query.lastInsertId().toLongLong();
    }

    // A queue built the way start-up builds it, in its window (22-24 at 23:00).
    void Build()
    {
        queue = new SDownloads();
        queue->SetBuild(33);
        queue->worker->backoff = kBackoff;
        queue->clock = [this] { return now; };
        now = At("23:00:00.000");
        queue->resize(350, 500);
        queue->show();
    }

    WDownload *Row(const QByteArray &mid) const
    {
        for (WDownload *row : queue->rows)
            if (row->mid == mid)
                return row;
        return nullptr;
    }

    bool Spinning(WDownload *row) const
    {
        return row->busy && row->busy->isVisible();
    }

private slots:
    void initTestCase()
    {
        data = new TestData;
        QVERIFY(TestDb::Start());
        QVERIFY(english.load(":/qm/English"));
        QCoreApplication::installTranslator(&english);
        remote = new QTemporaryDir;
        QRandomGenerator random(11);
        const QByteArray mids[2] = {kMidA, kMidB};
        for (int i = 0; i < 2; ++i) {
            content[i].resize(kSize);
            for (char &byte : content[i])
                byte = char(random.generate());
            Write(remote->filePath(CourseStore::MediaName(mids[i], false)), content[i]);
        }
        server = new TestServer({TP_CONTENT_HOST, "*." TP_CONTENT_HOST});
        QString error;
        QVERIFY2(server->Listen(0, &error), qPrintable(error));
        server->Install();
        host = new TestDownloadHost(server);
        host->Serve(Prefix(), remote->path());
        host->Serve(Prefix(kOtherCid), remote->path());
    }

    void cleanupTestCase()
    {
        TestServer::Uninstall();
        delete server;
        delete remote;
        TestDb::Stop();
        delete data;
    }

    void init()
    {
        host->ClearFaults();
        server->Clear();
        storage = new QTemporaryDir;
        QSqlQuery query;
        QVERIFY(query.exec("DELETE FROM downloads"));
        QVERIFY(query.exec("DELETE FROM courses"));
        query.prepare("INSERT INTO courses (lid, cid, info, data, path, sync) VALUES (?, ?, '{}', '[]', ?, 0)");
        query.addBindValue(kLid);
        query.addBindValue(kCid);
        query.addBindValue(storage->path());
        QVERIFY(query.exec());
    }

    void cleanup()
    {
        delete queue;
        queue = nullptr;
        delete storage;
        storage = nullptr;
    }

    // What the worker asks of which server for each kind of answer, and
    // that the file then ends byte-identical to the served one.
    void requests_data()
    {
        QTest::addColumn<int>("onDisk");       // bytes of the file already local; -1 none, -2 1000 bytes of junk
        QTest::addColumn<QString>("faults");   // scripted answers of server 0
        QTest::addColumn<QString>("servers");  // server numbers of the requests
        QTest::addColumn<QString>("attempts"); // their r values
        QTest::addColumn<QString>("offsets");  // their bytes values

        QTest::newRow("no local file asks bytes=0 r=0 of server 0") << -1 << "" << "0" << "0" << "0";
        QTest::newRow("empty local file asks bytes=0 r=0 of server 0") << 0 << "" << "0" << "0" << "0";
        QTest::newRow("partial file resumes from its length") << 120000 << "" << "0" << "0" << "120000";
        QTest::newRow("complete file finishes with no request") << kSize << "" << "" << "" << "";
        QTest::newRow("302 on attempt 3 hands over to server 2 attempt 0")
            << 0 << "cut0,cut0,cut0,302" << "0,0,0,0,2" << "0,1,2,3,0" << "0,0,0,0,0";
        QTest::newRow("400 truncates and restarts at server 0")
            << -2 << "400" << "0,0" << "0,0" << "1000,0";
        QTest::newRow("a stall past the transfer time-out is retried")
            << 0 << "stall" << "0,0" << "0,1" << "0,0";
        QTest::newRow("a cut body resumes from what arrived")
            << 0 << "cut" << "0,0" << "0,1" << "0,100000";
        QTest::newRow("an empty 200 waits the back-off, then tries again")
            << 0 << "200" << "0,0" << "0,1" << "0,0";
    }

    void requests()
    {
        QFETCH(int, onDisk);
        QFETCH(QString, faults);
        QFETCH(QString, servers);
        QFETCH(QString, attempts);
        QFETCH(QString, offsets);

        if (onDisk == -2)
            Write(Local(kMidA), QByteArray(1000, 'x'));
        else if (onDisk >= 0)
            Write(Local(kMidA), content[0].left(onDisk));
        QList<TestDownloadHost::Fault> script;
        for (const QString &fault : faults.split(',', Qt::SkipEmptyParts)) {
            if (fault == "cut0") {
                script << TestDownloadHost::Cut(0);
            } else if (fault == "stall") {
                script << TestDownloadHost::Stall();
            } else if (fault == "cut") {
                script << TestDownloadHost::Cut(100000);
            } else {
                script << TestDownloadHost::Status(fault.toInt());
            }
        }
        host->Script(0, script);
        const qint64 id = Insert(kMidA, kSize, "Lesson A");
        QVERIFY(id > 0);
        Build();
        queue->worker->transferTimeout = 1000;
        QPointer<WDownload> row = Row(kMidA);
        queue->Set(22, 24);

        QTRY_VERIFY_WITH_TIMEOUT(row.isNull(), 20000);
        QCOMPARE(Read(Local(kMidA)), content[0]);
        QVERIFY(queue->rows.isEmpty());
        QVERIFY(queue->emptyNotice->isVisible());
        QCOMPARE(TestDb::Count("SELECT * FROM downloads"), 0);

        const QList<TestRequest> requests = Requests();
        QStringList gotServers, gotAttempts, gotOffsets;
        for (const TestRequest &request : requests) {
            gotServers << QString::number(TestDownloadHost::Number(request.host));
            gotAttempts << request.query.queryItemValue("r");
            gotOffsets << request.query.queryItemValue("bytes");
            QCOMPARE(request.path, Prefix() + CourseStore::MediaName(kMidA, false));
            QCOMPARE(request.query.queryItemValue("v"), QString("33"));
            QVERIFY2(request.tls, "lesson files travel over TLS on every attempt");
        }
        QCOMPARE(gotServers, Ints(servers));
        QCOMPARE(gotAttempts, Ints(attempts));
        QCOMPARE(gotOffsets, Ints(offsets));
        // A failed attempt below 400 waits the back-off before the next one.
        for (int i = 1; i < requests.size(); ++i)
            if (requests[i - 1].query.queryItemValue("r").toInt() + 1 == requests[i].query.queryItemValue("r").toInt())
                QVERIFY2(requests[i].received - requests[i - 1].received >= kBackoff - 20,
                         qPrintable(QString("request %1 came too soon").arg(i)));
    }

    // 404: the row gets its mark and the Reset Errors button, the next row
    // starts at once, and Reset Errors tries the failed row again.
    void httpErrorThenReset()
    {
        host->Script(0, {TestDownloadHost::Status(404)});
        Insert(kMidA, kSize, "Lesson A");
        Insert(kMidB, kSize, "Lesson B");
        Build();
        WDownload *a = Row(kMidA);
        QPointer<WDownload> b = Row(kMidB);
        queue->Set(22, 24);

        QTRY_VERIFY_WITH_TIMEOUT(b.isNull(), 20000);
        QCOMPARE(a->error, 404);
        QVERIFY(a->mark && a->mark->isVisible());
        QCOMPARE(a->mark->toolTip(), QString());
        QVERIFY(!Spinning(a));
        QVERIFY(queue->refreshButton->isVisible());
        QCOMPARE(Read(Local(kMidB)), content[1]);
        const QList<TestRequest> requests = Requests();
        QCOMPARE(requests.size(), 2);
        QVERIFY(requests[1].path.endsWith(CourseStore::MediaName(kMidB, false)));
        QVERIFY2(requests[1].received - requests[0].received < kBackoff, "the next row starts at once");

        QPointer<WDownload> again = a;
        queue->refreshButton->click();
        QVERIFY(!queue->refreshButton->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(again.isNull(), 20000);
        QCOMPARE(Read(Local(kMidA)), content[0]);
        QVERIFY(queue->emptyNotice->isVisible());
    }

    // Failures found before or without a transfer, and the texts of their marks.
    void failures_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");

        QTest::newRow("not enough free space") << "space" << 1 << "There was not enough disk space to save the file.";
        QTest::newRow("the lesson file is a folder")
            << "folder" << 2 << "Error 5 occurred while opening the file.";
        QTest::newRow("the lesson file is a link out of the folder")
            << "link" << 2 << "Error 5 occurred while opening the file.";
        QTest::newRow("the storage folder is a link") << "linked folder" << 2
                                                      << "Error 5 occurred while opening the file.";
        QTest::newRow("the course is gone") << "gone" << SDownloads::kCourseGone
                                            << "The course of this file is no longer in the library.";
    }

    void failures()
    {
        QFETCH(QString, setup);
        QFETCH(int, code);
        QFETCH(QString, text);

        QTemporaryDir outside;
        const QString victim = outside.filePath("victim");
        Write(victim, "keep");
        qint64 size = kSize;
        QByteArray cid = kCid;
        if (setup == "space") {
            size = qint64(1) << 50;  // a petabyte
        } else if (setup == "folder") {
            QVERIFY(QDir(storage->path()).mkdir(CourseStore::MediaName(kMidA, false)));
        } else if (setup == "link") {
            QVERIFY(QFile::link(victim, Local(kMidA)));
        } else if (setup == "linked folder") {
            const QString link = outside.filePath("storage");
            QVERIFY(QFile::link(storage->path(), link));
            QSqlQuery query;
            query.prepare("UPDATE courses SET path=?");
            query.addBindValue(link);
            QVERIFY(query.exec());
        } else if (setup == "gone") {
            cid = kGoneCid;
        }
        // The next row belongs to another course, whose folder is fine.
        QTemporaryDir other;
        QSqlQuery course;
        course.prepare("INSERT INTO courses (lid, cid, info, data, path, sync) VALUES (?, ?, '{}', '[]', ?, 0)");
        course.addBindValue(kLid);
        course.addBindValue(kOtherCid);
        course.addBindValue(other.path());
        QVERIFY(course.exec());
        Insert(kMidA, size, "Lesson A", cid);
        Insert(kMidB, kSize, "Lesson B", kOtherCid);
        Build();
        WDownload *a = Row(kMidA);
        QPointer<WDownload> b = Row(kMidB);
        queue->Set(22, 24);

        // The next row goes on at once.
        QTRY_VERIFY_WITH_TIMEOUT(b.isNull(), 20000);
        QCOMPARE(a->error, code);
        QVERIFY(a->mark && a->mark->isVisible());
        QCOMPARE(a->mark->toolTip(), text);
        QVERIFY(queue->refreshButton->isVisible());
        QCOMPARE(Requests().size(), 1);
        QCOMPARE(Read(QDir(other.path()).filePath(CourseStore::MediaName(kMidB, false))), content[1]);
        QCOMPARE(Read(victim), QByteArray("keep"));
        QVERIFY(!QFileInfo(outside.filePath(CourseStore::MediaName(kMidA, false))).exists());
    }

    // A file that cannot grow: the failed write is retried like a network
    // failure, and the next final report (here: a pause) carries code 3.
    void fileCannotGrow()
    {
        constexpr rlim_t kLimit = 100000;
        Insert(kMidA, kSize, "Lesson A");
        Build();
        WDownload *a = Row(kMidA);
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit old;
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit limited = old;
        limited.rlim_cur = kLimit;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        queue->Set(22, 24);
        QTRY_VERIFY_WITH_TIMEOUT(Requests().size() >= 2, 20000);
        queue->Pause(true, QByteArray());
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &old), 0);

        QTRY_COMPARE(a->error, 3);
        QCOMPARE(QFileInfo(Local(kMidA)).size(), qint64(kLimit));
        QCOMPARE(Requests()[1].query.queryItemValue("bytes"), QString::number(kLimit));
        QVERIFY(a->mark && a->mark->isVisible());
        QCOMPARE(a->mark->toolTip(), QString("Error %1 occurred while writing the file.").arg(int(QFileDevice::WriteError)));
        QCOMPARE(a->percent->text(), QString("33%"));

        // Once it can grow, Reset Errors finishes it from where it stopped.
        QPointer<WDownload> row = a;
        queue->Pause(false, QByteArray());
        QCOMPARE(Requests().size(), 2);  // a failed row waits for Reset Errors
        queue->refreshButton->click();
        QTRY_VERIFY_WITH_TIMEOUT(row.isNull(), 20000);
        QCOMPARE(Read(Local(kMidA)), content[0]);
    }

    // The window against the test's own clock: inside strictly after the
    // start and strictly before the end; the timer armed one second past
    // the next edge.
    void schedule_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("till");
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<bool>("inside");
        QTest::addColumn<qint64>("armed");  // ms

        const qint64 s = 1000, m = 60 * s, h = 60 * m;
        QTest::newRow("21:30 waits 30 min 1 s") << 22 << 24 << At("21:30:00.000") << false << 30 * m + s;
        QTest::newRow("22:00:00.000 is the edge itself") << 22 << 24 << At("22:00:00.000") << false << s;
        QTest::newRow("22:00:00.001 is inside") << 22 << 24 << At("22:00:00.001") << true << 2 * h - 1 + s;
        QTest::newRow("23:59:59.999 is inside") << 22 << 24 << At("23:59:59.999") << true << 1 + s;
        QTest::newRow("midnight waits for tomorrow's start") << 22 << 24 << At("00:00:00.000", 1) << false << 22 * h + s;
        QTest::newRow("after the end waits for tomorrow") << 1 << 5 << At("23:00:00.000") << false << 2 * h + s;
        QTest::newRow("0-24 at noon ends at midnight") << 0 << 24 << At("12:00:00.000") << true << 12 * h + s;
    }

    void schedule()
    {
        QFETCH(int, from);
        QFETCH(int, till);
        QFETCH(QDateTime, at);
        QFETCH(bool, inside);
        QFETCH(qint64, armed);

        Build();
        now = at;
        queue->Set(from, till);
        QCOMPARE(queue->inWindow, inside);
        QVERIFY(queue->schedule.isActive());
        QVERIFY(queue->schedule.isSingleShot());
        QCOMPARE(queue->schedule.timerType(), Qt::VeryCoarseTimer);
        QCOMPARE(qint64(queue->schedule.interval()), armed);
        QVERIFY(queue->pauseButton->isVisibleTo(queue));
        QVERIFY(!queue->offNotice->isVisibleTo(queue));
    }

    // Leaving the window stops the worker; the row resumes from its length
    // the next time the window opens.
    void leavingTheWindow()
    {
        host->SetStanding(0, TestDownloadHost::Trickle(200000));
        Insert(kMidA, kSize, "Lesson A");
        Build();
        QPointer<WDownload> a = Row(kMidA);
        now = At("23:59:58.000");
        queue->Set(22, 24);
        QCOMPARE(queue->pauseButton->icon().cacheKey(), queue->icons[3].cacheKey());
        QTRY_VERIFY(QFileInfo(Local(kMidA)).size() > 20000);

        now = At("00:00:01.000", 1);
        queue->Schedule();  // as the timer does
        QVERIFY(!queue->inWindow);
        QTRY_VERIFY(!queue->worker->busy);
        QTRY_COMPARE(a->error, -1);
        QVERIFY(!Spinning(a));
        QCOMPARE(queue->pauseButton->icon().cacheKey(), queue->icons[1].cacheKey());
        const qint64 reached = QFileInfo(Local(kMidA)).size();
        QVERIFY(reached < kSize);
        QTest::qWait(300);
        QCOMPARE(QFileInfo(Local(kMidA)).size(), reached);

        host->ClearFaults();
        now = At("22:00:01.000", 1);
        queue->Schedule();
        QVERIFY(queue->inWindow);
        QTRY_VERIFY_WITH_TIMEOUT(a.isNull(), 20000);
        QCOMPARE(Requests().last().query.queryItemValue("bytes"), QString::number(reached));
        QCOMPARE(Read(Local(kMidA)), content[0]);
    }

    // Off stops the transfer, hides the pause button and shows its notice
    // (above the empty notice once the list is empty).
    void switchedOff()
    {
        host->SetStanding(0, TestDownloadHost::Trickle(200000));
        Insert(kMidA, kSize, "Lesson A");
        Build();
        WDownload *a = Row(kMidA);
        queue->Set(22, 24);
        QTRY_VERIFY(QFileInfo(Local(kMidA)).size() > 20000);

        queue->Set(-1, 0);
        QVERIFY(!queue->pauseButton->isVisible());
        QVERIFY(queue->offNotice->isVisible());
        QTRY_VERIFY(!queue->worker->busy);
        QTRY_COMPARE(a->error, -1);
        const int asked = Requests().size();

        a->closeButton->click();
        QVERIFY(queue->emptyNotice->isVisible());
        QVERIFY(queue->offNotice->isVisible());
        QTRY_VERIFY(queue->offNotice->geometry().bottom() < queue->emptyNotice->geometry().top());
        QCOMPARE(Requests().size(), asked);
    }

    // Pausing gives the row -1 and hides its ring; going on resumes it.
    void pauseAndGoOn()
    {
        host->SetStanding(0, TestDownloadHost::Trickle(300000));
        Insert(kMidA, kSize, "Lesson A");
        Build();
        QPointer<WDownload> a = Row(kMidA);
        queue->Set(22, 24);
        QTRY_VERIFY(Spinning(a));
        QTRY_VERIFY(QFileInfo(Local(kMidA)).size() > 20000);

        queue->pauseButton->click();
        QVERIFY(queue->paused);
        QCOMPARE(queue->pauseButton->icon().cacheKey(), queue->icons[2].cacheKey());
        QTRY_COMPARE(a->error, -1);
        QVERIFY(!Spinning(a));
        QVERIFY(!a->percent->text().isEmpty());

        host->ClearFaults();
        const qint64 reached = QFileInfo(Local(kMidA)).size();
        queue->pauseButton->click();
        QCOMPARE(queue->pauseButton->icon().cacheKey(), queue->icons[3].cacheKey());
        QTRY_VERIFY_WITH_TIMEOUT(a.isNull(), 20000);
        QCOMPARE(Requests().last().query.queryItemValue("bytes"), QString::number(reached));
        QCOMPARE(Read(Local(kMidA)), content[0]);
    }

    // Playback of the very file in progress: Pause(true, mid) returns only
    // once the worker has closed it; the progressive fetcher then finishes
    // the same file, and the queue, let go on, drops the complete row.
    void playbackTakesTheFile()
    {
        host->SetStanding(0, TestDownloadHost::Trickle(300000));
        Insert(kMidA, kSize, "Lesson A");
        Build();
        QPointer<WDownload> a = Row(kMidA);
        queue->Set(22, 24);
        QTRY_VERIFY(QFileInfo(Local(kMidA)).size() > 20000);

        queue->Pause(true, kMidA);
        QVERIFY2(!queue->worker->busy, "Pause returned while the worker still held the file");
        const qint64 reached = QFileInfo(Local(kMidA)).size();
        QTest::qWait(300);
        QCOMPARE(QFileInfo(Local(kMidA)).size(), reached);

        host->ClearFaults();
        Decoder decoder;
        Downloader *fetcher = decoder.downloader;
        fetcher->file->setFileName(Local(kMidA));
        QVERIFY(fetcher->file->open(QIODevice::ReadWrite));
        const int run = fetcher->Begin(fetcher->file->size());
        fetcher->Fetch(run, {0}, "." + QString(TP_CONTENT_HOST) + Prefix() + CourseStore::MediaName(kMidA, false));
        QTRY_VERIFY_WITH_TIMEOUT(fetcher->running != run, 20000);
        QCOMPARE(fetcher->error.load(), 0);
        {
            QMutexLocker lock(&fetcher->fileLock);
            fetcher->file->close();
        }
        QCOMPARE(Read(Local(kMidA)), content[0]);

        const int asked = Requests().size();
        queue->Pause(false, QByteArray());
        QTRY_VERIFY(a.isNull());
        QCOMPARE(Requests().size(), asked);  // complete: no request
        QCOMPARE(Read(Local(kMidA)), content[0]);
    }

    // Deleting the row in progress stops its transfer, the queue goes on
    // with the next row, and the removed row is released after the
    // worker's last report on it.
    void deleteTheRowInProgress()
    {
        host->SetStanding(0, TestDownloadHost::Trickle(200000));
        Insert(kMidA, kSize, "Lesson A");
        Insert(kMidB, kSize, "Lesson B");
        Build();
        QPointer<WDownload> a = Row(kMidA);
        QPointer<WDownload> b = Row(kMidB);
        queue->Set(22, 24);
        QTRY_VERIFY(QFileInfo(Local(kMidA)).size() > 20000);

        host->ClearFaults();
        a->closeButton->click();
        QVERIFY(!a.isNull());  // still the worker's until its last report
        QVERIFY(!queue->rows.contains(a.data()));
        QCOMPARE(TestDb::Count("SELECT * FROM downloads"), 1);
        QTRY_VERIFY(a.isNull());
        QTRY_VERIFY_WITH_TIMEOUT(b.isNull(), 20000);
        QCOMPARE(Read(Local(kMidB)), content[1]);
        QVERIFY(QFileInfo(Local(kMidA)).size() < kSize);  // the partial file stays
        QVERIFY(queue->emptyNotice->isVisible());
    }

    // Reports of an older run never reach the row of a newer one.
    void oldRunReportsAreDropped()
    {
        host->SetStanding(0, TestDownloadHost::Trickle(100000));
        Insert(kMidA, kSize, "Lesson A");
        Build();
        WDownload *a = Row(kMidA);
        queue->Set(22, 24);
        QTRY_VERIFY(!a->percent->text().isEmpty());
        const QString shown = a->percent->text();
        queue->Report(queue->run - 1, 0.99, 404, 0, true);
        QCOMPARE(a->error, 0);
        QCOMPARE(a->percent->text(), shown);
        QVERIFY(queue->rows.contains(a));
    }

    // Rows come back in table order at start-up, never failed; a file
    // already listed is refused by the table and adds nothing; a long name
    // is elided at 200 px with the whole name as its tooltip.
    void rowsAndNames()
    {
        const QString name = QString("A very long lesson title that never fits into two hundred pixels of the list");
        Insert(kMidA, kSize, name);
        Build();
        QCOMPARE(queue->rows.size(), 1);
        QVERIFY(!queue->emptyNotice->isVisible());
        QVERIFY(queue->offNotice->isVisible());  // nothing set yet: Off
        WDownload *a = queue->rows[0];
        QCOMPARE(a->error, 0);
        QCOMPARE(a->title->toolTip(), name);
        QVERIFY(a->title->text().endsWith(QChar(0x2026)));
        QVERIFY(a->title->fontMetrics().horizontalAdvance(a->title->text()) <= WDownload::kElide);

        QCOMPARE(Insert(kMidA, kSize, name), qint64(0));
        const qint64 id = Insert(kMidB, kSize, "Lesson B");
        SDownloads::Added(id);
        SDownloads::Added(id);
        QCOMPARE(queue->rows.size(), 2);
        QCOMPARE(queue->rows[1]->title->text(), QString("Lesson B"));
    }

    // The player killed in the middle of a file and started again resumes
    // from the local length; the file ends byte-identical.
    void killedAndStartedAgain()
    {
        const QString child = QCoreApplication::applicationDirPath() + "/dl_child";
        QVERIFY(QFileInfo(child).isExecutable());
        host->SetStanding(0, TestDownloadHost::Trickle(150000));
        Insert(kMidA, kSize, "Lesson A");
        const QStringList arguments = {QString::number(server->proxyPort()), server->ca.caFile()};

        QProcess first;
        first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        first.start(child, arguments);
        QVERIFY(first.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(Local(kMidA)).size() > 30000, 20000);
        ::kill(pid_t(first.processId()), SIGKILL);
        QVERIFY(first.waitForFinished());
        QCOMPARE(first.exitStatus(), QProcess::CrashExit);
        const qint64 reached = QFileInfo(Local(kMidA)).size();
        QVERIFY(reached < kSize);
        QCOMPARE(Read(Local(kMidA)), content[0].left(int(reached)));

        host->ClearFaults();
        const int asked = Requests().size();
        QProcess second;
        second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        second.start(child, arguments);
        QVERIFY(second.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 30000);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(Requests()[asked].query.queryItemValue("bytes"), QString::number(reached));
        QCOMPARE(Read(Local(kMidA)), content[0]);
        QCOMPARE(TestDb::Count("SELECT * FROM downloads"), 0);
    }
};

QTEST_MAIN(TestDownloads)
#include "tst_downloads.moc"
