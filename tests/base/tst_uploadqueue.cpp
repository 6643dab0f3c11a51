// The bodies posted to the course service, byte for byte as the service
// reads them (upload records, the descriptor refresh, the online exam
// check), and the update check's answer as the service's body arrives:
// "<minimum>-<latest>".
#include "base/RecordFrame.h"
#include "base/UploadQueue.h"
#include "exams/ExamRules.h"
#include "library/SRefresh.h"

#include <QtTest>

// Checks bytes going out and text coming in. The framed bodies are built by the upload queue, the
// descriptor refresh, the exam check and the bare frame, then compared as hex with a layout of one
// kind byte, the byte 2, the two ids and an optional payload. The update answers go through
// ParseUpdate, where malformed input must end as zeros and not as a failure.
class TestUploadQueue : public QObject
{
    Q_OBJECT
private slots:
    void framedBodies_data()
    {
        const QByteArray lid = QByteArray::fromHex("00112233445566778899aabb");
        const QByteArray cid = QByteArray::fromHex("ccddeeff0011223344556677");
        const QByteArray exam = QByteArray::fromHex("eeeeeeeeeeeeeeeeeeeeee01");
        // Two ids of 12 bytes make 48 hex digits; with the two leading bytes that is the 26-byte
        // empty body.
        const QByteArray ids = lid.toHex() + cid.toHex();
        QTest::addColumn<QByteArray>("framed");
        QTest::addColumn<QByteArray>("hex");
        QTest::newRow("watched spans, empty: 26 bytes from 110, 2")
            << UploadQueue::Frame(UploadQueue::kWatched, lid, cid, QByteArray()) << "6e02" + ids;
        QTest::newRow("exam result with its payload")
            << UploadQueue::Frame(UploadQueue::kExamResult, lid, cid, "abc") << "6f02" + ids + "616263";
        // The stamp follows the ids as eight bytes, highest first, so 5 ends in 05; a negative one
        // is in two's complement, so -2 ends in fe.
        QTest::newRow("descriptor refresh with its stamp")
            << SRefresh::Record(lid, cid, 5) << "3102" + ids + "0000000000000005";
        QTest::newRow("descriptor refresh, negative stamp")
            << SRefresh::Record(lid, cid, -2) << "3102" + ids + "fffffffffffffffe";
        QTest::newRow("online exam check") << ExamRules::CheckBody(lid, exam) << "3202" + lid.toHex() + exam.toHex();
        QTest::newRow("online exam check cuts longer ids to 12 bytes")
            << ExamRules::CheckBody(lid + "x", exam + "y") << "3202" + lid.toHex() + exam.toHex();
        // The frame itself does not pad short ids: one-byte ids "a" and "b" stay one byte each,
        // giving 07 02 61 62 63.
        QTest::newRow("the frame alone") << RecordFrame::Frame(7, "a", "b", "c") << QByteArray("0702616263");
    }

    void framedBodies()
    {
        QFETCH(QByteArray, framed);
        QFETCH(QByteArray, hex);
        QCOMPARE(framed.toHex(), hex);
    }

    void parseUpdate_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("latest");
        QTest::newRow("both builds") << QByteArray("30-34") << 30 << 34;
        QTest::newRow("spaces and a line end") << QByteArray(" 12 - 40\n") << 12 << 40;
        // Anything but exactly two parts around a dash gives 0 for both numbers.
        QTest::newRow("one number") << QByteArray("34") << 0 << 0;
        QTest::newRow("three parts") << QByteArray("1-2-3") << 0 << 0;
        // With two parts, each is read by itself: an unreadable one becomes 0 and the other keeps
        // its value.
        QTest::newRow("words read as 0") << QByteArray("a-35") << 0 << 35;
        QTest::newRow("beyond int reads as 0") << QByteArray("1-99999999999") << 1 << 0;
        QTest::newRow("empty") << QByteArray() << 0 << 0;
        // The hundred dashes split this into far more than two parts, so both numbers are 0.
        QTest::newRow("a page, not an answer") << QByteArray("<html>" + QByteArray(100, '-') + "</html>") << 0 << 0;
    }

    void parseUpdate()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, minimum);
        QFETCH(int, latest);
        const UploadQueue::Update update = UploadQueue::ParseUpdate(answer);
        QCOMPARE(update.minimum, minimum);
        QCOMPARE(update.latest, latest);
    }
};

QTEST_GUILESS_MAIN(TestUploadQueue)
#include "tst_uploadqueue.moc"
