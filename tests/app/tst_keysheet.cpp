// The shortcut sheet: F1 or "?" lays it over the player screen, any key or
// click closes it (and does nothing else), it mirrors for right-to-left
// languages, and every catalogue translates every line of it.
#include "support/TestData.h"
#include "support/TestDb.h"

#include "base/Configs.h"
#include "app/Main.h"
#include "app/Win.h"
#include "player/MKeys.h"
#include "player/WMain.h"
#include "widgets/WSlider.h"

#include <QLabel>
#include <QTranslator>
#include <QtTest>

// Drives a real window with synthetic keys and clicks and reads the result from its MKeys child.
// Each test starts on fresh test data and a started database, and the window tests install a
// catalogue before they build the window. Teardown runs in reverse, so the window goes while the
// database is still up. The catalogue test builds no window and queries the translation files
// directly.
class TestKeySheet : public QObject
{
    Q_OBJECT
    TestData *data = nullptr;
    // A member, because the application keeps only a pointer to an installed translator: it must
    // outlive the window and still exist when cleanup removes it.
    QTranslator translator;
    Win *win = nullptr;

    // Needs a built window. The search is recursive, so labels in nested containers count too.
    QStringList Lines() const
    {
        QStringList lines;
        for (QLabel *label : win->findChild<MKeys *>()->findChildren<QLabel *>())
            lines << label->text();
        return lines;
    }

private slots:
    void init()
    {
        data = new TestData;
        QVERIFY(TestDb::Start());
    }
    // Also runs after a failed test. The reset to null matters because the catalogue rows never
    // set win: without it their cleanup would delete the previous window a second time.
    void cleanup()
    {
        delete win;
        win = nullptr;
        QCoreApplication::removeTranslator(&translator);
        TestDb::Stop();
        delete data;
    }

    void opensAndClosesWithoutActing()
    {
        QVERIFY(Main::InstallCatalogue(translator, "English"));
        win = new Win();
        QVERIFY(QTest::qWaitForWindowExposed(win));
        MKeys *sheet = win->findChild<MKeys *>();
        QVERIFY(sheet->isHidden());

        QTest::keyClick(win, Qt::Key_F1);
        QVERIFY(sheet->isVisible());
        // Geometry is in the parent's coordinates and rect() starts at 0,0, so equality demands
        // the parent's top left corner as well as the screen's size.
        QCOMPARE(sheet->geometry(), win->Screen()->rect());
        QCOMPARE(sheet->layoutDirection(), Qt::LeftToRight);
        const QStringList lines = Lines();
        QVERIFY(lines.contains("Keyboard and Mouse"));
        QVERIFY(lines.contains("Back 10 seconds"));
        QVERIFY(lines.contains("F1, ?"));
        // It follows the screen's size.
        win->resize(1000, 640);
        // Retries while events are processed, since the new size may arrive only through the event
        // loop.
        QTRY_COMPARE(sheet->geometry(), win->Screen()->rect());

        // The closing key is used up: the volume stays.
        WSlider *volume = win->Screen()->findChild<WSlider *>("volumeSlider");
        // Compared relatively, so the starting volume is free as long as it is below the maximum:
        // from 50, the first Up leaves 50 and the second gives 51.
        const int before = volume->value();
        QTest::keyClick(win, Qt::Key_Up);
        QVERIFY(sheet->isHidden());
        QCOMPARE(volume->value(), before);
        QTest::keyClick(win, Qt::Key_Up);
        QCOMPARE(volume->value(), before + 1);

        // "?" as the keyboard layout gives it, and a click to close.
        QTest::keyClick(win, Qt::Key_Slash, Qt::ShiftModifier);  // no text: not the sheet
        QVERIFY(sheet->isHidden());
        QTest::keyClick(win, '?');
        QVERIFY(sheet->isVisible());
        QTest::mouseClick(sheet, Qt::LeftButton, {}, sheet->rect().center());
        QVERIFY(sheet->isHidden());
        // U+061F is the Arabic question mark. The key code is 0, so the sheet can open only by the
        // event's text.
        QKeyEvent arabic(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(0x061F)));
        QApplication::sendEvent(win, &arabic);
        QVERIFY(sheet->isVisible());
    }

    void mirrorsForFarsi()
    {
        QVERIFY(Main::InstallCatalogue(translator, "Farsi"));
        // Installing the catalogue also sets the direction flag, checked here before the window
        // exists.
        QVERIFY(!CONFS->ltr);
        win = new Win();
        QVERIFY(QTest::qWaitForWindowExposed(win));
        win->findChild<MKeys *>()->Show();
        QCOMPARE(win->findChild<MKeys *>()->layoutDirection(), Qt::RightToLeft);
        // The list's contains() matches whole labels, so the bracket below is found only with its
        // invisible left-to-right mark, U+200E, in front.
        QVERIFY(Lines().contains(QString::fromUtf8("صفحه‌کلید و ماوس")));
        // Brackets keep their shape in right-to-left text.
        QVERIFY(Lines().contains(QString(QChar(0x200E)) + "]"));
    }

    void everyCatalogueTranslatesTheSheet_data()
    {
        QTest::addColumn<QString>("language");
        for (const char *language : {"English", "Farsi", "Kurdi", "Arabic"})
            QTest::newRow(language) << QString(language);
    }
    void everyCatalogueTranslatesTheSheet()
    {
        QFETCH(QString, language);
        // Never installed, so each lookup below is answered by this one catalogue.
        QTranslator catalogue;
        QVERIFY(catalogue.load(":/qm/" + language, QString(), QString(), QString("")));
        // These are lookup keys and must equal the source texts exactly. A line added to or
        // reworded in the sheet needs the same change here, and an added one also raises the count
        // below.
        const QStringList sources{"Keyboard and Mouse", "Press any key or click to close", "Space, Play key",
                                  "Double click on the picture", "Play or pause", "Left arrow, mouse Back button",
                                  "Back 10 seconds", "Right arrow, mouse Forward button", "Forward 10 seconds",
                                  "Up arrow, wheel up", "Down arrow, wheel down", "Louder", "Quieter", "]", "[",
                                  "Faster", "Slower", "Enter, middle click", "Full screen on or off", "Esc",
                                  "Leave full screen", "Drag the picture", "Move the window", "F1, ?", "This sheet",
                                  ".", "Next picture (pauses)", ",", "Previous picture (pauses)", "L",
                                  "A-B repeat: start, end, off", "S", "Save the picture to Pictures",
                                  "C", "Next caption language, or captions off", "Z, X", "Captions 0.1 s earlier, later"};
        // A lookup that finds nothing returns an empty string, so English needs its own entries
        // too.
        for (const QString &source : sources)
            QVERIFY2(!catalogue.translate("MKeys", source.toUtf8()).isEmpty(), qPrintable(source));
        // One sampled word shows that the catalogue is not just a copy of the source texts; key
        // names such as "L" could rightly stay the same.
        if (language != "English")
            QVERIFY(catalogue.translate("MKeys", "Louder") != "Louder");
        // Every line of the sheet is among them.
        QCOMPARE(sources.size(), 37);
    }
};

QTEST_MAIN(TestKeySheet)
#include "tst_keysheet.moc"
