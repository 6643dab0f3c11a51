// The control bar's parts: the time label's formats and countdown, the
// volume button's toggle and faded waves, the rate control, the chapter
// label, and what the bar asks for and shows.
#include "widgets/BButton.h"
#include "widgets/WSlider.h"
#include "player/LTime.h"
#include "player/WFoot.h"
#include "player/WGain.h"
#include "player/WRate.h"

#include <QLabel>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QtTest>

namespace {

// Highest alpha in a 5x5 box around (x, y).
int alphaAround(const QImage &image, int x, int y)
{
    // The caller keeps the point at least two pixels inside the image, because QImage::pixel has
    // no usable result outside it. The box gives antialiased edges some room, and starting from 0
    // means a fully transparent area returns 0.
    int best = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            best = std::max(best, qAlpha(image.pixel(x + dx, y + dy)));
    return best;
}

} // namespace

// The tests find inner widgets by object name, and findChild returns null for an unknown name, so
// renaming one in the player code breaks the test at its first use. No widget is shown here, which
// is why visibility is read with isHidden(), the widget's own flag, and not with isVisible().
class TestControls : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs this with timeFormats by name and runs that test once per row. The duration
    // picks the format, not the position: 65 s reads 1:05 in a 125 s lesson but 0:01:05 in a 4000
    // s one. The countdown is duration minus position, so 4000 - 65 = 3935 s gives -1:05:35.
    void timeFormats_data()
    {
        QTest::addColumn<int>("duration");
        QTest::addColumn<int>("second");
        QTest::addColumn<QString>("elapsed");
        QTest::addColumn<QString>("remaining");
        QTest::newRow("45 s uses ss") << 45 << 5 << "05/45" << "-40/45";
        QTest::newRow("59 s uses ss") << 59 << 0 << "00/59" << "-59/59";
        QTest::newRow("125 s uses m:ss") << 125 << 65 << "1:05/2:05" << "-1:00/2:05";
        QTest::newRow("700 s uses mm:ss") << 700 << 65 << "01:05/11:40" << "-10:35/11:40";
        QTest::newRow("4000 s uses h:mm:ss") << 4000 << 65 << "0:01:05/1:06:40" << "-1:05:35/1:06:40";
        // The remaining time is held at 0 where 45 - 50 would give -5, and it keeps its minus
        // sign. The elapsed side is not held, so it reads 50.
        QTest::newRow("past the end counts down to 0") << 45 << 50 << "50/45" << "-00/45";
    }

    void timeFormats()
    {
        QFETCH(int, duration);
        QFETCH(int, second);
        QFETCH(QString, elapsed);
        QFETCH(QString, remaining);
        LTime time;
        time.Start(duration);
        time.Playing(second);
        QCOMPARE(time.text(), elapsed);
        QTest::mouseClick(&time, Qt::LeftButton);  // a click switches to the countdown at once
        // No new position was reported since the click, so the label has to rewrite itself from
        // the second it already holds.
        QCOMPARE(time.text(), remaining);
        QTest::mouseClick(&time, Qt::LeftButton);
        QCOMPARE(time.text(), elapsed);
    }

    void gainToggleRestoresFifty()
    {
        // The button asks; the volume it shows is the one it is given.
        WGain gain;
        QSignalSpy asked(&gain, &WGain::Changed);
        auto *button = gain.findChild<BButton *>("volumeButton");
        auto *slider = gain.findChild<WSlider *>("volumeSlider");
        // Show moves the slider without emitting Changed. If it emitted, an owner that answers
        // Changed with Show would be asked again by its own answer.
        gain.Show(30);
        QCOMPARE(slider->value(), 30);
        QCOMPARE(asked.count(), 0);  // shown, not asked for
        QTest::mouseClick(button, Qt::LeftButton);
        // takeLast also removes the entry, so the next check can't be met by an older request.
        QCOMPARE(asked.takeLast().at(0).toInt(), 0);
        // The test plays the owner here and hands the accepted volume back, since a click by
        // itself is a request. From 0 the next click asks for 50.
        gain.Show(0);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(asked.takeLast().at(0).toInt(), 50);  // not the 30 before muting
        gain.Show(50);
        gain.Toggle();
        QCOMPARE(asked.takeLast().at(0).toInt(), 0);

        // The slider asks as it moves.
        slider->setValue(70);
        QCOMPARE(asked.takeLast().at(0).toInt(), 70);
    }

    // The slider's position and the rate are separate numbers: Show takes both, here position 10
    // with rate 1.5, and Changed carries the position. Whoever receives it turns 11 into a rate
    // and calls Show again, and until then the label keeps the old rate.
    void rateShowsAndAsks()
    {
        WRate rate;
        QSignalSpy asked(&rate, &WRate::Changed);
        auto *slider = rate.findChild<WSlider *>("rateSlider");
        auto *label = rate.findChild<QLabel *>("rateLabel");
        QCOMPARE(label->text(), QString("1.0x"));
        QCOMPARE(slider->maximum(), 35);
        rate.Show(10, 1.5);
        QCOMPARE(slider->value(), 10);
        QCOMPARE(label->text(), QString("1.5x"));
        QCOMPARE(asked.count(), 0);
        slider->setValue(11);
        QCOMPARE(asked.takeLast().at(0).toInt(), 11);
        QCOMPARE(label->text(), QString("1.5x"));  // until the rate comes back
    }

    // The first wave's opacity is volume / 50 and the second's is one less, so 75 gives 1.5 and
    // 0.5. Values outside 0 to 1 stay in the SVG text and are clamped when drawn: 2 is fully
    // opaque and -1 is invisible.
    void gainIconOpacity_data()
    {
        QTest::addColumn<int>("volume");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("firstShown");
        QTest::addColumn<bool>("secondShown");
        QTest::newRow("0 shows no wave") << 0 << "opacity: 0;" << "opacity: -1;" << false << false;
        QTest::newRow("50 shows the first wave") << 50 << "opacity: 1;" << "opacity: 0;" << true << false;
        QTest::newRow("100 shows both waves") << 100 << "opacity: 2;" << "opacity: 1;" << true << true;
        QTest::newRow("75 half shows the second") << 75 << "opacity: 1.5;" << "opacity: 0.5;" << true << true;
    }

    void gainIconOpacity()
    {
        QFETCH(int, volume);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, firstShown);
        QFETCH(bool, secondShown);
        WGain gain;
        const QString svg = QString::fromUtf8(gain.Icon(volume));
        // The semicolon is part of the searched text, so "opacity: 1;" can't match the start of
        // "opacity: 1.5;".
        const int a = svg.indexOf(first);
        QVERIFY2(a > 0, qPrintable(svg));
        // The search goes on behind the first match, which also fixes the order: the first wave
        // must come before the second in the SVG. A missing text gives -1 and fails.
        QVERIFY2(svg.indexOf(second, a + first.size()) > a, qPrintable(svg));

        // The button's icon, drawn at 48 px: the waves' outermost points lie
        // on the middle row at about x = 33.7 (first) and 41.4 (second).
        gain.Show(volume == 50 ? 49 : 50);
        // Another volume was shown just before, 49 for the row of 50 and 50 for the rest, so this
        // call is a real change and the icon has to be redrawn for it.
        gain.Show(volume);
        const QImage image = gain.findChild<BButton *>("volumeButton")->icon().pixmap(48, 48).toImage();
        // The sample points below are fixed pixels, so they mean something at this size alone.
        QCOMPARE(image.size(), QSize(48, 48));
        QVERIFY(alphaAround(image, 8, 24) > 200);  // the speaker itself
        // The limit of 100 lies below half opacity, about 127 of 255, so the half-faded second
        // wave of row 75 counts as shown. The two boxes cover x 32 to 36 and 39 to 43 and don't
        // overlap.
        QCOMPARE(alphaAround(image, 34, 24) > 100, firstShown);
        QCOMPARE(alphaAround(image, 41, 24) > 100, secondShown);
    }

    void chapterLabelFollowsPosition()
    {
        WFoot foot;
        auto *seek = foot.findChild<WSlider *>("seekSlider");
        auto *chapter = foot.findChild<QLabel *>("chapterLabel");
        auto *time = foot.findChild<LTime *>("timeLabel");
        foot.Start("Lesson", 300,
                   {{"Welcome", 10}, {"A rather long chapter name that cannot fit in the three hundred pixels "
                                      "the label may take, so it is cut",
                                      120}});
        // The spy is made after Start, so it counts what the position reports below cause.
        QSignalSpy moved(&foot, &WFoot::JumpWanted);

        foot.Playing(5);
        // 5 s lies before the first chapter at 10 s, so there is no name to show.
        QVERIFY(chapter->isHidden());
        QCOMPARE(seek->value(), 5);
        QCOMPARE(moved.count(), 0);  // a position report is not a jump

        foot.Playing(60);
        QVERIFY(!chapter->isHidden());
        // U+200F, the right-to-left mark, leads the text and sets its direction whatever letters
        // the name starts with.
        QCOMPARE(chapter->text(), QString(QChar(0x200F)) + "Welcome");

        foot.Playing(130);
        const QString text = chapter->text();
        QVERIFY(text.startsWith(QChar(0x200F)));
        QVERIFY2(text.endsWith(QChar(0x2026)), qPrintable(text));
        // The width limit applies to the name with its ellipsis; mid(1) leaves the direction mark
        // out of the measurement.
        QVERIFY(chapter->fontMetrics().horizontalAdvance(text.mid(1)) <= 300);
        QCOMPARE(time->text(), "2:10/5:00");

        seek->setSliderDown(true);  // the user's drag wins over position reports
        foot.Playing(200);
        // The handle stays at 130 while held down, but the time label goes on following playback:
        // 200 s reads 3:20.
        QCOMPARE(seek->value(), 130);
        QCOMPARE(time->text(), "3:20/5:00");
        seek->setSliderDown(false);
        foot.Playing(210);
        QCOMPARE(seek->value(), 210);
    }

    // The first lesson leaves a position, a chapter and a fraction behind, so the checks after the
    // second Start prove that each was reset and not merely at its default.
    void startShowsTheLesson()
    {
        WFoot foot;
        auto *seek = foot.findChild<WSlider *>("seekSlider");
        auto *title = foot.findChild<QLabel *>("titleLabel");
        QSignalSpy moved(&foot, &WFoot::JumpWanted);
        foot.Start("First", 90, {{"Intro", 0}});
        foot.Playing(40);
        foot.Available(0.6);

        // The next lesson starts at 0, with nothing on disk yet.
        foot.Start(QString("A title far longer than the three hundred pixels the label may take, ").repeated(2), 600,
                   {});
        QCOMPARE(seek->maximum(), 600);
        QCOMPARE(seek->value(), 0);
        QCOMPARE(seek->Fraction(), 0.0);
        QVERIFY(seek->ChapterList().isEmpty());
        QVERIFY(foot.findChild<QLabel *>("chapterLabel")->isHidden());
        // 600 s is already in the mm:ss format, so the minutes have two digits even at 0.
        QCOMPARE(foot.findChild<LTime *>("timeLabel")->text(), QString("00:00/10:00"));
        QVERIFY(title->text().startsWith(QChar(0x200F)));
        QVERIFY(title->text().endsWith(QChar(0x2026)));
        QVERIFY(title->fontMetrics().horizontalAdvance(title->text().mid(1)) <= 300);
        // This spy was connected before both Start calls, so it also proves that resetting the
        // slider from 40 to 0 asks for no jump.
        QCOMPARE(moved.count(), 0);

        foot.Available(0.5);
        QCOMPARE(seek->Fraction(), 0.5);
        // A release on the slider asks for a jump; the bar itself stays.
        seek->setValue(120);
        QCOMPARE(moved.count(), 1);
        QCOMPARE(moved.first().at(0).toInt(), 120);
    }

    void buttonsAsk()
    {
        WFoot foot;
        QSignalSpy pause(&foot, &WFoot::PauseWanted);
        QSignalSpy side(&foot, &WFoot::SideWanted);
        foot.findChild<BButton *>("playButton")->click();
        foot.findChild<BButton *>("sideButton")->click();
        QCOMPARE(pause.count(), 1);
        QCOMPARE(side.count(), 1);
        QVERIFY(foot.VolumeControl());
        QVERIFY(foot.RateControl());
    }

    void playIconFollowsState()
    {
        // The icon drawn is the pause sign while playing, the play sign
        // otherwise.
        WFoot foot;
        auto *button = foot.findChild<BButton *>("playButton");
        // QIcon has no comparison of its own, so icons are compared as images drawn at one common
        // size.
        const auto drawn = [](const QIcon &icon) { return icon.pixmap(20, 20).toImage(); };
        const QImage play = drawn(QIcon(":/img/play.svg")), pause = drawn(QIcon(":/img/pause.svg"));
        // Without this check, two icons that failed to load would both be empty images, and the
        // comparisons below would pass without proving anything.
        QVERIFY(play != pause);
        foot.PlayIcon(true);
        QCOMPARE(drawn(button->icon()), pause);
        foot.PlayIcon(false);
        QCOMPARE(drawn(button->icon()), play);
    }
};

// QTEST_MAIN creates a QApplication, which widgets and pixmaps need before they are made.
QTEST_MAIN(TestControls)
#include "tst_controls.moc"
