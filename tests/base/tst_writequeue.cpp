// The write queue against a real second process: writes that wait while it
// holds the library, the bounded last try at quit and its log line, and a
// record whose insert fails for another reason (a trigger another program
// planted), which is logged and kept rather than dropped.
#include "support/LockHolder.h"
#include "support/TestData.h"
#include "support/TestDb.h"

#include "base/Configs.h"
#include "base/UploadQueue.h"
#include "base/WriteQueue.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QSqlQuery>
#include <QtTest>

namespace {

QString Val(const QString &key)
{
    QSqlQuery query;
    query.prepare("SELECT val FROM configs WHERE key = ?");
    query.addBindValue(key);
    return query.exec() && query.next() ? query.value(0).toString() : QString("(none)");
}

// Runs statements on a connection of another process.
bool Other(const QString &database, const QString &statements)
{
    QProcess python;
    python.start("python3", {"-c",
                             "import sqlite3, sys\n"
                             "con = sqlite3.connect(sys.argv[1], timeout=10, isolation_level=None)\n"
                             "con.executescript(sys.argv[2])\n",
                             database, statements});
    return python.waitForFinished(20000) && python.exitCode() == 0;
}

} // namespace

class TestWriteQueue : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { TestDb::Stop(); }

    // Values written while another program writes wait, coalesced (the
    // newest wins), and go by themselves once it lets go.
    void waitsAndCoalesces()
    {
        TestData data;
        QVERIFY(TestDb::Start());
        LockHolder holder;
        QVERIFY(holder.Hold(data.dataDir() + "/ov5.db", LockHolder::Write));
        QElapsedTimer clock;
        clock.start();
        for (int gain = 51; gain <= 60; ++gain)
            CONFS->Update("pgain", gain);
        qInfo("ten updates under a write lock took %lld ms", clock.elapsed());
        QCOMPARE(WriteQueue::Instance().Count(), 1);
        QCOMPARE(WriteQueue::Instance().Value("configs pgain").toByteArray(), QByteArray("60"));
        QCOMPARE(Val("pgain"), QString("(none)"));
        holder.Release();
        QTRY_COMPARE_WITH_TIMEOUT(Val("pgain"), QString("60"), 10000);
        QCOMPARE(WriteQueue::Instance().Count(), 0);
    }

    void flushAtQuit_data()
    {
        QTest::addColumn<bool>("letGo");  // the other program lets go during the wait
        QTest::newRow("lock held on") << false;
        QTest::newRow("lock released while waiting") << true;
    }

    // The last try waits a bounded time; what it could not store is named
    // in a log line.
    void flushAtQuit()
    {
        QFETCH(bool, letGo);
        TestData data;
        QVERIFY(TestDb::Start());
        const QString file = data.dataDir() + "/ov5.db";
        LockHolder holder;
        QVERIFY(holder.Hold(file, LockHolder::Write, letGo ? 300 : -1));
        CONFS->Update("pgain", 77);
        QVERIFY(WriteQueue::Instance().Waiting("configs pgain"));
        if (!letGo)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("still in use by another program.*not saved: configs pgain"));
        QElapsedTimer clock;
        clock.start();
        const bool flushed = WriteQueue::Instance().Flush(1000);
        qInfo("the try at quit took %lld ms", clock.elapsed());
        QCOMPARE(flushed, letGo);
        QVERIFY(clock.elapsed() < 2 * 1000 + 500);
        holder.Release();
        QCOMPARE(Val("pgain"), letGo ? QString("77") : QString("(none)"));
    }

    // A record the library refuses for another reason than a lock is kept
    // and logged once, the others still go; it is stored, as one row, once
    // the library takes it.
    void refusedInsertIsKept()
    {
        TestData data;
        QVERIFY(TestDb::Start());
        const QString file = data.dataDir() + "/ov5.db";
        QVERIFY(Other(file, "CREATE TRIGGER refuse BEFORE INSERT ON uploads BEGIN "
                            "SELECT RAISE(ABORT, 'refused by another program'); END;"));
        QNetworkAccessManager network;
        UploadQueue uploads(&network);
        UploadQueue::RecordPtr record;
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("upload record \\d+ not saved .*refused by another program.*kept"));
        uploads.Keep(record, UploadQueue::kWatched, QByteArray(12, 'l'), QByteArray(12, 'c'), "first");
        CONFS->Update("pgain", 33);
        uploads.Keep(record, UploadQueue::kWatched, QByteArray(12, 'l'), QByteArray(12, 'c'), "second");
        QCOMPARE(TestDb::Count("SELECT * FROM uploads"), 0);
        QCOMPARE(Val("pgain"), QString("33"));  // not held up by the refused record
        QCOMPARE(WriteQueue::Instance().Count(), 1);

        QVERIFY(Other(file, "DROP TRIGGER refuse;"));
        QVERIFY(WriteQueue::Instance().Commit());
        QSqlQuery rows("SELECT body FROM uploads");
        QVERIFY(rows.next());
        QVERIFY(rows.value(0).toByteArray().endsWith("second"));
        QVERIFY(!rows.next());
        QVERIFY(record->Row() > 0);
    }
};

QTEST_MAIN(TestWriteQueue)
#include "tst_writequeue.moc"
