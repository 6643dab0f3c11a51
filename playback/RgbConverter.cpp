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

constexpr int LineAlign = 32;  // bytes; rows start aligned for the converter's vector code

// Full-range ("JPEG") samples, by the frame's tag or by its format.
bool FullRange(const AVFrame *picture)
{
    const auto format = AVPixelFormat(picture->format);
    return picture->color_range == AVCOL_RANGE_JPEG || format == AV_PIX_FMT_YUVJ420P
           || format == AV_PIX_FMT_YUVJ422P || format == AV_PIX_FMT_YUVJ444P;
}

} // namespace

void RgbConverter::ScalerFree::operator()(SwsContext *context) const
{
    sws_freeContext(context);
}

void RgbConverter::PoolFree::operator()(AVBufferPool *buffers) const
{
    av_buffer_pool_uninit(&buffers);
}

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
    // The same size, so the converter takes its direct path: no scaling,
    // only the colour conversion, row by row.
    SwsContext *context = sws_getCachedContext(scaler.release(), width, height, format, width, height,
                                               AV_PIX_FMT_RGB32, SWS_BICUBIC, nullptr, nullptr, nullptr);
    scaler.reset(context);
    const int bytes = av_image_get_buffer_size(AV_PIX_FMT_RGB32, width, height, LineAlign);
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
    av_image_fill_arrays(out->data, out->linesize, out->buf[0]->data, AV_PIX_FMT_RGB32, width, height, LineAlign);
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
