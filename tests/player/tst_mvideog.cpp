// The OpenGL surface on a real GL context (Xvfb + Mesa): a YUV 4:2:0 frame
// of odd width comes out in the colours of the shader's formula, with the
// picture's first row on top and the planes read with their own line size,
// at its own size and scaled.
#include "playback/MVideoC.h"
#include "playback/MVideoG.h"

#include <QOpenGLContext>
#include <QtTest>

namespace {

constexpr int kWidth = 853;  // odd: the chroma planes are 426 samples wide
constexpr int kHeight = 480;

// Top half luma 200, bottom half luma 60; the left third of the chroma
// planes carries (U, V) = (90, 200), the rest (160, 100).
AVFrame *pattern()
{
    AVFrame *frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = kWidth;
    frame->height = kHeight;
    av_frame_get_buffer(frame, 64);
    for (int y = 0; y < kHeight; ++y)
        memset(frame->data[0] + y * frame->linesize[0], y < kHeight / 2 ? 200 : 60, frame->linesize[0]);
    for (int y = 0; y < kHeight / 2; ++y)
        for (int x = 0; x < frame->linesize[1]; ++x) {
            const bool left = x < 142;
            frame->data[1][y * frame->linesize[1] + x] = left ? 90 : 160;
            frame->data[2][y * frame->linesize[2] + x] = left ? 200 : 100;
        }
    return frame;
}

QColor expected(int y8, int u8, int v8)
{
    const double y = y8 / 255.0 - 0.07, u = u8 / 255.0 - 0.5, v = v8 / 255.0 - 0.5;
    auto channel = [](double c) { return qBound(0, int(std::lround(c * 255)), 255); };
    return QColor(channel(1.2 * y + 1.6 * v), channel(1.2 * y - 0.4 * u - 0.8 * v), channel(1.2 * y + 2.0 * u));
}

bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) <= 3 && qAbs(a.green() - b.green()) <= 3 && qAbs(a.blue() - b.blue()) <= 3;
}

QByteArray describe(const QColor &got, const QColor &want)
{
    return QStringLiteral("got %1 want %2").arg(got.name(), want.name()).toUtf8();
}

} // namespace

class TestMVideoG : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QCOMPARE(QOpenGLContext::openGLModuleType(), QOpenGLContext::LibGL);
    }

    void paintsYuvThroughTheShader_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<int>("shrink");
        // Sample points away from the edges of the regions, where linear
        // filtering mixes neighbours. At its own size the picture's luma is
        // read unfiltered; shown smaller, filtered.
        for (int shrink : {1, 2}) {
            const QByteArray size = shrink == 1 ? "" : ", shown at half size";
            QTest::newRow("top left" + size) << QPoint(60, 60) << expected(200, 90, 200) << shrink;
            QTest::newRow("top right" + size) << QPoint(700, 60) << expected(200, 160, 100) << shrink;
            QTest::newRow("bottom left" + size) << QPoint(60, 420) << expected(60, 90, 200) << shrink;
            QTest::newRow("bottom right" + size) << QPoint(700, 420) << expected(60, 160, 100) << shrink;
            QTest::newRow("bottom row keeps the chroma edge" + size)
                << QPoint(270, 470) << expected(60, 90, 200) << shrink;
            QTest::newRow("right of the chroma edge, last row" + size)
                << QPoint(300, 470) << expected(60, 160, 100) << shrink;
        }
    }

    void paintsYuvThroughTheShader()
    {
        QFETCH(QPoint, at);
        QFETCH(QColor, colour);
        QFETCH(int, shrink);
        MVideoG surface(nullptr, 1);
        const QSize size(kWidth / shrink, kHeight / shrink);
        surface.Size(QPoint(0, 0), size);
        surface.Show(kWidth, kHeight);
        QVERIFY(QTest::qWaitForWindowExposed(&surface));
        surface.Paint(pattern());
        const QImage image = surface.grabFramebuffer();
        QCOMPARE(image.size(), size);
        const QColor got(image.pixel(at / shrink));
        QVERIFY2(near(got, colour), describe(got, colour).constData());
    }

    // Pictures handed over back to back, as queued Paint signals arrive
    // after a busy moment of the GUI thread: each one is painted, none is
    // replaced unseen by the next.
    void everyPictureIsPainted_data()
    {
        QTest::addColumn<bool>("gpu");
        QTest::newRow("OpenGL") << true;
        QTest::newRow("painter") << false;
    }

    void everyPictureIsPainted()
    {
        QFETCH(bool, gpu);
        QWidget window;
        window.resize(kWidth, kHeight);
        MVideo *surface = gpu ? static_cast<MVideo *>(new MVideoG(&window, 1)) : new MVideoC(&window);
        surface->Size(QPoint(0, 0), QSize(kWidth, kHeight));
        surface->Show(kWidth, kHeight);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        const int before = surface->Drawn();
        auto post = [&](int count) {
            for (int i = 0; i < count; ++i) {
                AVFrame *frame = pattern();
                if (!gpu) {
                    // The painter surface reads RGB32 pictures.
                    AVFrame *rgb = av_frame_alloc();
                    rgb->format = AV_PIX_FMT_RGB32;
                    rgb->width = kWidth;
                    rgb->height = kHeight;
                    av_frame_get_buffer(rgb, 64);
                    av_frame_free(&frame);
                    frame = rgb;
                }
                QMetaObject::invokeMethod(
                    &window, [surface, frame] { surface->Paint(frame); }, Qt::QueuedConnection);
            }
        };
        post(3);
        QTRY_COMPARE(surface->Drawn() - before, 3);
        QTest::qWait(200);
        QCOMPARE(surface->Drawn() - before, 3);
        // The OpenGL surface shows a picture only after its frame is
        // composed and swapped: that time is what the presentation thread
        // hands pictures over ahead by. The painter is done within Paint.
        if (gpu)
            QVERIFY(surface->Delay() > 0);
        else
            QCOMPARE(surface->Delay(), 0);

        // More pictures at once than the surface may keep waiting: those
        // it lets go are counted, none is lost unseen.
        const int drawn = surface->Drawn();
        post(5);
        QTRY_COMPARE(surface->Drawn() - drawn + surface->Skipped(), 5);
        if (!gpu)
            QCOMPARE(surface->Skipped(), 0);
    }

    void nullPaintsBlackAndShowZeroKeeps()
    {
        MVideoG surface(nullptr, 1);
        surface.Size(QPoint(0, 0), QSize(200, 100));
        surface.Show(200, 100);
        QVERIFY(QTest::qWaitForWindowExposed(&surface));
        AVFrame *frame = pattern();
        surface.Paint(frame);
        QVERIFY(surface.grabFramebuffer().pixelColor(100, 10) != QColor(Qt::black));

        surface.Show(0, 0);
        QVERIFY(surface.isHidden());
        QCOMPARE(surface.Current(), frame);

        surface.Show(200, 100);
        QVERIFY(!surface.Current());
        QVERIFY(QTest::qWaitForWindowExposed(&surface));
        const QImage image = surface.grabFramebuffer();
        for (QPoint p : {QPoint(10, 10), QPoint(100, 50), QPoint(190, 90)}) {
            const QColor c = image.pixelColor(p);
            QCOMPARE(QColor(c.red(), c.green(), c.blue()), QColor(Qt::black));
        }
    }
};

QTEST_MAIN(TestMVideoG)
#include "tst_mvideog.moc"
