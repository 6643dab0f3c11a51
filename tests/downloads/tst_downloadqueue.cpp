// The download queue on its own, without its page and without a network:
// what Add stores for the variant the settings choose, what a row whose
// course is gone or whose folder is refused leads to, a file already
// complete leaving the list with no request, rows of a local course
// leaving it unfetched, and what the queue tells its page as it goes (the
// page's whole view of it).
#include "support/LockHolder.h"
#include "support/TestData.h"
#include "support/TestDb.h"

#include "base/Configs.h"
#include "base/CourseItem.h"
#include "downloads/DownloadQueue.h"

#include <QFile>
#include <QFileDevice>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QByteArray kLid = QByteArray::fromHex("0123456789abcdef01234567");
const QByteArray kCid = QByteArray::fromHex("89abcdef0123456789abcdef");
const QByteArray kGoneCid = QByteArray::fromHex("89abcdef0123456789abcd00");    // no such course
const QByteArray kLinkedCid = QByteArray::fromHex("89abcdef0123456789abcd01");  // its folder is a link
const QByteArray kMidA = QByteArray::fromHex("aaaaaaaaaaaaaaaaaaaaaaaa");
const QByteArray kMidB = QByteArray::fromHex("bbbbbbbbbbbbbbbbbbbbbbbb");

CourseItem Lesson(const QByteArray &mid, qint64 size, qint64 lowSize, const QByteArray &cid = kCid)
{
    CourseItem lesson;
    lesson.kind = CourseItem::Kind::Video;
    lesson.lid = kLid;
    lesson.cid = cid;
    lesson.id = mid;
    lesson.name = "Lesson " + mid.toHex().left(1);
    lesson.sizes[0] = size;
    lesson.sizes[1] = lowSize;
    return lesson;
}

// The queue's signals, in the order it sent them, as "name id args".
class Recorder : public QObject
{
public:
    QStringList seen;

    explicit Recorder(DownloadQueue *queue)
    {
        connect(queue, &DownloadQueue::Appended, this,
                [this](const DownloadQueue::Entry &e) { seen << QString("appended %1").arg(e.id); });
        connect(queue, &DownloadQueue::Removed, this, [this](qint64 id) { seen << QString("removed %1").arg(id); });
        connect(queue, &DownloadQueue::Active, this,
                [this](qint64 id, bool on) { seen << QString("active %1 %2").arg(id).arg(on); });
        connect(queue, &DownloadQueue::Progressed, this,
                [this](qint64 id, double p) { seen << QString("progressed %1 %2").arg(id).arg(p); });
        connect(queue, &DownloadQueue::Failed, this,
                [this](qint64 id, int code, int detail) { seen << QString("failed %1 %2 %3").arg(id).arg(code).arg(detail); });
        connect(queue, &DownloadQueue::Failures, this, [this] { seen << "failures"; });
        connect(queue, &DownloadQueue::Cleared, this, [this] { seen << "cleared"; });
        connect(queue, &DownloadQueue::Switched, this, [this](bool off) { seen << QString("switched %1").arg(off); });
        connect(queue, &DownloadQueue::StateChanged, this,
                [this](bool paused, bool in) { seen << QString("state %1 %2").arg(paused).arg(in); });
    }
};

} // namespace

class TestDownloadQueue : public QObject
{
    Q_OBJECT
    TestData *data = nullptr;
    QTemporaryDir *storage = nullptr;

    void AddCourse(const QByteArray &cid, const QString &path)
    {
        QSqlQuery query;
        query.prepare("INSERT INTO courses (lid, cid, info, data, path, sync) VALUES (?, ?, '{}', '[]', ?, 0)");
        query.addBindValue(kLid);
        query.addBindValue(cid);
        query.addBindValue(path);
        QVERIFY(query.exec());
    }

    // Inside the window all day: noon, 0-24.
    static void Open(DownloadQueue &queue)
    {
        queue.SetClock([] { return QDateTime(QDate(2024, 3, 12), QTime(12, 0)); });
        queue.Set(0, 24);
    }

private slots:
    void init()
    {
        data = new TestData;
        QVERIFY(TestDb::Start());
        storage = new QTemporaryDir;
        AddCourse(kCid, storage->path());
    }

    void cleanup()
    {
        delete storage;
        TestDb::Stop();
        delete data;
    }

    // The row Add stores: the variant the settings choose, that variant's
    // size; the same file twice, or a lesson of no course, is refused.
    void addStoresTheChosenVariant_data()
    {
        QTest::addColumn<bool>("vlow");
        QTest::addColumn<qint64>("lowSize");
        QTest::addColumn<int>("low");
        QTest::addColumn<qint64>("size");
        QTest::newRow("normal when low is not preferred") << false << qint64(300) << 0 << qint64(5000);
        QTest::newRow("low when preferred and there is one") << true << qint64(300) << 1 << qint64(300);
        QTest::newRow("normal when the lesson has no low file") << true << qint64(0) << 0 << qint64(5000);
    }

    void addStoresTheChosenVariant()
    {
        QFETCH(bool, vlow);
        QFETCH(qint64, lowSize);
        QFETCH(int, low);
        QFETCH(qint64, size);
        CONFS->vlow = vlow;
        DownloadQueue queue(33);
        Recorder seen(&queue);
        const qint64 id = queue.Add(Lesson(kMidA, 5000, lowSize));
        QVERIFY(id > 0);
        QCOMPARE(queue.Add(Lesson(kMidA, 5000, lowSize)), qint64(0));
        CourseItem nowhere = Lesson(kMidB, 5000, 0);
        nowhere.lid.clear();
        QCOMPARE(queue.Add(nowhere), qint64(0));

        QSqlQuery stored("SELECT id, hex(lid), hex(cid), hex(mid), low, size, name FROM downloads");
        QVERIFY(stored.next());
        QCOMPARE(stored.value(0).toLongLong(), id);
        QCOMPARE(stored.value(1).toByteArray(), kLid.toHex().toUpper());
        QCOMPARE(stored.value(2).toByteArray(), kCid.toHex().toUpper());
        QCOMPARE(stored.value(3).toByteArray(), kMidA.toHex().toUpper());
        QCOMPARE(stored.value(4).toInt(), low);
        QCOMPARE(stored.value(5).toLongLong(), size);
        QCOMPARE(stored.value(6).toString(), QString("Lesson a"));
        QVERIFY(!stored.next());

        QCOMPARE(queue.Entries().size(), 1);
        const DownloadQueue::Entry entry = queue.Entries().first();
        QCOMPARE(entry.id, id);
        QCOMPARE(entry.mid, kMidA);
        QCOMPARE(entry.low, low);
        QCOMPARE(entry.size, size);
        QCOMPARE(entry.error, 0);
        QCOMPARE(seen.seen, QStringList{QString("appended %1").arg(id)});

        // A queue built later loads the stored row, never failed.
        DownloadQueue again(33);
        QVERIFY(again.Entries().isEmpty());
        Recorder loaded(&again);
        again.Load();
        QCOMPARE(loaded.seen, QStringList{QString("appended %1").arg(id)});
        QCOMPARE(again.Entries().size(), 1);
        QCOMPARE(again.Entries().first().id, id);
        QCOMPARE(again.Entries().first().low, low);
        CONFS->vlow = false;
    }

    // Rows that fail before the worker: each is marked, the next is tried
    // at once; Reset clears the marks and tries them again.
    // Another program holds the library when the learner asks for a file:
    // the request is not lost, the row comes once the lock is gone.
    void addWaitsForAnotherProgramsLock()
    {
        DownloadQueue queue(33);
        Recorder seen(&queue);
        LockHolder holder;
        QVERIFY(holder.Hold(data->dataDir() + "/ov5.db", LockHolder::Write));
        QCOMPARE(queue.Add(Lesson(kMidA, 5000, 0)), qint64(0));
        QCOMPARE(TestDb::Count("SELECT id FROM downloads"), 0);
        holder.Release();
        QTRY_COMPARE_WITH_TIMEOUT(TestDb::Count("SELECT id FROM downloads"), 1, 15000);
        QVERIFY(seen.seen.filter("appended").size() == 1);
        QCOMPARE(queue.Add(Lesson(kMidA, 5000, 0)), qint64(0));  // queued now, and only once
    }

    void failuresBeforeTheWorker()
    {
        QTemporaryDir outside;
        QVERIFY(QFile::link(outside.path(), storage->filePath("linked")));
        AddCourse(kLinkedCid, storage->filePath("linked"));
        DownloadQueue queue(33);
        const qint64 gone = queue.Add(Lesson(kMidA, 5000, 0, kGoneCid));
        const qint64 linked = queue.Add(Lesson(kMidB, 5000, 0, kLinkedCid));
        QVERIFY(gone > 0 && linked > 0);
        Recorder seen(&queue);
        Open(queue);
        QCOMPARE(seen.seen, QStringList({"switched 0",
                                         QString("active %1 0").arg(gone),
                                         QString("failed %1 %2 0").arg(gone).arg(DownloadQueue::kCourseGone),
                                         "failures",
                                         QString("active %1 0").arg(linked),
                                         QString("failed %1 2 %2").arg(linked).arg(int(QFileDevice::OpenError)),
                                         "failures",
                                         "state 0 1"}));
        QCOMPARE(queue.Entries()[0].error, DownloadQueue::kCourseGone);
        QCOMPARE(queue.Entries()[1].error, 2);
        QVERIFY(!queue.Busy());
        QVERIFY(!QFileInfo::exists(outside.filePath(kMidB.toHex() + ".orvi")));

        seen.seen.clear();
        queue.Reset();
        QCOMPARE(seen.seen.first(), QString("cleared"));
        QCOMPARE(seen.seen.count("failures"), 2);  // tried again, failed again
        QCOMPARE(queue.Run(), 0);                  // never reached the worker
    }

    // A file already complete on disk leaves the list through the worker's
    // report, without a request (there is no server to ask); the next row
    // follows, and deleting a row keeps its file.
    void completeFileLeavesTheList()
    {
        const QByteArray bytes(1000, 'x');
        for (const QByteArray &mid : {kMidA, kMidB}) {
            QFile file(storage->filePath(mid.toHex() + ".orvi"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        DownloadQueue queue(33);
        const qint64 a = queue.Add(Lesson(kMidA, bytes.size(), 0));
        const qint64 b = queue.Add(Lesson(kMidB, bytes.size(), 0));
        Recorder seen(&queue);
        Open(queue);
        QTRY_VERIFY(queue.Entries().isEmpty());
        QCOMPARE(TestDb::Count("SELECT * FROM downloads"), 0);
        QCOMPARE(queue.Run(), 2);
        QCOMPARE(seen.seen, QStringList({"switched 0", QString("active %1 1").arg(a), "state 0 1",
                                         QString("removed %1").arg(a), QString("active %1 1").arg(b),
                                         QString("removed %1").arg(b)}));
        QCOMPARE(QFileInfo(storage->filePath(kMidA.toHex() + ".orvi")).size(), qint64(bytes.size()));

        // A report of a run that is over changes nothing.
        queue.Report(1, 0.5, 404, 0, true);
        QCOMPARE(seen.seen.size(), 6);
    }

    // A course imported from a folder has nothing to fetch: its lesson is
    // refused, and a row queued before its course became local leaves the
    // list when the queue meets it, without touching its folder; the next
    // row goes on.
    void localCourseRowsLeaveTheQueue()
    {
        const QByteArray localCid = QByteArray::fromHex("89abcdef0123456789abcd02");
        QTemporaryDir copy;
        AddCourse(localCid, copy.path());
        DownloadQueue queue(33);
        CourseItem local = Lesson(kMidA, 5000, 0, localCid);
        local.local = true;
        QCOMPARE(queue.Add(local), qint64(0));
        const qint64 queued = queue.Add(Lesson(kMidA, 5000, 0, localCid));
        const QByteArray bytes(1000, 'x');
        QFile file(storage->filePath(kMidB.toHex() + ".orvi"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        const qint64 other = queue.Add(Lesson(kMidB, bytes.size(), 0));
        QVERIFY(queued > 0 && other > 0);
        QSqlQuery update;
        update.prepare("UPDATE courses SET info=? WHERE cid=?");
        update.addBindValue(QString(R"({"name":"Mine","source":"/home/me/Videos"})"));
        update.addBindValue(localCid);
        QVERIFY(update.exec());

        Recorder seen(&queue);
        Open(queue);
        QTRY_VERIFY(queue.Entries().isEmpty());
        QCOMPARE(seen.seen, QStringList({"switched 0", QString("active %1 1").arg(other), QString("removed %1").arg(queued),
                                         "state 0 1", QString("removed %1").arg(other)}));
        QCOMPARE(TestDb::Count("SELECT * FROM downloads"), 0);
        QVERIFY(QDir(copy.path()).isEmpty());
    }

    // The window and the pause as the page sees them: Off says so and stops
    // everything; Pause tells the icon's state every time.
    void windowAndPause()
    {
        DownloadQueue queue(33);
        Recorder seen(&queue);
        queue.SetClock([] { return QDateTime(QDate(2024, 3, 12), QTime(21, 30)); });
        queue.Set(22, 24);
        QVERIFY(!queue.InWindow());
        QCOMPARE(queue.Timer().interval(), 30 * 60 * 1000 + 1000);
        queue.Pause(true, QByteArray());
        QVERIFY(queue.Paused());
        queue.Set(-1, 24);
        QCOMPARE(queue.From(), -1);
        QVERIFY(!queue.Timer().isActive());
        queue.Set(5, 30);  // never offered: Off
        QCOMPARE(queue.From(), -1);
        QCOMPARE(seen.seen, QStringList({"switched 0", "state 0 0", "state 1 0", "switched 1", "switched 1"}));
    }
};

QTEST_GUILESS_MAIN(TestDownloadQueue)
#include "tst_downloadqueue.moc"
