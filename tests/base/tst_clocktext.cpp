// Clock texts: two-digit minutes and seconds, hours only when there are
// any (or when asked for), no days.
#include "base/ClockText.h"

#include <QtTest>

// Checks ClockText::Format against a table: format_data supplies second counts, a flag and the
// expected text, and Qt Test runs format once per row, turning the flag into Fields::Hours or
// Fields::Shortest.
class TestClockText : public QObject
{
    Q_OBJECT
private slots:
    void format_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<bool>("hours");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << false << "0:00";
        QTest::newRow("seconds only") << qint64(7) << false << "0:07";
        QTest::newRow("two minutes") << qint64(120) << false << "2:00";
        QTest::newRow("last second of an hour") << qint64(3599) << false << "59:59";
        QTest::newRow("an hour") << qint64(3600) << false << "1:00:00";
        // 3725 = 1 * 3600 + 2 * 60 + 5. The leading field stays unpadded, the ones after it take
        // two digits.
        QTest::newRow("hours, minutes and seconds") << qint64(3725) << false << "1:02:05";
        QTest::newRow("past a day") << qint64(90000) << false << "25:00:00";
        // A negative count is expected to read like zero, without a minus sign.
        QTest::newRow("negative") << qint64(-5) << false << "0:00";
        QTest::newRow("hours asked for") << qint64(60) << true << "00:01:00";
        QTest::newRow("hours asked for, many") << qint64(3725) << true << "01:02:05";
        // 360000 / 3600 = 100, so two digits are the least width of the hours, not a limit.
        QTest::newRow("hours asked for, past 99") << qint64(360000) << true << "100:00:00";
    }

    void format()
    {
        QFETCH(qint64, seconds);
        QFETCH(bool, hours);
        QFETCH(QString, text);
        QCOMPARE(ClockText::Format(seconds, hours ? ClockText::Fields::Hours : ClockText::Fields::Shortest), text);
    }
};

QTEST_APPLESS_MAIN(TestClockText)
#include "tst_clocktext.moc"
