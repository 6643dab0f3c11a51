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

// Stands in for the system browser.
class Browser : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

class TestMError : public QObject
{
    Q_OBJECT
private:
    QTranslator english;
    Browser browser;
    const QString help = "https://help.example/en/player/help/";

private slots:
    void initTestCase()
    {
        QVERIFY(english.load(":/qm/English"));
        QCoreApplication::installTranslator(&english);
        domain = "help.example/en";
        QDesktopServices::setUrlHandler("https", &browser, "open");
    }

    void cleanupTestCase() { QDesktopServices::unsetUrlHandler("https"); }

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
        QTest::newRow("14 volume name with a marker") << 14 << 7 << "D%2" << "Free up at least 7 MB of space on drive D%2."
                                                      << false << "Retry,Error Help" << help + "errors#fspace";
        QTest::newRow("550 unsupported build")
            << 550 << 0 << ""
            << "This version of the app is no longer supported, please download and instal the new version." << false
            << "Download New Version" << help + "../#p2";
        QTest::newRow("580 no source") << 580 << 0 << ""
                                       << "This file is not uploaded or removed from the server by the publisher."
                                       << false << "-" << "";
        QTest::newRow("503 without text") << 503 << 0 << "" << "Unknown error 503-0 occured." << false << "-" << "";
        QTest::newRow("503 with text") << 503 << 0 << "Service busy" << "Service busy" << false << "-" << "";
        QTest::newRow("negative code") << -1 << 4 << "" << "Unknown error -1-4 occured." << false << "-" << "";
        QTest::newRow("602 decoder failure") << 602 << -2 << "ignored" << "Error 602-2 occured while playing the file."
                                             << false << "Redownload,Retry" << "";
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

        QWidget screen;
        MError error(&screen);
        error.Show(code, subcode, text);
        QVERIFY(!error.isHidden());
        QCOMPARE(error.message->text(), message);
        QCOMPARE(error.icon->pixmap(Qt::ReturnByValue).cacheKey(), (amber ? error.amberIcon : error.redIcon).cacheKey());

        QStringList shown;
        for (QPushButton *button : {error.redownload, error.retry, error.exam, error.linkButton})
            if (!button->isHidden())
                shown << button->text();
        QCOMPARE(error.foot->isHidden() ? QString("-") : shown.join(','), buttons);

        browser.opened.clear();
        if (!error.foot->isHidden() && !error.linkButton->isHidden()) {
            error.linkButton->click();
            QCOMPARE(browser.opened, QList<QUrl>{QUrl(link)});
        } else {
            QVERIFY(link.isEmpty());
        }
    }

    void iconsAreDrawn()
    {
        MError error(nullptr);
        QCOMPARE(error.redIcon.size(), QSize(80, 80));
        const QImage red = error.redIcon.toImage(), amber = error.amberIcon.toImage();
        QVERIFY(red != amber);
        QVERIFY(qAlpha(red.pixel(40, 40)) > 0 || qAlpha(red.pixel(40, 50)) > 0);  // the exclamation mark
    }

    void codeZeroHides()
    {
        MError error(nullptr);
        error.Show(11, 1, QString());
        QVERIFY(!error.isHidden());
        error.Show(0, 0, QString());
        QVERIFY(error.isHidden());
    }

    void messageOnlyKeepsTheLink()
    {
        MError error(nullptr);
        error.Show(12, 1, QString());
        error.Show(580, 0, QString());
        QCOMPARE(error.link, QString("errors#fread"));
        error.Show(11, 1, QString());  // a button row from before is replaced, not added to
        QVERIFY(error.redownload->isHidden());
        QVERIFY(!error.retry->isHidden());
    }

    void messageIsPlainText()
    {
        MError error(nullptr);
        error.Show(503, 0, "<b>bold</b>");
        QCOMPARE(error.message->textFormat(), Qt::PlainText);
        QCOMPARE(error.message->text(), QString("<b>bold</b>"));
    }

    void loading()
    {
        QWidget screen;
        MLoad load(&screen);
        QVERIFY(load.isHidden());

        load.Show(0.4, QString());
        QVERIFY(!load.isHidden());
        QVERIFY(!load.ring->isHidden());
        QCOMPARE(load.ring->fraction, 0.4);
        QVERIFY(load.ring->animation->state() == QAbstractAnimation::Running);
        QVERIFY(load.message->isHidden());
        QVERIFY(load.help->isHidden());

        load.Show(0.5, "Error 7 while downloading from dl1");
        QCOMPARE(load.message->text(), QString("Error 7 while downloading from dl1"));
        QVERIFY(!load.message->isHidden());
        QVERIFY(!load.help->isHidden());
        QCOMPARE(load.help->text(), QString("Network Help"));
        browser.opened.clear();
        load.help->click();
        QCOMPARE(browser.opened, QList<QUrl>{QUrl("https://help.example/en/player/")});

        load.Show(1, QString());
        QVERIFY(load.isHidden());
        QVERIFY(load.hidden);
        QVERIFY(load.ring->isHidden());
        QVERIFY(load.ring->animation->state() == QAbstractAnimation::Stopped);

        load.show();  // a second end of loading finds the flag set and does nothing
        load.Show(1, QString());
        QVERIFY(!load.isHidden());
    }
};

QTEST_MAIN(TestMError)
#include "tst_merror.moc"
