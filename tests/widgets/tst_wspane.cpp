// The page frame with search: the header swaps to the search field, edits
// wait behind a busy ring, and only the last edit of a burst filters, with
// the lower-cased text, 1.5 s after it.
#include "widgets/BButton.h"
#include "widgets/WSPane.h"
#include "widgets/WLoad.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QtTest>

class Page : public WSPane
{
public:
    // The frame's parts as the pages themselves reach them.
    using WPane::back;
    using WPane::content;
    using WPane::headRow;
    using WPane::rowLayout;
    using WPane::scroll;
    using WSPane::closeButton;
    using WSPane::field;
    using WSPane::ring;
    using WSPane::search;
    using WSPane::searchButton;

    QStringList searches;
    QElapsedTimer clock;
    qint64 searchedAt = -1;
    void Search(const QString &text) override
    {
        searches << text;
        searchedAt = clock.elapsed();
    }
};

class TestWSPane : public QObject
{
    Q_OBJECT
private slots:
    void frame()
    {
        Page page;
        QVERIFY(page.isHidden());  // pages show themselves when chosen
        QCOMPARE(page.back->size(), QSize(30, 30));
        QCOMPARE(page.back->iconSize(), QSize(18, 18));
        // Tab reaches it; a click leaves the focus where it was.
        QCOMPARE(page.back->focusPolicy(), Qt::TabFocus);
        QCOMPARE(page.scroll->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(page.scroll->widget(), page.content);
        // The search button closes the header row, after the title's stretch.
        QCOMPARE(page.rowLayout->indexOf(page.searchButton), page.rowLayout->count() - 1);
        QVERIFY(page.search.isHidden());
        QCOMPARE(page.search.objectName(), QString("search"));
        // Whoever shows a page reaches the same parts.
        QCOMPARE(page.BackButton(), page.back);
        QCOMPARE(page.Content(), page.content);
        QCOMPARE(page.Scroll(), page.scroll);
        QCOMPARE(page.HeadRow(), page.headRow);
        QCOMPARE(page.Row(), page.rowLayout);
    }

    void burstRunsOneSearchAfterPause()
    {
        Page page;
        page.show();
        QTest::mouseClick(page.searchButton, Qt::LeftButton);
        QVERIFY(!page.search.isHidden());
        QVERIFY(page.headRow->isHidden());

        QTest::keyClick(&page.field, Qt::Key_I, Qt::ShiftModifier);
        QTest::qWait(300);
        QTest::keyClicks(&page.field, "nT");
        QTest::qWait(300);
        QTest::keyClick(&page.field, Qt::Key_R);
        page.clock.start();
        QVERIFY(page.scroll->isHidden());
        QVERIFY(!page.ring->isHidden());

        QTest::qWait(1000);
        QVERIFY(page.searches.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(page.searches.size(), 1, 3000);
        QCOMPARE(page.searches.first(), QString("intr"));
        QVERIFY2(page.searchedAt >= 1400, qPrintable(QString::number(page.searchedAt)));
        QVERIFY(!page.scroll->isHidden());
        QVERIFY(page.ring->isHidden());
        QTest::qWait(1700);
        QCOMPARE(page.searches.size(), 1);
    }

    void textIsNotTrimmed()
    {
        Page page;
        page.show();
        QTest::mouseClick(page.searchButton, Qt::LeftButton);
        QTest::sendKeyEvent(QTest::Click, &page.field, Qt::Key_unknown, QString::fromUtf8("ی"), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Click, &page.field, Qt::Key_Space, " ", Qt::NoModifier);
        QTRY_COMPARE_WITH_TIMEOUT(page.searches.size(), 1, 3000);
        QCOMPARE(page.searches.first(), QString::fromUtf8("ی "));
    }

    void closeShowsEverythingAndRestoresHeader()
    {
        Page page;
        page.show();
        QTest::mouseClick(page.searchButton, Qt::LeftButton);
        page.field.setText("abc");  // set by the program: no search
        QTest::qWait(1700);
        QVERIFY(page.searches.isEmpty());

        QTest::mouseClick(page.closeButton, Qt::LeftButton);
        QCOMPARE(page.searches, QStringList{QString()});
        QVERIFY(page.field.text().isEmpty());
        QVERIFY(!page.headRow->isHidden());
        QVERIFY(page.search.isHidden());
        QTest::qWait(1700);
        QCOMPARE(page.searches.size(), 1);  // emptying the field is not an edit
    }

    // Escape in the field is its close button, and the keyboard goes on
    // from the search button.
    void escapeClosesTheSearch()
    {
        Page page;
        page.show();
        QApplication::setActiveWindow(&page);
        QVERIFY(QTest::qWaitForWindowActive(&page));
        QTest::mouseClick(page.searchButton, Qt::LeftButton);
        QTRY_VERIFY(page.field.hasFocus());
        QTest::keyClicks(&page.field, "ab");
        QTest::keyClick(&page.field, Qt::Key_Escape);
        QCOMPARE(page.searches, QStringList{QString()});
        QVERIFY(page.field.text().isEmpty());
        QVERIFY(page.search.isHidden());
        QVERIFY(!page.headRow->isHidden());
        QVERIFY(page.searchButton->hasFocus());
    }

    void closeSearchDoesNotFilter()
    {
        Page page;
        page.show();
        QTest::mouseClick(page.searchButton, Qt::LeftButton);
        page.CloseSearch();
        QVERIFY(page.searches.isEmpty());
        QVERIFY(!page.headRow->isHidden());
        QVERIFY(page.search.isHidden());
    }
};

QTEST_MAIN(TestWSPane)
#include "tst_wspane.moc"
