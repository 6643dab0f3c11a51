// The scheduled download queue and the page that shows it, against
// scripted download servers on loopback (TLS through the test proxy): the
// requests each kind of answer leads to, failures and their marks, the
// daily window against a clock of the test's own, pausing, hand-over of a
// file to playback, deleting the row in progress, and a player killed in
// the middle of a file.
#include "TestDownloadHost.h"
#include "TestServer.h"
#include "support/SignalProcess.h"
#include "support/TestData.h"
#include "support/TestDb.h"

#include "base/CourseItem.h"
#include "downloads/DownloadQueue.h"
#include "downloads/SDownloads.h"
#include "downloads/WDownload.h"
#include "widgets/BButton.h"
#include "base/CourseStore.h"
#include "playback/Decoder.h"
#include "playback/Downloader.h"
#include "playback/ReplyGuard.h"
#include "widgets/WLoad.h"

#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTranslator>
#include <QScopeGuard>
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
    DownloadQueue *queue = nullptr;
    SDownloads *page = nullptr;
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

    // A queue and its page built and wired the way start-up does (the
    // window's Wire); the clock is the test's (23:00, inside a window of
    // 22-24).
    void Build()
    {
        queue = new DownloadQueue(33);
        queue->SetBackoff(kBackoff);
        queue->SetClock([this] { return now; });
        now = At("23:00:00.000");
        page = new SDownloads(QString());
        connect(queue, &DownloadQueue::Appended, page, &SDownloads::Append);
        connect(queue, &DownloadQueue::Removed, page, &SDownloads::Remove);
        connect(queue, &DownloadQueue::Active, page, &SDownloads::Active);
        connect(queue, &DownloadQueue::Progressed, page, &SDownloads::Progress);
        connect(queue, &DownloadQueue::Failed, page, &SDownloads::Fail);
        connect(queue, &DownloadQueue::Failures, page, &SDownloads::OfferReset);
        connect(queue, &DownloadQueue::Cleared, page, &SDownloads::Clear);
        connect(queue, &DownloadQueue::Switched, page, &SDownloads::Switch);
        connect(queue, &DownloadQueue::StateChanged, page, &SDownloads::State);
        connect(page, &SDownloads::ResetRequested, queue, &DownloadQueue::Reset);
        connect(page, &SDownloads::PauseRequested, queue, [this](bool paused) { queue->Pause(paused, QByteArray()); });
        connect(page, &SDownloads::DeleteRequested, queue, &DownloadQueue::Delete);
        queue->Load();
        page->resize(350, 500);
        page->show();
    }

    // The queue's entry of a file, or one with id 0 when it is not listed.
    DownloadQueue::Entry Entry(const QByteArray &mid) const
    {
        for (const DownloadQueue::Entry &entry : queue->Entries())
            if (entry.mid == mid)
                return entry;
        return DownloadQueue::Entry();
    }

    int Error(const QByteArray &mid) const { return Entry(mid).error; }
    bool Listed(const QByteArray &mid) const { return Entry(mid).id != 0; }

    WDownload *Row(const QByteArray &mid) const
    {
        const qint64 id = Entry(mid).id;
        return id ? page->findChild<WDownload *>("download" + QString::number(id)) : nullptr;
    }

    // The parts of the page and of a row.
    template <class T = QWidget> T *Part(const char *name) const { return page->findChild<T *>(name); }
    static QLabel *Mark(WDownload *row) { return row->findChild<QLabel *>("mark"); }
    static QLabel *Percent(WDownload *row) { return row->findChild<QLabel *>("percent"); }
    static QLabel *Title(WDownload *row) { return row->findChild<QLabel *>("title"); }
    static BButton *Close(WDownload *row) { return row->findChild<BButton *>("close"); }

    static bool Spinning(WDownload *row)
    {
        auto *busy = row->findChild<WLoad *>("busy");
        return busy && busy->isVisible();
    }

    // The pause button shows the named icon (":/img/<name>.svg").
    bool PauseIcon(const QString &name) const
    {
        const QImage shown = Part<BButton>("pause")->icon().pixmap(18, 18).toImage();
        return shown == QIcon(":/img/" + name + ".svg").pixmap(18, 18).toImage();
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
        delete page;
        page = nullptr;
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
        // Answers that are not the rest of the file from the offset asked
        // are failed attempts, not data.
        QTest::newRow("a server that ignores the offset is asked again")
            << 120000 << "fromZero" << "0,0" << "0,1" << "120000,120000";
        QTest::newRow("a server that sends more than asked is asked again")
            << 0 << "extra" << "0,0" << "0,1" << "0,0";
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
            } else if (fault == "fromZero") {
                script << TestDownloadHost::FromZero();
            } else if (fault == "extra") {
                script << TestDownloadHost::Extra(1000000);
            } else {
                script << TestDownloadHost::Status(fault.toInt());
            }
        }
        host->Script(0, script);
        const qint64 id = Insert(kMidA, kSize, "Lesson A");
        QVERIFY(id > 0);
        Build();
        queue->SetTransferTimeout(1000);
        QPointer<WDownload> row = Row(kMidA);
        QVERIFY(row);
        queue->Set(22, 24);

        QTRY_VERIFY_WITH_TIMEOUT(row.isNull(), 20000);
        QCOMPARE(QFileInfo(Local(kMidA)).size(), qint64(kSize));
        QCOMPARE(Read(Local(kMidA)), content[0]);
        QVERIFY(queue->Entries().isEmpty());
        QVERIFY(Part("emptyNotice")->isVisible());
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

    // Servers that hand the request over to each other without end: every
    // hand-over waits the back-off, and a chain of them that brings no byte
    // ends the file with the status, like any other refusal.
    void handOverLoop()
    {
        constexpr int kWatch = 3000;  // ms
        host->SetDefault(TestDownloadHost::Status(301));
        Write(Local(kMidA), content[0].left(1000));
        Insert(kMidA, kSize, "Lesson A");
        Build();
        queue->Set(22, 24);
        QTest::qWait(kWatch);
        const QList<TestRequest> requests = Requests();
        qInfo("3xx on every request: %d requests in %d ms (%.1f/s)", int(requests.size()), kWatch,
              requests.size() * 1000.0 / kWatch);
        QVERIFY2(requests.size() <= 6, qPrintable(QString::number(requests.size())));
        for (int i = 1; i < requests.size(); ++i)
            QVERIFY2(requests[i].received - requests[i - 1].received >= kBackoff - 20,
                     qPrintable(QString("hand-over %1 came too soon").arg(i)));
        QTRY_COMPARE_WITH_TIMEOUT(Error(kMidA), 301, 5000);
        QCOMPARE(Read(Local(kMidA)), content[0].left(1000));
    }

    // A header that never ends is given up after its time limit, well
    // before the transfer time-out (which header bytes do not reset), and
    // the next attempt brings the file.
    void headerWithoutEnd()
    {
        host->Script(0, {TestDownloadHost::EndlessHeader()});
        Insert(kMidA, kSize, "Lesson A");
        Build();
        QPointer<WDownload> row = Row(kMidA);
        queue->Set(22, 24);
        QTRY_VERIFY_WITH_TIMEOUT(row.isNull(), 40000);
        QCOMPARE(Read(Local(kMidA)), content[0]);
        const QList<TestRequest> requests = Requests();
        QCOMPARE(requests.size(), 2);
        const qint64 gap = requests[1].received - requests[0].received;
        qInfo("header without end: given up after %lld ms, %lld bytes of it sent", gap - kBackoff, server->flooded);
        QVERIFY2(gap < ReplyGuard::kHeaderMs + kBackoff + 5000, qPrintable(QString::number(gap)));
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
        QCOMPARE(Error(kMidA), 404);
        QVERIFY(Mark(a) && Mark(a)->isVisible());
        QCOMPARE(Mark(a)->toolTip(), QString());
        QVERIFY(!Spinning(a));
        QVERIFY(Part("refresh")->isVisible());
        QCOMPARE(Read(Local(kMidB)), content[1]);
        const QList<TestRequest> requests = Requests();
        QCOMPARE(requests.size(), 2);
        QVERIFY(requests[1].path.endsWith(CourseStore::MediaName(kMidB, false)));
        QVERIFY2(requests[1].received - requests[0].received < kBackoff, "the next row starts at once");

        QPointer<WDownload> again = a;
        Part<BButton>("refresh")->click();
        QVERIFY(!Part("refresh")->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(again.isNull(), 20000);
        QCOMPARE(Read(Local(kMidA)), content[0]);
        QVERIFY(Part("emptyNotice")->isVisible());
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
        QTest::newRow("the course is gone") << "gone" << DownloadQueue::kCourseGone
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
        QCOMPARE(Error(kMidA), code);
        QVERIFY(Mark(a) && Mark(a)->isVisible());
        QCOMPARE(Mark(a)->toolTip(), text);
        QVERIFY(Part("refresh")->isVisible());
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
        // Put back however the wait below ends: the later tests write more.
        const auto restore = qScopeGuard([&old] { setrlimit(RLIMIT_FSIZE, &old); });
        queue->Set(22, 24);
        QTRY_VERIFY_WITH_TIMEOUT(Requests().size() >= 2, 20000);
        queue->Pause(true, QByteArray());
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &old), 0);

        QTRY_COMPARE(Error(kMidA), 3);
        QCOMPARE(QFileInfo(Local(kMidA)).size(), qint64(kLimit));
        QCOMPARE(Requests()[1].query.queryItemValue("bytes"), QString::number(kLimit));
        QVERIFY(Mark(a) && Mark(a)->isVisible());
        QCOMPARE(Mark(a)->toolTip(), QString("Error %1 occurred while writing the file.").arg(int(QFileDevice::WriteError)));
        QCOMPARE(Percent(a)->text(), QString("33%"));

        // Once it can grow, Reset Errors finishes it from where it stopped.
        QPointer<WDownload> row = a;
        queue->Pause(false, QByteArray());
        QCOMPARE(Requests().size(), 2);  // a failed row waits for Reset Errors
        Part<BButton>("refresh")->click();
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
        QCOMPARE(queue->InWindow(), inside);
        QVERIFY(queue->Timer().isActive());
        QVERIFY(queue->Timer().isSingleShot());
        QCOMPARE(queue->Timer().timerType(), Qt::VeryCoarseTimer);
        QCOMPARE(qint64(queue->Timer().interval()), armed);
        QVERIFY(Part("pause")->isVisibleTo(page));
        QVERIFY(!Part("offNotice")->isVisibleTo(page));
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
        QVERIFY(PauseIcon("pause_on"));
        QVERIFY(!PauseIcon("pause"));  // the two tell apart
        QTRY_VERIFY(QFileInfo(Local(kMidA)).size() > 20000);

        now = At("00:00:01.000", 1);
        queue->Schedule();  // as the timer does
        QVERIFY(!queue->InWindow());
        QTRY_VERIFY(!queue->Busy());
        QTRY_COMPARE(Error(kMidA), -1);
        QVERIFY(!Spinning(a));
        QVERIFY(PauseIcon("pause"));
        const qint64 reached = QFileInfo(Local(kMidA)).size();
        QVERIFY(reached < kSize);
        QTest::qWait(300);
        QCOMPARE(QFileInfo(Local(kMidA)).size(), reached);

        host->ClearFaults();
        now = At("22:00:01.000", 1);
        queue->Schedule();
        QVERIFY(queue->InWindow());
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
        QVERIFY(!Part("pause")->isVisible());
        QVERIFY(Part("offNotice")->isVisible());
        QTRY_VERIFY(!queue->Busy());
        QTRY_COMPARE(Error(kMidA), -1);
        const int asked = Requests().size();

        Close(a)->click();
        QVERIFY(Part("emptyNotice")->isVisible());
        QVERIFY(Part("offNotice")->isVisible());
        QTRY_VERIFY(Part("offNotice")->geometry().bottom() < Part("emptyNotice")->geometry().top());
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

        Part<BButton>("pause")->click();
        QVERIFY(queue->Paused());
        QVERIFY(PauseIcon("play_on"));
        QTRY_COMPARE(Error(kMidA), -1);
        QVERIFY(!Spinning(a));
        QVERIFY(!Percent(a)->text().isEmpty());

        host->ClearFaults();
        const qint64 reached = QFileInfo(Local(kMidA)).size();
        Part<BButton>("pause")->click();
        QVERIFY(!queue->Paused());
        QVERIFY(PauseIcon("pause_on"));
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
        QVERIFY2(!queue->Busy(), "Pause returned while the worker still held the file");
        const qint64 reached = QFileInfo(Local(kMidA)).size();
        QTest::qWait(300);
        QCOMPARE(QFileInfo(Local(kMidA)).size(), reached);

        host->ClearFaults();
        Decoder decoder;
        Downloader *fetcher = decoder.downloader;
        fetcher->file->setFileName(Local(kMidA));
        QVERIFY(fetcher->file->open(QIODevice::ReadWrite));
        const int run = fetcher->Begin(fetcher->file->size());
        const CourseStore::LessonFile file = CourseStore::Lesson(storage->path(), kLid, kCid, kMidA, false);
        fetcher->Fetch(run, {0}, file.server, file.remote, kSize);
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

    // Deleting the row in progress stops its transfer (its row leaves the
    // page and the list at once) and the queue goes on with the next row
    // once the worker let go of the removed one.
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
        Close(a)->click();
        QVERIFY(a.isNull() || !a->isVisible());
        QVERIFY(!Listed(kMidA));
        QCOMPARE(TestDb::Count("SELECT * FROM downloads"), 1);
        QTRY_VERIFY(a.isNull());
        QTRY_VERIFY_WITH_TIMEOUT(b.isNull(), 20000);
        QCOMPARE(Read(Local(kMidB)), content[1]);
        QVERIFY(QFileInfo(Local(kMidA)).size() < kSize);  // the partial file stays
        QVERIFY(Part("emptyNotice")->isVisible());
    }

    // Reports of an older run never reach the row of a newer one.
    void oldRunReportsAreDropped()
    {
        host->SetStanding(0, TestDownloadHost::Trickle(100000));
        Insert(kMidA, kSize, "Lesson A");
        Build();
        WDownload *a = Row(kMidA);
        queue->Set(22, 24);
        QTRY_VERIFY(!Percent(a)->text().isEmpty());
        const QString shown = Percent(a)->text();
        queue->Report(queue->Run() - 1, 0.99, 404, 0, true);
        QCOMPARE(Error(kMidA), 0);
        QCOMPARE(Percent(a)->text(), shown);
        QVERIFY(Listed(kMidA));
        QVERIFY(!Mark(a));
    }

    // Rows come back in table order at start-up, never failed; a file
    // already listed is refused by the table and adds nothing; a long name
    // is elided at 200 px with the whole name as its tooltip.
    void rowsAndNames()
    {
        const QString name = QString("A very long lesson title that never fits into two hundred pixels of the list");
        Insert(kMidA, kSize, name);
        Build();
        QCOMPARE(queue->Entries().size(), 1);
        QVERIFY(!Part("emptyNotice")->isVisible());
        QVERIFY(Part("offNotice")->isVisible());  // nothing set yet: Off
        WDownload *a = Row(kMidA);
        QVERIFY(a);
        QCOMPARE(Error(kMidA), 0);
        QCOMPARE(Title(a)->toolTip(), name);
        QVERIFY(Title(a)->text().endsWith(QChar(0x2026)));
        QVERIFY(Title(a)->fontMetrics().horizontalAdvance(Title(a)->text()) <= WDownload::kElide);

        QCOMPARE(Insert(kMidA, kSize, name), qint64(0));
        CourseItem lesson;
        lesson.kind = CourseItem::Kind::Video;
        lesson.lid = kLid;
        lesson.cid = kCid;
        lesson.id = kMidB;
        lesson.name = "Lesson B";
        lesson.sizes[0] = kSize;
        const qint64 id = queue->Add(lesson);
        QVERIFY(id > 0);
        QCOMPARE(queue->Add(lesson), qint64(0));  // queued already
        QCOMPARE(queue->Entries().size(), 2);
        QCOMPARE(queue->Entries()[1].id, id);
        QCOMPARE(Title(Row(kMidB))->text(), QString("Lesson B"));
        QCOMPARE(TestDb::Count("SELECT * FROM downloads"), 2);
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
        QVERIFY(SignalProcess(first.processId(), SIGKILL));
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
