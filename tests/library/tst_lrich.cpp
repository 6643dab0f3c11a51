// The list's rich-text label answers the sizes QLabel would give for the
// same text and font, laying its text out once per width, and answers
// again when its text or font changes.
#include "app/Main.h"
#include "library/LRich.h"

#include <QApplication>
#include <QtTest>

namespace {

const QString kMark = QString(QChar(0x200F));

// A plain QLabel set up as the list sets up its descriptions.
void Describe(QLabel &label, const QString &html, const QMargins &margins)
{
    label.setTextFormat(Qt::RichText);
    label.setWordWrap(true);
    label.setContentsMargins(margins);
    label.setText(html);
}

} // namespace

class TestLRich : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The player's own fonts and style sheet, as the list is drawn with.
        Main::PrepareApplication(*qApp);
    }

    void sizesAreQLabels_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("margined");  // contents margins as the course page's labels have
        const QString div = "<div style='line-height: 1.1;'>%1</div>";
        QTest::newRow("sentence") << div.arg("A practical course in <b>5 parts</b>: from the first steps to projects "
                                             "of your own, with exercises and reading.")
                                  << false;
        QTest::newRow("paragraphs and a break")
            << div.arg("<p>First paragraph with <i>some</i> words.</p><p>Second<br>with a break and more words "
                       "after it.</p>")
            << false;
        QTest::newRow("right to left") << div.arg(kMark + QString::fromUtf8("آموزش گام به گام مفاهیم پایه و "
                                                                             "<b>تمرین‌های عملی</b> برای همه."))
                                       << false;
        QTest::newRow("word wider than the list")
            << div.arg("See https://example.org/a/very/long/address/that/has/no/space/at/all/in/it/anywhere")
            << false;
        QTest::newRow("contents margins") << div.arg("Some words that wrap over a few lines at narrow widths.")
                                          << true;
        QTest::newRow("table") << "<table width='100%'><tr><td>one cell with words</td><td>two</td></tr></table>"
                               << false;
        QTest::newRow("no description: the mark alone") << div.arg(kMark) << false;
    }

    void sizesAreQLabels()
    {
        QFETCH(QString, html);
        QFETCH(bool, margined);
        const QMargins margins = margined ? QMargins(4, 3, 4, 2) : QMargins();
        QWidget parent;
        QLabel label(&parent);
        Describe(label, html, margins);
        LRich rich(&parent);
        rich.setContentsMargins(margins);
        rich.setText(html);
        parent.ensurePolished();  // the style sheet's font
        QCOMPARE(rich.font(), label.font());
        QCOMPARE(rich.minimumSizeHint().width(), label.minimumSizeHint().width());
        // Widths as a list asks them: without, then with its scroll bar,
        // then narrow and wide again.
        for (const int width : {560, 320, 318, 250, 80, 0, 1000, 318})
            QCOMPARE(rich.heightForWidth(width), label.heightForWidth(width));
    }

    void newTextOrFontIsLaidOutAgain()
    {
        QWidget parent;
        QLabel label(&parent);
        Describe(label, "short", QMargins());
        LRich rich(&parent);
        rich.setText("short");
        parent.ensurePolished();
        QCOMPARE(rich.heightForWidth(100), label.heightForWidth(100));

        const QString longer = "a text long enough to wrap over several lines at a width of a hundred pixels";
        label.setText(longer);
        rich.setText(longer);
        QCOMPARE(rich.heightForWidth(100), label.heightForWidth(100));
        QVERIFY(rich.heightForWidth(100) > rich.heightForWidth(1000));

        QFont big = rich.font();
        big.setPixelSize(30);
        label.setFont(big);
        rich.setFont(big);
        QCOMPARE(rich.heightForWidth(100), label.heightForWidth(100));
        QCOMPARE(rich.minimumSizeHint().width(), label.minimumSizeHint().width());
    }
};

QTEST_MAIN(TestLRich)
#include "tst_lrich.moc"
