/*
 * Feeds decoded pictures through a libavfilter graph that squares their pixels, turns them upright
 * and applies the caller's tail. Filter is the way in: it has Build make a graph for the first
 * picture and again when size or format changes, pushes the picture in, then hands over whatever
 * the sink has ready. A null picture drains the graph and drops it, so a later picture starts a
 * new one.
 */
#include "playback/UprightGraph.h"

#include <QStringList>

#include <cmath>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/frame.h>
}

int UprightGraph::Rotation(const AVStream *stream)
{
    const auto *matrix = reinterpret_cast<const int32_t *>(
        av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr));
    if (!matrix)
        return 0;
    // The matrix turns counter-clockwise; the picture must turn back.
    const double degrees = -av_display_rotation_get(matrix);
    // A matrix that cannot be inverted gives NaN, which has no nearest quarter turn.
    if (std::isnan(degrees))
        return 0;
    const int quarter = int(std::lround(degrees / 90.0));
    // C++ keeps the sign in %, so 4 is added to bring the result into 0 to 3: -90 degrees is
    // quarter -1, then 3, then 270.
    return ((quarter % 4) + 4) % 4 * 90;
}

// stream is kept as a bare pointer and read again in Build, so it must outlive this object. A
// failed allocation of out shows up in Build.
UprightGraph::UprightGraph(const AVStream *stream, const QString &tail, int threads)
    : stream(stream), tail(tail), threads(threads), rotation(Rotation(stream)), out(av_frame_alloc())
{
}

bool UprightGraph::Build(const AVFrame *frame, QString *error)
{
    // The old graph goes with its filters; source and sink point into the graph and are not freed
    // on their own.
    graph.reset(avfilter_graph_alloc());
    if (!graph || !out) {
        *error = "out of memory";
        return false;
    }
    graph->nb_threads = threads;
    // The picture's own aspect wins, then the stream's, then square: an unknown ratio is 0/1 and
    // would make the scale below meaningless.
    AVRational sar = frame->sample_aspect_ratio;
    if (sar.num <= 0 || sar.den <= 0)
        sar = stream->codecpar->sample_aspect_ratio;
    if (sar.num <= 0 || sar.den <= 0)
        sar = AVRational{1, 1};
    const QString args = QString("video_size=%1x%2:pix_fmt=%3:time_base=%4/%5:pixel_aspect=%6/%7")
                             .arg(frame->width)
                             .arg(frame->height)
                             .arg(frame->format)
                             .arg(stream->time_base.num)
                             .arg(stream->time_base.den)
                             .arg(sar.num)
                             .arg(sar.den);
    int r = avfilter_graph_create_filter(&source, avfilter_get_by_name("buffer"), "in", args.toUtf8().constData(),
                                         nullptr, graph.get());
    if (r >= 0)
        r = avfilter_graph_create_filter(&sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                         graph.get());
    if (r < 0) {
        *error = "cannot make the picture filters: " + AVErrorText(r);
        return false;
    }
    QStringList chain;
    // Width is stretched before the turn, while it is still the stored width: 720x576 at 16/15
    // becomes 768x576.
    if (av_cmp_q(sar, AVRational{1, 1}) != 0)
        chain << "scale=iw*sar:ih" << "setsar=1";
    if (rotation == 90)
        chain << "transpose=clock";
    else if (rotation == 180)
        chain << "hflip" << "vflip";
    else if (rotation == 270)
        chain << "transpose=cclock";
    chain << tail;
    // The names look crossed because they are seen from the chain: outputs is the open end of
    // source, which feeds the chain's input "in", and inputs is the sink that takes its "out".
    AVFilterInOut *outputs = avfilter_inout_alloc();
    AVFilterInOut *inputs = avfilter_inout_alloc();
    if (!outputs || !inputs) {
        avfilter_inout_free(&outputs);
        avfilter_inout_free(&inputs);
        *error = "out of memory";
        return false;
    }
    outputs->name = av_strdup("in");
    outputs->filter_ctx = source;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = sink;
    r = avfilter_graph_parse_ptr(graph.get(), chain.join(',').toUtf8().constData(), &inputs, &outputs, nullptr);
    avfilter_inout_free(&outputs);
    avfilter_inout_free(&inputs);
    if (r >= 0)
        r = avfilter_graph_config(graph.get(), nullptr);
    if (r < 0) {
        *error = "cannot make the picture filters: " + AVErrorText(r);
        return false;
    }
    width = frame->width;
    height = frame->height;
    format = frame->format;
    return true;
}

bool UprightGraph::Filter(const AVFrame *frame, const std::function<bool(AVFrame *)> &take, QString *error)
{
    if (frame && (!graph || frame->width != width || frame->height != height || frame->format != format)) {
        // What waits in the old graph comes out before the new one starts.
        if (graph && !Filter(nullptr, take, error))
            return false;
        if (!Build(frame, error))
            return false;
    }
    if (!graph)
        return true;  // flushed before any picture
    // KEEP_REF leaves the caller's reference alone, which is why the const_cast does no harm. A
    // null frame marks the end of the stream.
    int r = av_buffersrc_add_frame_flags(source, const_cast<AVFrame *>(frame), AV_BUFFERSRC_FLAG_KEEP_REF);
    if (r < 0) {
        *error = "cannot filter a picture: " + AVErrorText(r);
        return false;
    }
    // One picture in may give none or several out; EAGAIN means the graph wants more input.
    for (;;) {
        r = av_buffersink_get_frame(sink, out.get());
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
            break;
        if (r < 0) {
            *error = "cannot filter a picture: " + AVErrorText(r);
            return false;
        }
        const bool go = take(out.get());
        // out is reused for the next picture, so take must keep its own reference to anything it
        // needs later.
        av_frame_unref(out.get());
        if (!go)
            return false;
    }
    // A graph that has seen the end accepts no more pictures.
    if (!frame)
        graph.reset();
    return true;
}
