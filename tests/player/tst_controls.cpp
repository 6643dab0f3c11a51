// The control bar's parts: the time label's formats and countdown, the
// volume button's toggle and faded waves, and the chapter label.
#include "widgets/BButton.h"
#include "player/LTime.h"
#include "player/WFoot.h"
#include "player/WGain.h"

#include <QLabel>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QtTest>

namespace {

// Highest alpha in a 5x5 box around (x, y).
int alphaAround(const QImage &image, int x, int y)
{
    int best = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            best = std::max(best, qAlpha(image.pixel(x + dx, y + dy)));
    return best;
}

} // namespace

class TestControls : public QObject
{
    Q_OBJECT
private slots:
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
        QCOMPARE(time.text(), remaining);
        QTest::mouseClick(&time, Qt::LeftButton);
        QCOMPARE(time.text(), elapsed);
    }

    void gainToggleRestoresFifty()
    {
        WGain gain;
        gain.slider->setValue(30);
        QTest::mouseClick(gain.button, Qt::LeftButton);
        QCOMPARE(gain.slider->value(), 0);
        QTest::mouseClick(gain.button, Qt::LeftButton);
        QCOMPARE(gain.slider->value(), 50);  // not the 30 before muting
        gain.Toggle();
        QCOMPARE(gain.slider->value(), 0);
    }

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
        QVERIFY(!gain.svg.isEmpty());
        const QString svg = QString::fromUtf8(gain.Icon(volume));
        const int a = svg.indexOf(first);
        QVERIFY2(a > 0, qPrintable(svg));
        QVERIFY2(svg.indexOf(second, a + first.size()) > a, qPrintable(svg));

        // The button's icon, drawn at 48 px: the waves' outermost points lie
        // on the middle row at about x = 33.7 (first) and 41.4 (second).
        gain.slider->setValue(volume == 50 ? 49 : 50);
        gain.slider->setValue(volume);
        const QImage image = gain.button->icon().pixmap(48, 48).toImage();
        QCOMPARE(image.size(), QSize(48, 48));
        QVERIFY(alphaAround(image, 8, 24) > 200);  // the speaker itself
        QCOMPARE(alphaAround(image, 34, 24) > 100, firstShown);
        QCOMPARE(alphaAround(image, 41, 24) > 100, secondShown);
    }

    void chapterLabelFollowsPosition()
    {
        WFoot foot;
        foot.seekSlider->setMaximum(300);
        foot.time->Start(300);
        foot.SetChapters({{"Welcome", 10}, {"A rather long chapter name that cannot fit in the three hundred pixels "
                                            "the label may take, so it is cut",
                                            120}});
        QSignalSpy moved(foot.seekSlider, &QSlider::valueChanged);

        foot.Playing(5);
        QVERIFY(foot.chapterLabel->isHidden());
        QCOMPARE(foot.seekSlider->value(), 5);
        QCOMPARE(moved.count(), 0);  // a position report is not a jump

        foot.Playing(60);
        QVERIFY(!foot.chapterLabel->isHidden());
        QCOMPARE(foot.chapterLabel->text(), QString(QChar(0x200F)) + "Welcome");

        foot.Playing(130);
        const QString text = foot.chapterLabel->text();
        QVERIFY(text.startsWith(QChar(0x200F)));
        QVERIFY2(text.endsWith(QChar(0x2026)), qPrintable(text));
        QVERIFY(foot.chapterLabel->fontMetrics().horizontalAdvance(text.mid(1)) <= 300);
        QCOMPARE(foot.time->text(), "2:10/5:00");

        foot.sliderHeld = true;  // the user's drag wins over position reports
        foot.Playing(200);
        QCOMPARE(foot.seekSlider->value(), 130);
        QCOMPARE(foot.time->text(), "3:20/5:00");
    }

    void playIconFollowsState()
    {
        WFoot foot;
        foot.PlayIcon(true);
        QCOMPARE(foot.playButton->icon().cacheKey(), foot.pauseIcon.cacheKey());
        foot.PlayIcon(false);
        QCOMPARE(foot.playButton->icon().cacheKey(), foot.playIcon.cacheKey());
    }
};

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
