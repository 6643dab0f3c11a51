// Answers of the course service that the player reads into memory, against
// a service on loopback that misbehaves: a refresh answer, a picture, an
// upload's answer and the exam check's far larger than they may be (with
// and without a declared length), and headers that never end. Each is ended while it
// arrives: the service gets to send little of it, and the caller sees the
// failure it would see for an answer it cannot use.
#include "TestCourseService.h"
#include "TestServer.h"
#include "support/TestData.h"
#include "support/TestDb.h"

#include "base/Build.h"
#include "base/CourseItem.h"
#include "base/UploadQueue.h"
#include "exams/MExam.h"
#include "library/CourseOpening.h"
#include "library/SRefresh.h"
#include "playback/ReplyGuard.h"

#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QByteArray kLid = QByteArray::fromHex("00112233445566778899aabb");
const QByteArray kCid = QByteArray::fromHex("ccddeeff0011223344556677");
constexpr qint64 kMiB = 1024 * 1024;

// The most this process has held at once, in kB (Linux).
qint64 PeakKb()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

} // namespace

class TestAnswerCaps : public QObject
{
    Q_OBJECT
    TestData *data = nullptr;
    TestServer *server = nullptr;
    TestCourseService *service = nullptr;
    QNetworkAccessManager *network = nullptr;

private slots:
    void initTestCase()
    {
        data = new TestData;
        QVERIFY(TestDb::Start());
        server = new TestServer({TP_SERVICE_HOST});
        QString error;
        QVERIFY2(server->Listen(0, &error), qPrintable(error));
        server->Install();
        service = new TestCourseService(server);
        // As the window's: a minute without a byte of body ends a request.
        network = new QNetworkAccessManager;
        network->setTransferTimeout(60000);
        network->setAutoDeleteReplies(true);
    }

    void cleanupTestCase()
    {
        delete network;
        TestServer::Uninstall();
        delete server;
        TestDb::Stop();
        delete data;
    }

    void init()
    {
        service->refreshFault = {};
        service->pictureFault = {};
        service->uploadFault = {};
        service->examCheckFault = {};
        server->Clear();
        server->flooded = 0;
    }

    void cleanup()
    {
        // The next case starts with no answer of this one on the line.
        QTRY_COMPARE_WITH_TIMEOUT(server->inFlight, 0, 20000);
    }

    // Each kind of answer, too large or with a header without end: what
    // the caller sees, and how much the service got to send.
    void endedWhileTheyArrive_data()
    {
        QTest::addColumn<QString>("request");  // refresh, picture, upload, exam check
        QTest::addColumn<qint64>("huge");      // bytes of the body; -1 a header without end
        QTest::addColumn<bool>("undeclared");  // the body's length is not in its header
        QTest::addColumn<qint64>("cap");       // the bytes the caller may hold

        QTest::newRow("refresh of 160 MiB") << "refresh" << 160 * kMiB << false << SRefresh::kMaxAnswer;
        QTest::newRow("refresh of 160 MiB, length not declared") << "refresh" << 160 * kMiB << true << SRefresh::kMaxAnswer;
        QTest::newRow("refresh header without end") << "refresh" << qint64(-1) << false << qint64(0);
        QTest::newRow("picture of 64 MiB, length not declared")
            << "picture" << 64 * kMiB << true << CourseOpening::kMaxPicture;
        QTest::newRow("picture header without end") << "picture" << qint64(-1) << false << qint64(0);
        QTest::newRow("upload answer of 64 MiB, length not declared")
            << "upload" << 64 * kMiB << true << ReplyGuard::kSmallAnswer;
        QTest::newRow("exam check answer of 64 MiB, length not declared")
            << "exam check" << 64 * kMiB << true << ReplyGuard::kSmallAnswer;
        // A little past the cap: the whole answer arrives before the
        // manager's first progress report (they come 100 ms apart, the
        // last one once the reply is finished), so the cap has to see each
        // piece as it comes.
        QTest::newRow("upload answer of 96 KiB, length not declared")
            << "upload" << 96 * 1024LL << true << ReplyGuard::kSmallAnswer;
        QTest::newRow("exam check answer of 96 KiB, length not declared")
            << "exam check" << 96 * 1024LL << true << ReplyGuard::kSmallAnswer;
    }

    void endedWhileTheyArrive()
    {
        QFETCH(QString, request);
        QFETCH(qint64, huge);
        QFETCH(bool, undeclared);
        QFETCH(qint64, cap);

        TestCourseService::Fault fault;
        fault.huge = huge;
        fault.undeclared = undeclared;
        fault.endlessHeader = huge < 0;
        const qint64 peak = PeakKb();
        QElapsedTimer clock;
        clock.start();
        bool done = false;
        QTemporaryDir folder;

        if (request == "refresh") {
            service->refreshFault = fault;
            QNetworkReply *reply = SRefresh::Post(*network, kLid, kCid, 0);
            SRefresh::Answer answer;
            connect(reply, &QNetworkReply::finished, this, [&] {
                answer = SRefresh::Read(reply);
                done = true;
            });
            QTRY_VERIFY_WITH_TIMEOUT(done, 30000);
            // Too large reads as unreadable (the stored course opens and
            // says so); no header in time as no answer at all.
            QCOMPARE(int(answer.kind), int(huge < 0 ? SRefresh::Answer::Offline : SRefresh::Answer::Unreadable));
        } else if (request == "picture") {
            service->pictureFault = fault;
            QVERIFY(QDir(folder.path()).mkpath("data"));
            CourseOpening opening(network);
            opening.Image(QDir(folder.path()), "big.png", [&] { done = true; });
            QTRY_VERIFY_WITH_TIMEOUT(done, 30000);
            QVERIFY(!QFile::exists(QDir(folder.path()).filePath("data/big.png")));
        } else if (request == "exam check") {
            service->examCheckFault = fault;
            CourseItem item;
            item.kind = CourseItem::Kind::Exam;
            item.id = QByteArray(12, 'e');
            item.name = item.exam.title = "Exam";
            item.exam.validId = true;
            MExam screen;
            screen.SetService(network, API);
            screen.SetCourse(kLid, QDir(folder.path()));
            screen.Show(item);
            int error = 0;
            screen.Check([&](int failure, int) {
                error = failure;
                done = true;
            });
            QTRY_VERIFY_WITH_TIMEOUT(done, 30000);
            // The check failed: the exam does not begin on such an answer.
            QVERIFY(error != 0);
        } else {
            service->uploadFault = fault;
            UploadQueue uploads(network);
            uploads.Add(UploadQueue::kWatched, kLid, kCid, QByteArray(12, 'a'), false);
            QTRY_VERIFY_WITH_TIMEOUT(server->log.size() == 1 && server->inFlight == 0, 30000);
            // The service's answer was not taken: the record stays for the
            // next start.
            QCOMPARE(TestDb::Count("SELECT * FROM uploads"), 1);
            QSqlQuery("DELETE FROM uploads").exec();
        }

        const qint64 took = clock.elapsed();
        qInfo("%s: ended after %lld ms; %lld bytes sent; peak grew %lld kB", QTest::currentDataTag(), took,
              server->flooded, PeakKb() - peak);
        // A header gets its time limit, a body its cap, and a little more
        // of what was on its way.
        if (huge < 0)
            QVERIFY2(took < ReplyGuard::kHeaderMs + 5000, qPrintable(QString::number(took)));
        else
            QVERIFY2(server->flooded < cap + 32 * kMiB, qPrintable(QString::number(server->flooded)));
    }
};

QTEST_MAIN(TestAnswerCaps)
#include "tst_answercaps.moc"
