// Pictures waiting as YUV become the painter's RGB32 pictures: the colours
// as the scale filter reads them (limited and full range, the matrix the
// picture names), every size (odd widths too), and buffers that outlive a
// change of size.
#include "playback/RgbConverter.h"

#include <QColor>
#include <QtTest>

#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

namespace {

// A picture of one colour given as Y, Cb and Cr samples.
AVFrame *Plain(AVPixelFormat format, int width, int height, int y, int cb, int cr,
               AVColorRange range = AVCOL_RANGE_UNSPECIFIED, AVColorSpace space = AVCOL_SPC_UNSPECIFIED)
{
    AVFrame *frame = av_frame_alloc();
    frame->format = format;
    frame->width = width;
    frame->height = height;
    frame->color_range = range;
    frame->colorspace = space;
    frame->pts = 1234;
    if (av_frame_get_buffer(frame, 0) < 0) {
        av_frame_free(&frame);
        return nullptr;
    }
    const int chromaWidth = (width + 1) / 2;
    for (int row = 0; row < height; ++row)
        memset(frame->data[0] + row * frame->linesize[0], y, size_t(width));
    for (int row = 0; row < (height + 1) / 2; ++row) {
        memset(frame->data[1] + row * frame->linesize[1], cb, size_t(chromaWidth));
        memset(frame->data[2] + row * frame->linesize[2], cr, size_t(chromaWidth));
    }
    return frame;
}

QColor Pixel(const AVFrame *rgb, int x, int y)
{
    const auto *row = reinterpret_cast<const quint32 *>(rgb->data[0] + y * rgb->linesize[0]);
    return QColor::fromRgb(row[x]);
}

bool Near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) <= 3 && qAbs(a.green() - b.green()) <= 3 && qAbs(a.blue() - b.blue()) <= 3;
}

struct FrameFree
{
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;

} // namespace

class tst_rgbconverter : public QObject
{
    Q_OBJECT

private slots:
    void colours_data();
    void colours();
    void everySizeAndBuffersOutliveTheConverter();
};

void tst_rgbconverter::colours_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("range");
    QTest::addColumn<int>("space");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("cb");
    QTest::addColumn<int>("cr");
    QTest::addColumn<QColor>("expected");
    // BT.601 samples of limited range: black at 16, white at 235.
    QTest::newRow("limited black") << int(AV_PIX_FMT_YUV420P) << int(AVCOL_RANGE_UNSPECIFIED)
                                   << int(AVCOL_SPC_UNSPECIFIED) << 16 << 128 << 128 << QColor(0, 0, 0);
    QTest::newRow("limited white") << int(AV_PIX_FMT_YUV420P) << int(AVCOL_RANGE_MPEG) << int(AVCOL_SPC_UNSPECIFIED)
                                   << 235 << 128 << 128 << QColor(255, 255, 255);
    QTest::newRow("limited red, BT.601") << int(AV_PIX_FMT_YUV420P) << int(AVCOL_RANGE_MPEG) << int(AVCOL_SPC_BT470BG)
                                         << 81 << 90 << 240 << QColor(255, 0, 0);
    // HD pictures name their own matrix: red has other samples there.
    QTest::newRow("limited red, BT.709") << int(AV_PIX_FMT_YUV420P) << int(AVCOL_RANGE_MPEG) << int(AVCOL_SPC_BT709)
                                         << 63 << 102 << 240 << QColor(255, 0, 0);
    // Full range: by the format, or by the tag on an ordinary format.
    // (Read as limited range these greys would come out 51 and 214.)
    QTest::newRow("full dark grey, yuvj") << int(AV_PIX_FMT_YUVJ420P) << int(AVCOL_RANGE_JPEG)
                                          << int(AVCOL_SPC_UNSPECIFIED) << 60 << 128 << 128 << QColor(60, 60, 60);
    QTest::newRow("full light grey, tagged") << int(AV_PIX_FMT_YUV420P) << int(AVCOL_RANGE_JPEG)
                                             << int(AVCOL_SPC_UNSPECIFIED) << 200 << 128 << 128 << QColor(200, 200, 200);
    QTest::newRow("full red, yuvj") << int(AV_PIX_FMT_YUVJ420P) << int(AVCOL_RANGE_JPEG) << int(AVCOL_SPC_BT470BG)
                                    << 76 << 85 << 255 << QColor(255, 0, 0);
}

void tst_rgbconverter::colours()
{
    QFETCH(int, format);
    QFETCH(int, range);
    QFETCH(int, space);
    QFETCH(int, y);
    QFETCH(int, cb);
    QFETCH(int, cr);
    QFETCH(QColor, expected);
    RgbConverter converter;
    // One converter sees pictures of several kinds in turn: a change of
    // matrix or range from one picture to the next is taken up.
    for (int pass = 0; pass < 2; ++pass) {
        AVFrame *picture = Plain(AVPixelFormat(format), 64, 36, y, cb, cr, AVColorRange(range), AVColorSpace(space));
        QVERIFY(picture);
        FramePtr rgb(converter.Convert(picture));
        QVERIFY(rgb);
        QCOMPARE(rgb->format, int(AV_PIX_FMT_RGB32));
        QCOMPARE(rgb->width, 64);
        QCOMPARE(rgb->height, 36);
        QCOMPARE(rgb->pts, 1234);
        const QColor seen = Pixel(rgb.get(), 10, 10);
        QVERIFY2(Near(seen, expected), qPrintable(seen.name()));
        FramePtr other(converter.Convert(Plain(AV_PIX_FMT_YUV420P, 64, 36, 16, 128, 128)));
        QVERIFY(other);
        QVERIFY(Near(Pixel(other.get(), 10, 10), QColor(0, 0, 0)));
    }
}

void tst_rgbconverter::everySizeAndBuffersOutliveTheConverter()
{
    auto converter = std::make_unique<RgbConverter>();
    // A letterboxed window is often an odd number of pixels wide: the last
    // column, whose chroma sample is its own, comes out right too.
    FramePtr odd(converter->Convert(Plain(AV_PIX_FMT_YUV420P, 853, 479, 235, 128, 128)));
    QVERIFY(odd);
    QCOMPARE(odd->width, 853);
    QCOMPARE(odd->height, 479);
    QVERIFY(odd->linesize[0] >= 853 * 4);
    QVERIFY(Near(Pixel(odd.get(), 852, 478), QColor(255, 255, 255)));
    // Rows without padding (each plane a buffer of its own) are converted
    // at their own width, with nothing to read past them.
    const int tightWidth = 21;
    const int tightHeight = 9;
    const int chroma = (tightWidth + 1) / 2;
    std::vector<uint8_t> luma(size_t(tightWidth * tightHeight), 235);
    std::vector<uint8_t> blue(size_t(chroma * ((tightHeight + 1) / 2)), 128);
    std::vector<uint8_t> red(blue);
    AVFrame *tight = av_frame_alloc();
    tight->format = AV_PIX_FMT_YUV420P;
    tight->width = tightWidth;
    tight->height = tightHeight;
    tight->data[0] = luma.data();
    tight->data[1] = blue.data();
    tight->data[2] = red.data();
    tight->linesize[0] = tightWidth;
    tight->linesize[1] = tight->linesize[2] = chroma;
    FramePtr fromTight(converter->Convert(tight));
    QVERIFY(fromTight);
    QVERIFY(Near(Pixel(fromTight.get(), tightWidth - 1, tightHeight - 1), QColor(255, 255, 255)));
    // A new size while a picture of the old one is still shown, then the
    // converter's end (the end of a run): both pictures stay whole.
    FramePtr small(converter->Convert(Plain(AV_PIX_FMT_YUV420P, 32, 18, 16, 128, 128)));
    QVERIFY(small);
    converter.reset();
    QVERIFY(Near(Pixel(odd.get(), 400, 200), QColor(255, 255, 255)));
    QVERIFY(Near(Pixel(small.get(), 31, 17), QColor(0, 0, 0)));
    // Already RGB: handed back as it is.
    RgbConverter again;
    AVFrame *rgb = odd.release();
    QCOMPARE(again.Convert(rgb), rgb);
    av_frame_free(&rgb);
}

QTEST_GUILESS_MAIN(tst_rgbconverter)
#include "tst_rgbconverter.moc"
