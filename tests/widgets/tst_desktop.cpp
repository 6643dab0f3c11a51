// Handing files and addresses to the desktop: what the user is told when
// nothing there opens them.
#include "widgets/Desktop.h"
#include "widgets/WDialog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QtTest>

// Each case installs its own opener, which records the addresses it is handed and answers whether
// it opened them, so the test decides the outcome.
class TestDesktop : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this after each case and data row, even a failed one. The openers capture a
    // local list by reference, so one left installed would point at a dead list.
    void cleanup()
    {
        Desktop::SetOpener(nullptr);
    }

    void nothingToOpenItSaysSoWithThePath_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<QString>("named");
        // The angle brackets make escaped and plain text differ: the notice must hold &lt;1&gt;,
        // while the clipboard must hold <1>.
        QTest::newRow("a course's file: its path")
            << QUrl::fromLocalFile("/srv/course/data/notes <1>.txt") << "/srv/course/data/notes <1>.txt";
        QTest::newRow("a help page: its address")
            << QUrl("https://help.example/player/help/setting") << "https://help.example/player/help/setting";
    }

    void nothingToOpenItSaysSoWithThePath()
    {
        QFETCH(QUrl, url);
        QFETCH(QString, named);
        QList<QUrl> asked;
        Desktop::SetOpener([&asked](const QUrl &u) {
            asked << u;
            return false;
        });
        QWidget parent;
        parent.resize(600, 400);
        parent.show();
        QVERIFY(!Desktop::Open(&parent, url));
        QCOMPARE(asked, QList<QUrl>{url});
        auto *notice = parent.findChild<WDialog *>();
        QVERIFY(notice);
        QVERIFY(notice->isVisible());
        // The cast is unchecked and relies on the dialog's body being a QLabel.
        const QString text = static_cast<QLabel *>(notice->Body())->text();
        QVERIFY2(text.contains(named.toHtmlEscaped()), qPrintable(text));
        QVERIFY(text.contains("Nothing on this computer could open it"));

        // Found by its caption, so the order of the buttons does not matter; without a match the
        // pointer stays null and the check stops the case before the click.
        QPushButton *copy = nullptr;
        for (QPushButton *button : notice->findChildren<QPushButton *>())
            if (button->text() == "Copy")
                copy = button;
        QVERIFY(copy);
        QTest::mouseClick(copy, Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), named);
    }

    void openedItSaysNothing()
    {
        QList<QUrl> asked;
        Desktop::SetOpener([&asked](const QUrl &u) {
            asked << u;
            return true;
        });
        QWidget parent;
        const QUrl url("https://help.example/player/");
        QVERIFY(Desktop::Open(&parent, url));
        QCOMPARE(asked, QList<QUrl>{url});
        // The notice is looked for among the parent's children, as in the failing case above,
        // where the same search must find one.
        QVERIFY(!parent.findChild<WDialog *>());
    }
};

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
