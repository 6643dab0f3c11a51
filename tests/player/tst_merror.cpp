// The error overlay's catalogue (code -> English text, icon, buttons, help
// link) and the loading overlay, read through the compiled English catalogue.
#include "player/MError.h"
#include "player/MLoad.h"
#include "app/Main.h"
#include "widgets/WLoad.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QTranslator>
#include <QtTest>

// The overlay's parts, by the object names it gives them.
struct Parts
{
    // Holds plain pointers into the overlay, which keeps ownership, so a Parts must not be used
    // after its MError is gone. A name that isn't found leaves a null pointer.
    explicit Parts(const MError &error)
        : foot(error.findChild<QWidget *>("Foot")), icon(error.findChild<QLabel *>("iconLabel")),
          retry(error.findChild<QPushButton *>("retryButton")),
          redownload(error.findChild<QPushButton *>("redownloadButton")),
          exam(error.findChild<QPushButton *>("examButton")), link(error.findChild<QPushButton *>("linkButton"))
    {
    }
    // Holds the button row. It is hidden as a whole for errors that offer no action.
    QWidget *foot;
    QLabel *icon;
    QPushButton *retry;
    QPushButton *redownload;
    QPushButton *exam;
    QPushButton *link;
};

// Stands in for the system browser.
class Browser : public QObject
{
    Q_OBJECT
public:
    // Shared by all tests of the class, so a test clears it before the click it wants to check.
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this by its name as a string, so it has to stay a slot called open
    // that takes one QUrl. A rename would compile and fail at run time.
    void open(const QUrl &url) { opened << url; }
};

// The translator and the browser are members because Qt keeps pointers to both without owning
// them, and they have to last through all the tests.
class TestMError : public QObject
{
    Q_OBJECT
private:
    QTranslator english;
    Browser browser;
    // Written out by hand from the same host and language that initTestCase puts into domain; the
    // two must change together.
    const QString help = "https://help.example/en/player/help/";

private slots:
    void initTestCase()
    {
        // The expected messages are the English catalogue's texts, so a failed load stops here and
        // not as a mismatch in row after row.
        QVERIFY(english.load(":/qm/English"));
        QCoreApplication::installTranslator(&english);
        domain = "help.example/en";
        // Takes over https addresses for the whole process, so a click on a help link is recorded
        // and no real browser opens.
        QDesktopServices::setUrlHandler("https", &browser, "open");
    }

    // The handler is registered globally and points at a member, so it is removed before this
    // object is destroyed.
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler("https"); }

    // A "-" in the buttons column means the whole foot is hidden, and an empty link means no link
    // button may be visible. In the rows, + binds tighter than <<, so help and its ending are
    // joined before they go into the column.
    void catalogue_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("subcode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("amber");
        QTest::addColumn<QString>("buttons");  // visible buttons, left to right; "-" when the foot is hidden
        QTest::addColumn<QString>("link");     // the opened help address; empty without a link button

        QTest::newRow("1 update available") << 1 << 0 << "" << "A new version of the app is available." << true
                                            << "Download New Version" << help + "../#p2";
        // The minus in the message is the subcode's own sign: -9 gives Error-9.
        QTest::newRow("4 audio output") << 4 << -9 << "" << "Error-9 in playing audio." << false << "Error Help"
                                        << help + "settings#aud-err";
        QTest::newRow("5 prerequisite exam") << 5 << 0 << ""
                                             << "You have not passed the prerequisite test for this part." << false
                                             << "Go to Exam" << "";
        QTest::newRow("11 open") << 11 << 5 << "" << "Error 5 occured while openning the file." << false
                                 << "Retry,Error Help" << help + "errors#fopen";
        QTest::newRow("12 read") << 12 << 3 << "" << "Error 3 occured while reading the file." << false
                                 << "Retry,Error Help" << help + "errors#fread";
        QTest::newRow("13 write") << 13 << 28 << "" << "Error 28 occured while writing the file." << false
                                  << "Retry,Error Help" << help + "errors#fwrite";
        QTest::newRow("14 space") << 14 << 120 << "Data" << "Free up at least 120 MB of space on drive Data."
                                  << false << "Retry,Error Help" << help + "errors#fspace";
        // The name holds a place marker and must come out as written. Chained QString::arg calls
        // could take the inserted %2 for one of their own and replace it.
        QTest::newRow("14 volume name with a marker") << 14 << 7 << "D%2" << "Free up at least 7 MB of space on drive D%2."
                                                      << false << "Retry,Error Help" << help + "errors#fspace";
        // The text passed in has no effect for this code; the row passes one to prove it.
        QTest::newRow("15 file missing from an imported copy")
            << 15 << 0 << "ignored"
            << "The file of this lesson is missing from the imported copy of the course. Import the folder again to "
               "restore it."
            << false << "-" << "";
        QTest::newRow("550 unsupported build")
            << 550 << 0 << ""
            << "This version of the app is no longer supported, please download and instal the new version." << false
            << "Download New Version" << help + "../#p2";
        QTest::newRow("580 no source") << 580 << 0 << ""
                                       << "This file is not uploaded or removed from the server by the publisher."
                                       << false << "-" << "";
        // A code with no message of its own shows the caller's text, or this general sentence with
        // code and subcode when the text is empty.
        QTest::newRow("503 without text") << 503 << 0 << "" << "Unknown error 503-0 occured." << false << "-" << "";
        QTest::newRow("503 with text") << 503 << 0 << "Service busy" << "Service busy" << false << "-" << "";
        QTest::newRow("negative code") << -1 << 4 << "" << "Unknown error -1-4 occured." << false << "-" << "";
        QTest::newRow("602 decoder failure") << 602 << -2 << "ignored" << "Error 602-2 occured while playing the file."
                                             << false << "Redownload,Retry" << "";
        // Playback errors print the subcode negated after a hyphen. The usual negative value reads
        // naturally, -2 giving 602-2, while a positive 5 becomes -5 and gives two hyphens.
        QTest::newRow("700 positive subcode") << 700 << 5 << "" << "Error 700--5 occured while playing the file."
                                              << false << "Redownload,Retry" << "";
    }

    void catalogue()
    {
        QFETCH(int, code);
        QFETCH(int, subcode);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(bool, amber);
        QFETCH(QString, buttons);
        QFETCH(QString, link);

        // Declared before the overlay so that it is destroyed after it. In the other order the
        // parent would try to delete a child that lives on the stack.
        QWidget screen;
        MError error(&screen);
        const Parts parts(error);
        error.Show(code, subcode, text);
        QVERIFY(!error.isHidden());
        QCOMPARE(error.Text(), message);
        // The expected icon goes through the same Render call, so the two can be compared pixel by
        // pixel.
        const QPixmap drawn = MError::Render(amber ? ":/img/errory.svg" : ":/img/error.svg");
        QCOMPARE(parts.icon->pixmap(Qt::ReturnByValue).toImage(), drawn.toImage());

        QStringList shown;
        // The order of this list is the order of names in the buttons column, for example
        // Redownload before Retry for code 602.
        for (QPushButton *button : {parts.redownload, parts.retry, parts.exam, parts.link})
            if (!button->isHidden())
                shown << button->text();
        // Hiding the foot doesn't change the buttons' own hidden flags, so the foot is asked
        // first; otherwise a button left over from an earlier error could be counted.
        QCOMPARE(parts.foot->isHidden() ? QString("-") : shown.join(','), buttons);

        browser.opened.clear();
        if (!parts.foot->isHidden() && !parts.link->isHidden()) {
            parts.link->click();
            // Comparing the whole list also fails if one click opens the address twice.
            QCOMPARE(browser.opened, QList<QUrl>{QUrl(link)});
        } else {
            QVERIFY(link.isEmpty());
        }
    }

    void iconsAreDrawn()
    {
        const QPixmap redIcon = MError::Render(":/img/error.svg");
        QCOMPARE(redIcon.size(), QSize(80, 80));
        const QImage red = redIcon.toImage(), amber = MError::Render(":/img/errory.svg").toImage();
        // If both files drew the same picture, the icon check in catalogue could not tell amber
        // from red.
        QVERIFY(red != amber);
        // One of the two points is enough, so a gap in the mark at either height does no harm.
        QVERIFY(qAlpha(red.pixel(40, 40)) > 0 || qAlpha(red.pixel(40, 50)) > 0);  // the exclamation mark
    }

    void codeZeroHides()
    {
        MError error(nullptr);
        // A real error comes first, because the overlay would prove nothing about code 0 if it had
        // never been shown.
        error.Show(11, 1, QString());
        QVERIFY(!error.isHidden());
        error.Show(0, 0, QString());
        QVERIFY(error.isHidden());
    }

    void messageOnlyKeepsTheLink()
    {
        MError error(nullptr);
        const Parts parts(error);
        error.Show(12, 1, QString());
        // Code 580 has no buttons and hides the foot, but it leaves the help fragment of the read
        // error before it in place.
        error.Show(580, 0, QString());
        QCOMPARE(error.Fragment(), QString("errors#fread"));
        error.Show(11, 1, QString());  // a button row from before is replaced, not added to
        // Redownload belongs to playback errors such as 602, so after code 11 it must be hidden
        // while Retry is back.
        QVERIFY(parts.redownload->isHidden());
        QVERIFY(!parts.retry->isHidden());
    }

    void messageIsPlainText()
    {
        MError error(nullptr);
        // Code 503 shows the caller's text as it is. Text() returns the same string whatever the
        // label's format, so the format is checked separately: QLabel's default would detect the
        // tags and draw bold text.
        error.Show(503, 0, "<b>bold</b>");
        QCOMPARE(error.findChild<QLabel *>("messageLabel")->textFormat(), Qt::PlainText);
        QCOMPARE(error.Text(), QString("<b>bold</b>"));
    }

    void buttonsAsk()
    {
        // The overlay only asks; the window decides what its buttons do.
        MError error(nullptr);
        const Parts parts(error);
        QSignalSpy retry(&error, &MError::RetryWanted);
        QSignalSpy redownload(&error, &MError::RedownloadWanted);
        QSignalSpy exam(&error, &MError::ExamWanted);
        // Two codes are needed to reach the three buttons: 602 offers Retry and Redownload, 5
        // offers the exam. The counts are read at the end, so a click that also sent another
        // button's signal would give a 2.
        error.Show(602, -2, QString());
        parts.retry->click();
        parts.redownload->click();
        error.Show(5, 0, QString());
        parts.exam->click();
        QCOMPARE(retry.count(), 1);
        QCOMPARE(redownload.count(), 1);
        QCOMPARE(exam.count(), 1);
    }

    void loading()
    {
        QWidget screen;
        MLoad load(&screen);
        auto *ring = load.findChild<WLoad *>("loadRing");
        auto *message = load.findChild<QLabel *>("loadMessage");
        auto *help = load.findChild<QPushButton *>("helpButton");
        QVERIFY(load.isHidden());

        // An empty message means loading goes normally: the ring turns, and the text and the help
        // button stay away.
        load.Show(0.4, QString());
        QVERIFY(!load.isHidden());
        QVERIFY(!ring->isHidden());
        QCOMPARE(ring->Fraction(), 0.4);
        QVERIFY(ring->Spinning());
        QVERIFY(message->isHidden());
        QVERIFY(help->isHidden());

        load.Show(0.5, "Error 7 while downloading from dl1");
        QCOMPARE(message->text(), QString("Error 7 while downloading from dl1"));
        QVERIFY(!message->isHidden());
        QVERIFY(!help->isHidden());
        QCOMPARE(help->text(), QString("Network Help"));
        browser.opened.clear();
        help->click();
        // This button opens the player's general help page, not one of the error topics.
        QCOMPARE(browser.opened, QList<QUrl>{QUrl("https://help.example/en/player/")});

        // A fraction of 1 ends the loading. The ring is stopped as well as hidden, so its
        // animation doesn't run on unseen.
        load.Show(1, QString());
        QVERIFY(load.isHidden());
        QVERIFY(ring->isHidden());
        QVERIFY(!ring->Spinning());

        // QWidget's own show() bypasses Show, so the layer becomes visible while its flag still
        // says hidden. Had the second Show(1) acted, the layer would be hidden again.
        load.show();  // a second end of loading finds the hidden flag set and does nothing
        load.Show(1, QString());
        QVERIFY(!load.isHidden());
    }
};

// The pixmaps and widgets above need the QApplication this creates, and the private slots then run
// in the order they are declared.
QTEST_MAIN(TestMError)
#include "tst_merror.moc"
