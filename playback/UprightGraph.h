#pragma once

#include "playback/AVFree.h"

#include <QString>

#include <functional>
#include <memory>

extern "C" {
#include <libavutil/rational.h>
}

struct AVFilterContext;
struct AVFrame;
struct AVStream;

// A video filter graph that turns decoded pictures upright (the stream's
// display matrix), gives them square pixels and then runs a tail chain of the
// caller's (size and pixel format of what comes out). Built at the first
// picture and again when the pictures' size or format change, so the decoder
// may say late what it delivers.
class UprightGraph
{
public:
    // Clockwise degrees the stored picture must turn to stand upright: 0, 90,
    // 180 or 270 (the nearest of them).
    static int Rotation(const AVStream *stream);

    UprightGraph(const AVStream *stream, const QString &tail, int threads);

    // Filters one decoded picture (nullptr flushes); take receives every
    // picture that comes out and returns false to stop. False with *error.
    bool Filter(const AVFrame *frame, const std::function<bool(AVFrame *)> &take, QString *error);

private:
    bool Build(const AVFrame *frame, QString *error);

    const AVStream *stream;
    QString tail;
    int threads;
    int rotation;
    std::unique_ptr<AVFilterGraph, AVFree> graph;
    AVFilterContext *source = nullptr;
    AVFilterContext *sink = nullptr;
    int width = 0, height = 0, format = -1;  // of the pictures the graph was built for
    std::unique_ptr<AVFrame, AVFree> out;
};
