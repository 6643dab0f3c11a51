#include "RgbConverter.h"

extern "C" {
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>

namespace {

constexpr int LineAlign = 64;  // bytes; rows start aligned for the converter's vector code
// The converter's vector code writes whole groups of up to 16 pixels, past
// the last column of a row: rows hold the width rounded up to that, and one
// spare row follows the last, so no write leaves the buffer.
constexpr int GroupPixels = 16;
constexpr int SpareRows = 1;

// Full-range ("JPEG") samples, by the frame's tag or by its format.
bool FullRange(const AVFrame *picture)
{
    const auto format = AVPixelFormat(picture->format);
    return picture->color_range == AVCOL_RANGE_JPEG || format == AV_PIX_FMT_YUVJ420P
           || format == AV_PIX_FMT_YUVJ422P || format == AV_PIX_FMT_YUVJ444P;
}

// The rows of a 4:2:0 picture hold columns samples and what the vector code
// reads past them (it works in groups of eight).
bool Padded(const AVFrame *picture, int columns)
{
    const auto format = AVPixelFormat(picture->format);
    const int groups = (columns + 7) & ~7;
    return (format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P) && picture->linesize[0] >= groups
           && picture->linesize[1] >= groups / 2 && picture->linesize[2] >= groups / 2;
}

} // namespace

RgbConverter::RgbConverter() = default;

RgbConverter::~RgbConverter() = default;

void RgbConverter::Reset()
{
    scaler.reset();
    pool.reset();
    poolBytes = 0;
}

AVFrame *RgbConverter::Convert(AVFrame *picture)
{
    if (!picture || picture->format == AV_PIX_FMT_RGB32)
        return picture;
    const int width = picture->width;
    const int height = picture->height;
    const auto format = AVPixelFormat(picture->format);
    // An odd width misses the converter's vector code (three times slower,
    // and a letterboxed picture is often odd): one more column is converted,
    // from the padding of the picture's rows into the padding of the RGB
    // rows (they are rounded up to whole groups), and never shown.
    const int columns = (width & 1) && Padded(picture, width + 1) ? width + 1 : width;
    // The same size, so the converter takes its direct path: no scaling,
    // only the colour conversion, row by row.
    SwsContext *context = sws_getCachedContext(scaler.release(), columns, height, format, columns, height,
                                               AV_PIX_FMT_RGB32, SWS_BICUBIC, nullptr, nullptr, nullptr);
    scaler.reset(context);
    const int rowPixels = (width + GroupPixels - 1) / GroupPixels * GroupPixels;
    const int bytes = av_image_get_buffer_size(AV_PIX_FMT_RGB32, rowPixels, height + SpareRows, LineAlign);
    if (context && bytes > 0 && bytes != poolBytes) {
        // A new size: buffers of the old one go back to the old pool, which
        // frees them as they come.
        pool.reset(av_buffer_pool_init(size_t(bytes), av_buffer_alloc));
        poolBytes = pool ? bytes : 0;
    }
    AVFrame *out = context && pool ? av_frame_alloc() : nullptr;
    if (out)
        out->buf[0] = av_buffer_pool_get(pool.get());
    if (!out || !out->buf[0]) {
        av_frame_free(&out);
        av_frame_free(&picture);
        return nullptr;
    }
    av_image_fill_arrays(out->data, out->linesize, out->buf[0]->data, AV_PIX_FMT_RGB32, rowPixels, height, LineAlign);
    out->format = AV_PIX_FMT_RGB32;
    out->width = width;
    out->height = height;
    av_frame_copy_props(out, picture);

    // The colours as the scale filter reads them: the matrix the picture
    // names (BT.601 when it names none) and its range.
    int *inverse = nullptr;
    int *table = nullptr;
    int sourceFull = 0;
    int targetFull = 0;
    int brightness = 0;
    int contrast = 0;
    int saturation = 0;
    sws_getColorspaceDetails(context, &inverse, &sourceFull, &table, &targetFull, &brightness, &contrast,
                             &saturation);
    const int *wanted = sws_getCoefficients(picture->colorspace);
    const int full = FullRange(picture) ? 1 : 0;
    if (!std::equal(wanted, wanted + 4, inverse) || full != sourceFull)
        sws_setColorspaceDetails(context, wanted, full, table, targetFull, brightness, contrast, saturation);

    const int rows = sws_scale(context, picture->data, picture->linesize, 0, height, out->data, out->linesize);
    av_frame_free(&picture);
    if (rows != height)
        av_frame_free(&out);
    return out;
}
