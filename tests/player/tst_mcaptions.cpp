// The captions layer: the cues of the picture on screen with the lesson's
// offset, the language chosen and cycled with C, the offset moved by Z/X
// (and reported for storing), the notice of what changed, and captions
// drawn inside the picture above the control bar.
#include "player/MCaptions.h"
#include "playback/MVideo.h"
#include "player/WMain.h"

#include <QImage>
#include <QSignalSpy>
#include <QtTest>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libavutil/rational.h>
}

namespace {

CaptionCue Cue(qint64 start, qint64 end, const QString &text)
{
    CaptionCue cue;
    cue.start = start;
    cue.end = end;
    cue.text = text;
    return cue;
}

QVector<CaptionTrack> Tracks()
{
    return {CaptionTrack(QStringLiteral("en"), QString(), {Cue(1000, 2000, QStringLiteral("Hello"))}),
            CaptionTrack(QStringLiteral("fa"), QString(), {Cue(1000, 2000, QString::fromUtf8("سلام"))})};
}

QStringList Texts(const MCaptions &captions)
{
    QStringList out;
    for (const CaptionCue &cue : captions.Shown())
        out << cue.text;
    return out;
}

// Rows of the layer's picture that hold any white pixel.
QPair<int, int> WhiteRows(MCaptions &captions)
{
    QImage image(captions.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    captions.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qRed(image.pixel(x, y)) > 200 && qAlpha(image.pixel(x, y)) > 200) {
                if (top < 0)
                    top = y;
                bottom = y;
                break;
            }
    return {top, bottom};
}

}  // namespace

class TestMCaptions : public QObject
{
    Q_OBJECT
private slots:
    void FollowsThePictureAndTheOffset();
    void ChoosesAndCyclesLanguages();
    void ShiftReportsTheOffset();
    void DrawnAboveTheControlBar();
    void ScreenTimesThemByThePictureShown();
};

void TestMCaptions::FollowsThePictureAndTheOffset()
{
    MCaptions captions;
    captions.SetTracks(Tracks(), QStringLiteral("en"), 300);
    captions.Time(1200);
    QCOMPARE(Texts(captions), QStringList());  // shown from 1300 with the offset
    captions.Time(1300);
    QCOMPARE(Texts(captions), QStringList({"Hello"}));
    captions.Time(2299);
    QCOMPARE(Texts(captions), QStringList({"Hello"}));
    captions.Time(2300);
    QCOMPARE(Texts(captions), QStringList());
    captions.Clear();
    QCOMPARE(captions.Language(), QString());
    QCOMPARE(captions.Offset(), qint64(0));
}

void TestMCaptions::ChoosesAndCyclesLanguages()
{
    MCaptions captions;
    QSignalSpy chosen(&captions, &MCaptions::LanguageChosen);
    captions.SetTracks(Tracks(), QStringLiteral("FA"), 0);
    QCOMPARE(captions.Language(), QStringLiteral("fa"));
    captions.SetTracks(Tracks(), QStringLiteral("de"), 0);  // no such track: the first
    QCOMPARE(captions.Language(), QStringLiteral("en"));
    captions.Time(1500);
    captions.Cycle();
    QCOMPARE(Texts(captions), QStringList({QString::fromUtf8("سلام")}));
    captions.Cycle();
    QVERIFY(captions.Language().isNull());
    QVERIFY(captions.Shown().isEmpty());
    captions.Cycle();
    QCOMPARE(captions.Language(), QStringLiteral("en"));
    QCOMPARE(chosen.size(), 3);
    QVERIFY(chosen.at(1).at(0).toString().isNull());  // off

    captions.SetTracks(Tracks(), QStringLiteral("en"), 0, false);  // turned off before
    QVERIFY(captions.Language().isNull());
}

void TestMCaptions::ShiftReportsTheOffset()
{
    MCaptions captions;
    QSignalSpy moved(&captions, &MCaptions::OffsetChanged);
    captions.SetTracks(Tracks(), QStringLiteral("en"), -100);
    captions.Time(950);
    QCOMPARE(Texts(captions), QStringList({"Hello"}));  // 100 ms early
    captions.Shift(1);
    captions.Shift(1);
    QCOMPARE(captions.Offset(), qint64(100));
    QCOMPARE(moved.size(), 2);
    QCOMPARE(moved.last().at(0).toLongLong(), qint64(100));
    QCOMPARE(Texts(captions), QStringList());  // now from 1100
}

void TestMCaptions::DrawnAboveTheControlBar()
{
    MCaptions captions;
    captions.resize(640, 360);
    captions.SetTracks(Tracks(), QStringLiteral("en"), 0);
    captions.Time(1500);
    captions.Place(QRect(0, 0, 640, 360), 0);
    const auto free = WhiteRows(captions);
    QVERIFY(free.first > 360 / 2);  // at the bottom
    QVERIFY(free.second < 360);
    captions.Place(QRect(0, 0, 640, 360), 80);
    const auto withBar = WhiteRows(captions);
    QVERIFY2(withBar.second < 360 - 80, qPrintable(QString::number(withBar.second)));
    QVERIFY(withBar.first > 0);
}

// The screen hands the captions the time of each picture it puts on the
// surface (in the picture's own clock unit), and they lie over the surface.
void TestMCaptions::ScreenTimesThemByThePictureShown()
{
    WMain main;
    main.resize(640, 360);
    main.Init();
    main.Surface(false, false, 1);
    main.show();
    main.Start(640, 360);
    MCaptions *captions = main.Captions();
    QVERIFY(captions->isVisible());
    auto *surface = dynamic_cast<QWidget *>(main.Video());
    QVERIFY(main.children().indexOf(captions) > main.children().indexOf(surface));
    captions->SetTracks(Tracks(), QStringLiteral("en"), 0);

    const auto picture = [](qint64 pts, AVRational unit) {
        AVFrame *frame = av_frame_alloc();
        frame->format = AV_PIX_FMT_RGB32;
        frame->width = 16;
        frame->height = 16;
        av_frame_get_buffer(frame, 0);
        frame->pts = pts;
        frame->time_base = unit;
        return frame;
    };
    main.Paint(picture(999999, AVRational{1, 1000000}));
    QCOMPARE(Texts(*captions), QStringList());  // one microsecond early
    main.Paint(picture(1000000, AVRational{1, 1000000}));
    QCOMPARE(Texts(*captions), QStringList({"Hello"}));
    main.Paint(picture(50, AVRational{1, 25}));  // 2 s at 25 fps: gone
    QCOMPARE(Texts(*captions), QStringList());
    main.HideAll();  // the lesson ended: its captions go
    QVERIFY(captions->Language().isNull());
}

QTEST_MAIN(TestMCaptions)
#include "tst_mcaptions.moc"
