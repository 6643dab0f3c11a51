/*
 * Frees FFmpeg objects held by std::unique_ptr, each with the release call its type needs, and
 * copies FFmpeg's error text and bytes into Qt values.
 */
#include "AVFree.h"

#include <cstdint>
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/bsf.h>
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/frame.h>
#include <libavutil/buffer.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

void AVFree::operator()(AVFormatContext *format) const
{
    // FFmpeg takes the pointer's address so that it can clear it; here that clears only the
    // parameter, not the holder's own copy.
    avformat_close_input(&format);
}

void AVFree::operator()(AVCodecContext *codec) const
{
    avcodec_free_context(&codec);
}

void AVFree::operator()(AVFilterGraph *graph) const
{
    avfilter_graph_free(&graph);
}

void AVFree::operator()(AVPacket *packet) const
{
    av_packet_free(&packet);
}

void AVFree::operator()(AVFrame *frame) const
{
    av_frame_free(&frame);
}

void AVFree::operator()(AVIOContext *io) const
{
    // The context does not free its buffer, and FFmpeg may have replaced the one given at
    // allocation, so the current io->buffer goes first, while io is still valid.
    if (io)
        av_freep(&io->buffer);
    avio_context_free(&io);
}

void AVFree::operator()(SwsContext *scaler) const
{
    sws_freeContext(scaler);
}

void AVFree::operator()(AVBufferPool *pool) const
{
    av_buffer_pool_uninit(&pool);
}

void AVFree::operator()(AVAudioFifo *fifo) const
{
    av_audio_fifo_free(fifo);
}

void AVFree::operator()(AVBSFContext *filter) const
{
    av_bsf_free(&filter);
}

void AVFree::operator()(SwrContext *resampler) const
{
    swr_free(&resampler);
}

QString AVErrorText(int err)
{
    char buf[AV_ERROR_MAX_STRING_SIZE];
    av_make_error_string(buf, sizeof buf, err);
    return QString::fromUtf8(buf);
}

QByteArray AVBytes(const uint8_t *data, int size)
{
    return data && size > 0 ? QByteArray(reinterpret_cast<const char *>(data), size) : QByteArray();
}
