// The player screen: letterboxing, layer placement (its own and the
// window's), auto-hiding controls, and the routing of pictures and loading
// progress.
#include "player/MError.h"
#include "player/MLoad.h"
#include "widgets/BButton.h"
#include "playback/MVideo.h"
#include "playback/MVideoC.h"
#include "player/WFoot.h"
#include "widgets/WLoad.h"
#include "player/WMain.h"

#include <QLabel>
#include <QtTest>

namespace {

// The pixels are left unset: the tests here follow the frame by its pointer and never look at its
// colours.
AVFrame *rgbFrame(int width, int height)
{
    AVFrame *frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_RGB32;
    frame->width = width;
    frame->height = height;
    av_frame_get_buffer(frame, 0);
    return frame;
}

// Geometry, visibility and place among the children are read through QWidget. The cast goes by the
// object's real type and gives null for a null surface, so a test has to make a surface before it
// uses the result.
QWidget *view(MVideo *surface)
{
    return dynamic_cast<QWidget *>(surface);
}

BButton *sideToggle(const WMain &main)
{
    return main.findChild<BButton *>("sideToggle");
}

// The side-panel icon drawn on a button, to compare with an icon file.
QImage drawn(const QIcon &icon)
{
    // QIcon has no comparison of its own, so both icons are rendered at one size and their pixels
    // compared.
    return icon.pixmap(22, 22).toImage();
}

} // namespace

class TestWMain : public QObject
{
    Q_OBJECT
private slots:
    void letterbox_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("video");
        QTest::addColumn<QRect>("expected");
        // The width limits: 1000 * 1080 / 1920 = 562.5 rounds up to 563, and the 237 rows left
        // over put the top at 118, the half dropped.
        QTest::newRow("wide video in a tall screen") << QSize(1000, 800) << QSize(1920, 1080) << QRect(0, 118, 1000, 563);
        // The height limits: 400 * 1920 / 1080 gives 711, and half of the remaining 289 columns is
        // 144, rounded down.
        QTest::newRow("wide video in a wider screen") << QSize(1000, 400) << QSize(1920, 1080) << QRect(144, 0, 711, 400);
        QTest::newRow("exact fit") << QSize(1280, 720) << QSize(1280, 720) << QRect(0, 0, 1280, 720);
        // 600 * 720 / 1280 = 337.5 becomes 338, which leaves 231 on each side.
        QTest::newRow("portrait video, half rounds up") << QSize(800, 600) << QSize(720, 1280) << QRect(231, 0, 338, 600);
        QTest::newRow("4:3 video in 16:9 screen") << QSize(640, 360) << QSize(640, 480) << QRect(80, 0, 480, 360);
    }

    void letterbox()
    {
        QFETCH(QSize, screen);
        QFETCH(QSize, video);
        QFETCH(QRect, expected);
        WMain main;
        auto *page = new QWidget();  // a screen of the window's
        main.AddLayer(page);
        main.Init();
        QVERIFY(main.Surface(false, false, 1));
        main.Start(video.width(), video.height());
        main.show();
        // The size changes after Start, so the placement checked below has to be worked out again
        // on a resize, from the video size given earlier.
        main.resize(screen);
        QCOMPARE(view(main.Video())->geometry(), expected);

        // Every layer covers the screen; the bar sits on the bottom edge.
        const QRect all(QPoint(0, 0), screen);
        QCOMPARE(main.LoadingLayer()->geometry(), all);
        QCOMPARE(main.ErrorLayer()->geometry(), all);
        // The page was made without a parent; AddLayer puts it under the screen, which then
        // deletes it with its other children.
        QCOMPARE(page->parentWidget(), &main);
        QCOMPARE(page->geometry(), all);
        QCOMPARE(main.Foot()->geometry(), QRect(0, screen.height() - 125, screen.width(), 125));
        QCOMPARE(sideToggle(main)->pos(), QPoint(screen.width() - 48, screen.height() - 48));
        // The window's screens lie under the loading and error layers.
        const QObjectList order = main.children();
        // Qt stacks sibling widgets in the order of the child list, the later ones on top.
        QVERIFY(order.indexOf(page) < order.indexOf(main.LoadingLayer()));
        QVERIFY(order.indexOf(page) < order.indexOf(main.ErrorLayer()));
    }

    void surfaceRenewedOnlyOnChange()
    {
        WMain main;
        main.Init();
        QVERIFY(main.Surface(false, false, 1));
        // A QPointer turns null when its widget is deleted, so the check below can tell that the
        // old surface is gone without touching freed memory.
        QPointer<QWidget> first = view(main.Video());
        QVERIFY(!main.Surface(false, false, 1));
        QCOMPARE(view(main.Video()), first.data());
        // A change of quality alone is enough for a new surface, even though the painter is chosen
        // both times.
        QVERIFY(main.Surface(false, false, 2));
        QVERIFY(first.isNull());  // the old surface is gone
        QVERIFY(!main.Surface(false, false, 2));  // made with quality 2
        QVERIFY(dynamic_cast<MVideoC *>(main.Video()));
        QVERIFY(main.findChildren<QWidget *>().count(view(main.Video())) == 1);
        // A new child joins the end of the list, on top of the others, so the surface has to be
        // moved below the layers made before it.
        QCOMPARE(main.children().indexOf(view(main.Video())), 0);  // under every other layer
    }

    void controlsHideOnThirdIdleTick()
    {
        WMain main;
        auto *head = new QWidget(&main);
        main.SetHead(head);
        main.Init();
        main.show();
        // Zero by zero starts a lesson without a picture; the bar is shown only once something is
        // started.
        main.Start(0, 0);
        main.Controls(true);
        WFoot *foot = main.Foot();
        QVERIFY(!foot->isHidden());
        QVERIFY(!head->isHidden());

        // Each call with false counts as one idle tick; the first two leave the controls up and
        // the third hides them.
        main.Controls(false);
        main.Controls(false);
        QVERIFY(!foot->isHidden());
        QVERIFY(!head->isHidden());
        main.Controls(false);
        QVERIFY(foot->isHidden());
        QVERIFY(head->isHidden());
        main.Controls(false);
        QVERIFY(head->isHidden());

        main.Controls(true);  // activity brings everything back and restarts the count
        QVERIFY(!foot->isHidden());
        QVERIFY(!head->isHidden());
        // Two ticks after activity are again too few. Had the count gone on from before, the bar
        // would be hidden here.
        main.Controls(false);
        main.Controls(false);
        QVERIFY(!foot->isHidden());
    }

    void barOnlyWhileStarted()
    {
        WMain main;
        main.Init();
        main.show();
        main.Controls(true);
        QVERIFY(!main.Started());
        QVERIFY(main.Foot()->isHidden());
        QVERIFY(!sideToggle(main)->isHidden());  // the side panel stays reachable
        main.Start(0, 0);
        QVERIFY(main.Started());
        main.Controls(true);
        QVERIFY(!main.Foot()->isHidden());
        // The toggle stands in for the bar's own side button, so the two are not shown together.
        QVERIFY(sideToggle(main)->isHidden());
    }

    void silentNoticeShowsThenGoes()
    {
        WMain main;
        main.Init();
        main.show();
        main.resize(640, 360);
        QVERIFY(main.Notice()->isHidden());
        main.Silent();
        QVERIFY(!main.Notice()->isHidden());
        QCOMPARE(main.Notice()->text(), QString("No sound device: playing without sound"));
        // Over the picture, within the screen, clear of the bar.
        QVERIFY(QRect(0, 0, 640, 360 - main.Foot()->height()).contains(main.Notice()->geometry()));
        // Polls until the notice is gone, with two seconds to spare for a slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(main.Notice()->isHidden(), WMain::kNoticeMs + 2000);
        // The lesson's end takes it away at once.
        main.Silent();
        main.HideAll();
        QVERIFY(main.Notice()->isHidden());
        // Notices said together (a lesson's start) both stay; a later one
        // takes the place of the last.
        main.Silent();
        main.Say("Captions unreadable");
        QCOMPARE(main.Notice()->text(), QString("No sound device: playing without sound\nCaptions unreadable"));
        // Long enough for the next notice to count as a later one: it replaces the text instead of
        // adding a line to it.
        QTest::qWait(600);
        main.Say("A-B repeat off");
        QCOMPARE(main.Notice()->text(), QString("A-B repeat off"));
    }

    void startShowsTheVideoAndEndsLoading()
    {
        WMain main;
        main.Init();
        main.show();
        main.resize(640, 360);
        main.Loading(0.5, QString());
        QVERIFY(main.Surface(false, false, 1));
        main.Start(1280, 720);
        QVERIFY(main.LoadingLayer()->isHidden());
        QVERIFY(!view(main.Video())->isHidden());
        QCOMPARE(view(main.Video())->geometry(), QRect(0, 0, 640, 360));

        // Sound: the surface stays hidden.
        main.HideAll();
        main.Start(0, 0);
        QVERIFY(main.Started());
        QVERIFY(view(main.Video())->isHidden());
    }

    void firstPictureEndsLoading()
    {
        WMain main;
        auto *logo = new QWidget(&main);
        main.SetIdle(logo);
        main.Init();
        main.Surface(false, false, 1);
        main.show();
        MLoad *loading = main.LoadingLayer();
        // The error layer is put up first, so that the loading progress has one to take away.
        main.ErrorLayer()->Show(11, 2, QString());

        main.Loading(0.4, QString());
        QVERIFY(!loading->isHidden());
        QVERIFY(logo->isHidden());
        QVERIFY(main.ErrorLayer()->isHidden());

        AVFrame *frame = rgbFrame(16, 16);
        // Start is not called in this test: the picture alone has to end the loading.
        main.Paint(frame);
        QCOMPARE(main.Video()->Current(), frame);
        QVERIFY(loading->isHidden());
        // Hiding the layer is not enough, the ring's animation has to stop with it.
        QVERIFY(!loading->findChild<WLoad *>("loadRing")->Spinning());

        main.Loading(0.6, "Waiting");  // later progress shows the layer again
        QVERIFY(!loading->isHidden());
        // A progress of 1 means done and hides the layer without a picture having come.
        main.Loading(1, QString());
        QVERIFY(loading->isHidden());
    }

    void paintWithoutSurfaceDropsTheFrame()
    {
        WMain main;
        main.Init();
        main.Paint(rgbFrame(8, 8));  // freed, nothing to show it on
        QVERIFY(!main.Video());
        QCOMPARE(main.Delay(), 0);
    }

    void pictureForTheOtherSurfaceIsDropped()
    {
        // The painter reads one RGB32 plane: a YUV picture of a run made for
        // the OpenGL surface would be read past its first plane.
        WMain main;
        main.Init();
        main.Surface(false, false, 1);
        AVFrame *yuv = av_frame_alloc();
        yuv->format = AV_PIX_FMT_YUV420P;
        yuv->width = 16;
        yuv->height = 16;
        av_frame_get_buffer(yuv, 0);
        main.Paint(yuv);
        QCOMPARE(main.Video()->Current(), nullptr);
        // A picture in the right format is still taken after one was dropped.
        AVFrame *rgb = rgbFrame(16, 16);
        main.Paint(rgb);
        QCOMPARE(main.Video()->Current(), rgb);
    }

    void hideAllKeepsThePicture()
    {
        WMain main;
        auto *page = new QWidget();
        main.AddLayer(page);
        main.Init();
        main.Surface(false, false, 1);
        main.show();
        main.Start(1280, 720);
        AVFrame *frame = rgbFrame(16, 16);
        main.Paint(frame);
        // The order matters: a picture ends loading, so Paint comes before Loading, and Loading
        // hides the error layer, so the error is shown after it. Otherwise a layer would be hidden
        // already and the checks after HideAll would prove nothing.
        main.Loading(0.5, QString());
        main.ErrorLayer()->Show(12, 1, QString());
        page->show();
        main.Controls(true);

        main.HideAll();
        QVERIFY(!main.Started());
        QVERIFY(main.LoadingLayer()->isHidden());
        QVERIFY(main.ErrorLayer()->isHidden());
        QVERIFY(page->isHidden());
        QVERIFY(main.Foot()->isHidden());
        QVERIFY(sideToggle(main)->isHidden());
        QVERIFY(view(main.Video())->isHidden());
        // The surface is hidden but keeps its frame.
        QCOMPARE(main.Video()->Current(), frame);
    }

    void sideIcons()
    {
        WMain main;
        main.Init();
        auto *inBar = main.Foot()->findChild<BButton *>("sideButton");
        const QImage on = drawn(QIcon(":/img/side_on.svg")), onV = drawn(QIcon(":/img/side_on_v.svg")),
                     off = drawn(QIcon(":/img/side.svg"));
        // Makes the comparisons below mean something: icon files that failed to load would all
        // give the same empty image.
        QVERIFY(on != onV && on != off);
        main.SideIcons(true, false);
        QCOMPARE(drawn(inBar->icon()), on);
        QCOMPARE(drawn(sideToggle(main)->icon()), on);
        main.SideIcons(true, true);
        QCOMPARE(drawn(sideToggle(main)->icon()), onV);
        // With the panel off the second flag makes no difference: both buttons show the plain
        // icon.
        main.SideIcons(false, true);
        QCOMPARE(drawn(inBar->icon()), off);
        QCOMPARE(drawn(sideToggle(main)->icon()), off);
    }

    void sideButtonsAsk()
    {
        WMain main;
        main.Init();
        // The spy has to exist before the click, as it records only signals sent after it is
        // connected.
        QSignalSpy side(&main, &WMain::SideWanted);
        sideToggle(main)->click();
        QCOMPARE(side.count(), 1);
    }
};

QTEST_MAIN(TestWMain)
#include "tst_wmain.moc"
