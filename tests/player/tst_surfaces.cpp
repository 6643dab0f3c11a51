// The painter surface draws RGB32 frames straight from their buffer into its
// target; both surfaces share the picture ownership rules. The GL surface's
// shader text is checked here, its drawing in tst_mvideog.
#include "playback/MVideoC.h"
#include "playback/MVideoG.h"

#include <QtTest>

namespace {

// An RGB32 frame: left half red, right half blue, with a line size wider
// than the picture, as the decoder's frames have.
AVFrame *halves(int width, int height)
{
    // Format, width and height have to be set before av_frame_get_buffer, which works out the
    // planes and their line sizes from them.
    AVFrame *frame = av_frame_alloc();
    frame->format = AV_PIX_FMT_RGB32;
    frame->width = width;
    frame->height = height;
    // Aligning to 64 bytes is what makes the lines wider than the picture: 100 pixels need 400
    // bytes and get 448, 53 pixels need 212 and get 256.
    av_frame_get_buffer(frame, 64);
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<uint32_t *>(frame->data[0] + y * frame->linesize[0]);
        // The halving rounds down, so with a width of 53 columns 0 to 25 are red and 26 to 52
        // blue.
        for (int x = 0; x < width; ++x)
            row[x] = x < width / 2 ? 0xFFFF0000u : 0xFF0000FFu;
    }
    return frame;
}

} // namespace

class TestSurfaces : public QObject
{
    Q_OBJECT
private slots:
    void painterDrawsFrameIntoTarget_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::newRow("same size") << QSize(100, 40);
        // Scaled from 53 to 100 pixels the colour edge falls near column 49, between the samples
        // taken at 45 and 55.
        QTest::newRow("odd width scaled up") << QSize(53, 20);
    }

    void painterDrawsFrameIntoTarget()
    {
        QFETCH(QSize, picture);
        QWidget screen;
        screen.resize(300, 200);
        auto *surface = new MVideoC(&screen);
        surface->Size(QPoint(20, 30), QSize(100, 40));
        QCOMPARE(surface->geometry(), QRect(20, 30, 100, 40));
        surface->Show(picture.width(), picture.height());
        screen.show();

        AVFrame *frame = halves(picture.width(), picture.height());
        // Guards the test itself: with no padding at the end of the lines, a surface that ignored
        // the line size would pass too.
        QVERIFY(frame->linesize[0] > picture.width() * 4);
        surface->Paint(frame);
        QCOMPARE(surface->Current(), frame);
        const QImage image = surface->grab().toImage();
        QCOMPARE(image.size(), QSize(100, 40));
        // First, middle and last row. If 100-pixel lines were read 400 bytes apart instead of 448,
        // row 20 would start at pixel 96 of row 17 and column 2 would come out blue.
        for (int y : {0, 20, 39}) {
            QCOMPARE(QColor(image.pixel(2, y)), QColor(Qt::red));
            QCOMPARE(QColor(image.pixel(45, y)), QColor(Qt::red));
            QCOMPARE(QColor(image.pixel(55, y)), QColor(Qt::blue));
            QCOMPARE(QColor(image.pixel(97, y)), QColor(Qt::blue));
        }
    }

    void painterClearsToBlack()
    {
        MVideoC surface(nullptr);
        surface.Size(QPoint(0, 0), QSize(64, 32));
        surface.show();
        // A picture goes in first, so that the null after it has something to clear.
        surface.Paint(halves(64, 32));
        surface.Paint(nullptr);
        QVERIFY(!surface.Current());
        const QImage image = surface.grab().toImage();
        for (int x : {0, 20, 63})
            QCOMPARE(QColor(image.pixel(x, 16)), QColor(Qt::black));
    }

    void showZeroKeepsThePicture()
    {
        MVideoC surface(nullptr);
        surface.Size(QPoint(0, 0), QSize(64, 32));
        surface.Show(64, 32);
        QVERIFY(!surface.isHidden());
        AVFrame *frame = halves(64, 32);
        surface.Paint(frame);

        surface.Show(0, 0);
        QVERIFY(surface.isHidden());
        // The same pointer is still held: hiding neither frees the picture nor replaces it.
        QCOMPARE(surface.Current(), frame);

        surface.Show(640, 360);  // a new video starts from a blank surface
        QVERIFY(!surface.isHidden());
        QVERIFY(!surface.Current());
    }

    void fragmentShaderPrecision_data()
    {
        QTest::addColumn<bool>("es");
        QTest::addColumn<int>("quality");
        QTest::addColumn<QString>("start");
        QTest::newRow("desktop has no precision line") << false << 3 << "varying vec2 tOut;uniform";
        QTest::newRow("ES quality 3 is lowp") << true << 3 << "precision lowp float;varying vec2 tOut;";
        QTest::newRow("ES quality 2 is mediump") << true << 2 << "precision mediump float;varying";
        QTest::newRow("ES quality 1 is highp") << true << 1 << "precision highp float;varying";
    }

    void fragmentShaderPrecision()
    {
        QFETCH(bool, es);
        QFETCH(int, quality);
        QFETCH(QString, start);
        // The text is built without a surface or a GL context, so both the ES and the desktop form
        // can be checked on one machine.
        const QString source = MVideoG::FragmentSource(es, quality);
        QVERIFY2(source.startsWith(start), qPrintable(source));
        // GLSL fills a mat3 column by column: the three 1.2 are the share of luma in red, green
        // and blue, then come the columns of U and V. The tabs are part of the text compared.
        QVERIFY(source.contains("rgb = mat3(1.2,\t\t\t1.2,\t\t\t1.2,0,\t\t\t\t-0.40,\t\t2.00,1.6,\t\t\t-0.80,\t\t0) * yuv;"));
        QVERIFY(source.endsWith("gl_FragColor = vec4(rgb, 1);}"));
    }
};

QTEST_MAIN(TestSurfaces)
#include "tst_surfaces.moc"
