// The direction of an author's text by its first strong character, markup
// skipped, and the interface's direction by its language.
#include "base/Configs.h"
#include "base/TextDirection.h"

#include <QtTest>

// Checks two separate decisions: the direction found in a piece of text, and the direction of the
// interface. The first is a table of texts, each run through TextDirection::Of with a fallback for
// text that holds no letters. The second reads the shared CONFS pointer, so its test goes through
// the states in order: no record, then ltr true, then ltr false.
class TestTextDirection : public QObject
{
    Q_OBJECT
private slots:
    void of_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("fallback");
        QTest::addColumn<int>("direction");
        const int ltr = Qt::LeftToRight;
        const int rtl = Qt::RightToLeft;
        // In the rows that contain letters outside markup, the fallback is the opposite of the
        // expected direction, so a pass cannot come from the fallback.
        QTest::newRow("English") << "Which file holds the chapters?" << rtl << ltr;
        QTest::newRow("Persian") << QString::fromUtf8("کدام فایل؟") << ltr << rtl;
        QTest::newRow("Arabic letters") << QString::fromUtf8("أي ملف؟") << ltr << rtl;
        QTest::newRow("Hebrew") << QString::fromUtf8("שלום") << ltr << rtl;
        QTest::newRow("number before Persian") << QString::fromUtf8("12. سلام") << ltr << rtl;
        QTest::newRow("Persian then English") << QString::fromUtf8("سلام Hello") << ltr << rtl;
        QTest::newRow("English then Persian") << QString::fromUtf8("Hello سلام") << rtl << ltr;
        // The Latin letters in the tag names and attribute would give left to right if they were
        // read as text.
        QTest::newRow("markup skipped") << QString::fromUtf8("<div style='x'><b>سلام</b></div>") << ltr << rtl;
        QTest::newRow("reference skipped") << QString::fromUtf8("&nbsp;&laquo;سلام") << ltr << rtl;
        // Digits and signs decide nothing, so the same text follows whichever fallback it is
        // given.
        QTest::newRow("digits only") << "42 %" << rtl << rtl;
        QTest::newRow("digits only, other fallback") << "42 %" << ltr << ltr;
        QTest::newRow("empty") << QString() << rtl << rtl;
        QTest::newRow("a tag only") << "<img src='a.png'>" << ltr << ltr;
    }

    void of()
    {
        QFETCH(QString, text);
        QFETCH(int, fallback);
        QFETCH(int, direction);
        QCOMPARE(int(TextDirection::Of(text, Qt::LayoutDirection(fallback))), direction);
    }

    void interfaceFollowsTheLanguage()
    {
        QCOMPARE(TextDirection::Interface(), Qt::LeftToRight);  // no record yet
        Configs record;
        CONFS = &record;
        record.ltr = true;
        QCOMPARE(TextDirection::Interface(), Qt::LeftToRight);
        record.ltr = false;
        QCOMPARE(TextDirection::Interface(), Qt::RightToLeft);
        // The record lives on this function's stack, so the shared pointer is cleared before it
        // goes away.
        CONFS = nullptr;
    }
};

QTEST_APPLESS_MAIN(TestTextDirection)
#include "tst_textdirection.moc"
