// Saves while another program holds the library: a python3 process keeps a
// read or a write lock on the file across the playback session's saves and
// a volume change. When it lets go, the position is the latest, the
// viewing record is one row, the volume is stored, all of it survives the
// connection's close (no transaction left open to be rolled back), and the
// other program can write again. The longest time the GUI thread did not
// answer is printed for each case.
#include "support/LockHolder.h"
#include "support/TestData.h"
#include "support/TestDb.h"

#include "base/Configs.h"
#include "base/CourseItem.h"
#include "base/UploadQueue.h"
#include "playback/Decoder.h"
#include "player/Session.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>
#include <QtTest>

namespace {

const QByteArray kLid = QByteArray::fromHex("00112233445566778899aabb");
const QByteArray kCid = QByteArray::fromHex("ccddeeff0011223344556677");
const QByteArray kId = QByteArray::fromHex("d2d2d2d2d2d2d2d2d2d2d2d2");

qint64 Number(const QString &sql)
{
    QSqlQuery query(sql);
    return query.next() ? query.value(0).toLongLong() : -1;
}

// The spans of the stored viewing records, in units of 5 s.
QList<QList<int>> Records()
{
    QList<QList<int>> records;
    QSqlQuery rows("SELECT body FROM uploads ORDER BY id");
    while (rows.next()) {
        const QByteArray body = rows.value(0).toByteArray().mid(26 + 12);
        QList<int> units;
        for (int i = 0; i + 1 < body.size(); i += 2)
            units << qFromBigEndian<quint16>(body.constData() + i);
        records << units;
    }
    return records;
}

QString Text(const QList<QList<int>> &records)
{
    QStringList rows;
    for (const QList<int> &units : records) {
        QStringList spans;
        for (int i = 0; i + 1 < units.size(); i += 2)
            spans << QString("%1-%2 s").arg(units[i] * 5).arg(units[i + 1] * 5);
        rows << spans.join(", ");
    }
    return rows.join(" | ");
}

} // namespace

class TestDbLocks : public QObject
{
    Q_OBJECT
    QTcpServer stall;  // the proxy every request goes to: it takes connections and never answers

private slots:
    void initTestCase()
    {
        // The lesson's fetch and the records' sends wait for ever: the run
        // stays open while the test reports its seconds.
        QVERIFY(stall.listen(QHostAddress::LocalHost));
        connect(&stall, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = stall.nextPendingConnection())
                socket->setParent(&stall);
        });
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", stall.serverPort()));
    }

    void cleanupTestCase() { QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy)); }

    void lockHeldAcrossSaves_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("rollbackJournal");
        QTest::newRow("read lock") << int(LockHolder::Read) << false;
        QTest::newRow("write lock") << int(LockHolder::Write) << false;
        // A library whose folder took no log: the commit itself waits for readers.
        QTest::newRow("read lock, rollback journal") << int(LockHolder::Read) << true;
        QTest::newRow("write lock, rollback journal") << int(LockHolder::Write) << true;
    }

    void lockHeldAcrossSaves()
    {
        QFETCH(int, kind);
        QFETCH(bool, rollbackJournal);
        TestData data;
        QVERIFY(TestDb::Start());
        const QString file = data.dataDir() + "/ov5.db";
        if (rollbackJournal)
            QVERIFY(QSqlQuery().exec("PRAGMA journal_mode = DELETE"));
        QTemporaryDir folder;
        const QJsonObject entry{{"type", "vid"},        {"stat", 1},
                                {"name", "Locked"},     {"_id", QString(kId.toHex())},
                                {"time", 400 * 1000},   {"size", QJsonArray{1000000, 0}},
                                {"cdn", QJsonArray{1, 0}}};
        const CourseItem lesson = CourseItem::Parse(entry, kLid, kCid, QDir(folder.path()), QJsonArray(), false);
        QNetworkAccessManager network;
        UploadQueue uploads(&network);
        auto *session = new Session;
        session->SetUploads(&uploads);
        session->Start(lesson, CourseItem());
        QVERIFY(session->CurrentRun() != 0);

        // Seconds 0..9 are played and saved with nobody else in the file.
        for (int second = 0; second <= 9; ++second)
            session->Playing(session->CurrentRun(), second, false);
        QCOMPARE(Number("SELECT num FROM metas"), 9);

        LockHolder holder;
        QVERIFY(holder.Hold(file, LockHolder::Kind(kind)));
        // Seconds 10..35 come as the decoder reports them, one every 20 ms,
        // with two saves among them; the learner turns the volume up.
        QElapsedTimer clock;
        qint64 last = 0, longest = 0, longestSave = 0;
        QTimer probe;
        probe.setInterval(5);
        connect(&probe, &QTimer::timeout, [&] {
            longest = qMax(longest, clock.elapsed() - last);
            last = clock.elapsed();
        });
        int second = 10;
        QTimer reports;
        reports.setInterval(20);
        connect(&reports, &QTimer::timeout, [&] {
            QElapsedTimer call;
            call.start();
            session->Playing(session->CurrentRun(), second, false);
            longestSave = qMax(longestSave, call.elapsed());
            if (++second > 35)
                reports.stop();
        });
        clock.start();
        probe.start();
        reports.start();
        CONFS->pgain = 80;
        CONFS->Update("pgain", CONFS->pgain);
        QTRY_VERIFY_WITH_TIMEOUT(!reports.isActive(), 120000);
        QTest::qWait(300);
        probe.stop();
        holder.Release();
        qInfo("longest GUI gap while the lock was held: %lld ms (longest report with a save: %lld ms)", longest,
              longestSave);

        // The other program let go: what waited is stored, then the lesson stops.
        QTest::qWait(5000);
        session->Stop(false, false);
        QTest::qWait(1000);
        delete session;
        const qint64 position = Number("SELECT num FROM metas");
        const QList<QList<int>> records = Records();
        const QString gain = QSqlQuery("SELECT val FROM configs WHERE key = 'pgain'").next() ? "stored" : "lost";
        qInfo("in the run: position %lld s (expected 35), %d row(s) in uploads: %s, volume %s", position, int(records.size()),
              qPrintable(Text(records)), qPrintable(gain));

        // No transaction was left open: other programs write while the
        // player runs, and closing rolls nothing back.
        const bool writable = LockHolder::Writable(file);
        qInfo("another program can write while the player runs: %s", writable ? "yes" : "no");
        QVERIFY(writable);
        TestDb::Stop();
        QVERIFY(TestDb::Start());
        qInfo("after the connection closed: position %lld s, %d row(s) in uploads: %s, volume %s",
              Number("SELECT num FROM metas"), int(Records().size()), qPrintable(Text(Records())),
              qPrintable(QSqlQuery("SELECT val FROM configs WHERE key = 'pgain'").next() ? "stored" : "lost"));
        QCOMPARE(Number("SELECT num FROM metas"), 35);
        QCOMPARE(Records(), QList<QList<int>>({{0, 7}}));
        QSqlQuery stored("SELECT val FROM configs WHERE key = 'pgain'");
        QVERIFY(stored.next());
        QCOMPARE(stored.value(0).toString(), QString("80"));
        TestDb::Stop();
    }
};

QTEST_MAIN(TestDbLocks)
#include "tst_dblocks.moc"
