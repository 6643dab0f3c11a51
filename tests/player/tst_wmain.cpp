// The player screen: letterboxing, layer placement, auto-hiding controls,
// and the routing of pictures and loading progress.
#include "player/MError.h"
#include "player/MLoad.h"
#include "widgets/BButton.h"
#include "playback/MVideo.h"
#include "player/WFoot.h"
#include "widgets/WLoad.h"
#include "player/WMain.h"

#include <QtTest>

namespace {

AVFrame *rgbFrame(int width, int height)
{
    AVFrame *frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_RGB32;
    frame->width = width;
    frame->height = height;
    av_frame_get_buffer(frame, 0);
    return frame;
}

QWidget *view(MVideo *surface)
{
    return dynamic_cast<QWidget *>(surface);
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
        QTest::newRow("wide video in a tall screen") << QSize(1000, 800) << QSize(1920, 1080) << QRect(0, 118, 1000, 563);
        QTest::newRow("wide video in a wider screen") << QSize(1000, 400) << QSize(1920, 1080) << QRect(144, 0, 711, 400);
        QTest::newRow("exact fit") << QSize(1280, 720) << QSize(1280, 720) << QRect(0, 0, 1280, 720);
        QTest::newRow("portrait video, half rounds up") << QSize(800, 600) << QSize(720, 1280) << QRect(231, 0, 338, 600);
        QTest::newRow("4:3 video in 16:9 screen") << QSize(640, 360) << QSize(640, 480) << QRect(80, 0, 480, 360);
    }

    void letterbox()
    {
        QFETCH(QSize, screen);
        QFETCH(QSize, video);
        QFETCH(QRect, expected);
        WMain main;
        main.Init();
        QVERIFY(main.Surface(false, false, 1));
        main.videoWidth = video.width();
        main.videoHeight = video.height();
        main.show();
        main.resize(screen);
        QCOMPARE(view(main.surface)->geometry(), expected);

        // Every layer covers the screen; the bar sits on the bottom edge.
        const QRect all(QPoint(0, 0), screen);
        QCOMPARE(main.loading->geometry(), all);
        QCOMPARE(main.errorView->geometry(), all);
        QCOMPARE(main.foot->geometry(), QRect(0, screen.height() - 125, screen.width(), 125));
        QCOMPARE(main.sideButton->pos(), QPoint(screen.width() - 48, screen.height() - 48));
    }

    void surfaceRenewedOnlyOnChange()
    {
        WMain main;
        main.Init();
        QVERIFY(main.Surface(false, false, 1));
        QPointer<QWidget> first = view(main.surface);
        QVERIFY(!main.Surface(false, false, 1));
        QCOMPARE(view(main.surface), first.data());
        QVERIFY(main.Surface(false, false, 2));
        QVERIFY(first.isNull());  // the old surface is gone
        QCOMPARE(main.surfaceQuality, 2);
        QVERIFY(main.findChildren<QWidget *>().count(view(main.surface)) == 1);
        QCOMPARE(main.children().indexOf(view(main.surface)), 0);  // under every other layer
    }

    void controlsHideOnThirdIdleTick()
    {
        WMain main;
        auto *head = new QWidget(&main);
        main.head = head;
        main.Init();
        main.show();
        main.started = true;
        main.Controls(true);
        QVERIFY(!main.foot->isHidden());
        QVERIFY(!head->isHidden());

        main.Controls(false);
        main.Controls(false);
        QVERIFY(!main.foot->isHidden());
        QVERIFY(!head->isHidden());
        main.Controls(false);
        QVERIFY(main.foot->isHidden());
        QVERIFY(head->isHidden());
        main.Controls(false);
        QVERIFY(head->isHidden());

        main.Controls(true);  // activity brings everything back and restarts the count
        QVERIFY(!main.foot->isHidden());
        QVERIFY(!head->isHidden());
        main.Controls(false);
        main.Controls(false);
        QVERIFY(!main.foot->isHidden());
    }

    void barOnlyWhileStarted()
    {
        WMain main;
        main.Init();
        main.show();
        main.Controls(true);
        QVERIFY(main.foot->isHidden());
        QVERIFY(!main.sideButton->isHidden());  // the side panel stays reachable
        main.started = true;
        main.Controls(true);
        QVERIFY(!main.foot->isHidden());
        QVERIFY(main.sideButton->isHidden());
    }

    void firstPictureEndsLoading()
    {
        WMain main;
        auto *logo = new QWidget(&main);
        main.logo = logo;
        main.Init();
        main.Surface(false, false, 1);
        main.show();
        main.errorView->Show(11, 2, QString());

        main.Loading(0.4, QString());
        QVERIFY(!main.loading->isHidden());
        QVERIFY(logo->isHidden());
        QVERIFY(main.errorView->isHidden());

        AVFrame *frame = rgbFrame(16, 16);
        main.Paint(frame);
        QCOMPARE(main.surface->Current(), frame);
        QVERIFY(main.loading->isHidden());
        QVERIFY(main.loading->ring->animation->state() == QAbstractAnimation::Stopped);

        main.Loading(0.6, "Waiting");  // later progress shows the layer again
        QVERIFY(!main.loading->isHidden());
        main.Loading(1, QString());
        QVERIFY(main.loading->isHidden());
    }

    void paintWithoutSurfaceDropsTheFrame()
    {
        WMain main;
        main.Init();
        main.Paint(rgbFrame(8, 8));  // freed, nothing to show it on
        QVERIFY(!main.surface);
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
        QCOMPARE(main.surface->Current(), nullptr);
        AVFrame *rgb = rgbFrame(16, 16);
        main.Paint(rgb);
        QCOMPARE(main.surface->Current(), rgb);
    }

    void hideAllKeepsThePicture()
    {
        WMain main;
        main.Init();
        main.Surface(false, false, 1);
        main.show();
        main.started = true;
        main.surface->Show(1280, 720);
        AVFrame *frame = rgbFrame(16, 16);
        main.Paint(frame);
        main.Loading(0.5, QString());
        main.errorView->Show(12, 1, QString());
        main.Controls(true);

        main.HideAll();
        QVERIFY(!main.started);
        QVERIFY(main.loading->isHidden());
        QVERIFY(main.errorView->isHidden());
        QVERIFY(main.foot->isHidden());
        QVERIFY(main.sideButton->isHidden());
        QVERIFY(view(main.surface)->isHidden());
        QCOMPARE(main.surface->Current(), frame);
    }

    void sideIcons()
    {
        WMain main;
        main.Init();
        main.narrow = 0;
        main.sideVisible = true;
        main.SideIcons();
        QCOMPARE(main.foot->sideButton->icon().cacheKey(), main.sideOnIcon.cacheKey());
        QCOMPARE(main.sideButton->icon().cacheKey(), main.sideOnIcon.cacheKey());
        main.narrow = 1;
        main.SideIcons();
        QCOMPARE(main.sideButton->icon().cacheKey(), main.sideOnVIcon.cacheKey());
        main.sideVisible = false;
        main.SideIcons();
        QCOMPARE(main.foot->sideButton->icon().cacheKey(), main.sideIcon.cacheKey());
    }
};

QTEST_MAIN(TestWMain)
#include "tst_wmain.moc"
