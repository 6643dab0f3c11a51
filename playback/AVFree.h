#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

struct AVCodecContext;
struct AVFilterGraph;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVPacket;
struct AVBufferPool;
struct AVAudioFifo;
struct AVBSFContext;
struct SwrContext;
struct SwsContext;

// Deleter for std::unique_ptr holders of FFmpeg objects.
struct AVFree
{
    void operator()(AVFormatContext *format) const;  // avformat_close_input
    void operator()(AVCodecContext *codec) const;
    void operator()(AVFilterGraph *graph) const;
    void operator()(AVPacket *packet) const;
    void operator()(AVFrame *frame) const;
    void operator()(AVIOContext *io) const;  // a custom context: frees its buffer too
    void operator()(SwsContext *scaler) const;
    void operator()(AVBufferPool *pool) const;  // buffers in use live on until freed
    void operator()(AVAudioFifo *fifo) const;
    void operator()(AVBSFContext *filter) const;
    void operator()(SwrContext *resampler) const;
};

// FFmpeg's text for an error code.
QString AVErrorText(int err);
// A copy of FFmpeg-owned bytes (empty for none).
QByteArray AVBytes(const uint8_t *data, int size);
