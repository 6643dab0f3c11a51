// The update check's answer as the service's body arrives: "<minimum>-<latest>".
#include "base/UploadQueue.h"

#include <QtTest>

class TestUploadQueue : public QObject
{
    Q_OBJECT
private slots:
    void parseUpdate_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("latest");
        QTest::newRow("both builds") << QByteArray("30-34") << 30 << 34;
        QTest::newRow("spaces and a line end") << QByteArray(" 12 - 40\n") << 12 << 40;
        QTest::newRow("one number") << QByteArray("34") << 0 << 0;
        QTest::newRow("three parts") << QByteArray("1-2-3") << 0 << 0;
        QTest::newRow("words read as 0") << QByteArray("a-35") << 0 << 35;
        QTest::newRow("beyond int reads as 0") << QByteArray("1-99999999999") << 1 << 0;
        QTest::newRow("empty") << QByteArray() << 0 << 0;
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
