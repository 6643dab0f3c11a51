// orvi: packs lessons into the ".orvi" container and looks inside them
// through the player's own demuxer.
//
// Every failure is one line on stderr and a non-zero status: 1 for a file
// that cannot be read or written, 2 for a wrong command line.

#include "Bench.h"
#include "playback/OrviFormat.h"
#include "playback/OrviWriter.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>
#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
}

namespace {

constexpr int kBadInput = 1;
constexpr int kUsage = 2;
constexpr int kMaxEagain = 8;  // a plain file never asks to retry; bounded in case it does

struct InputFree
{
    void operator()(AVFormatContext *c) const { avformat_close_input(&c); }
};
struct CodecFree
{
    void operator()(AVCodecContext *c) const { avcodec_free_context(&c); }
};
struct PacketFree
{
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};
struct FrameFree
{
    void operator()(AVFrame *f) const { av_frame_free(&f); }
};
struct SwrFree
{
    void operator()(SwrContext *s) const { swr_free(&s); }
};
using InputPtr = std::unique_ptr<AVFormatContext, InputFree>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using SwrPtr = std::unique_ptr<SwrContext, SwrFree>;

// The last error FFmpeg logged: the demuxer says why it refused a file there.
// Decoder threads log too, hence the mutex.
std::mutex logMutex;  // guards lastLog
std::string lastLog;

void LogCapture(void *avcl, int level, const char *fmt, va_list vl)
{
    if (level > AV_LOG_ERROR)
        return;
    char line[1024];
    int prefix = 0;
    av_log_format_line2(avcl, level, fmt, vl, line, sizeof line, &prefix);
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    std::lock_guard<std::mutex> lock(logMutex);
    lastLog = text;
}

void ClearLog()
{
    std::lock_guard<std::mutex> lock(logMutex);
    lastLog.clear();
}

QString ErrorText(int err)
{
    char buf[AV_ERROR_MAX_STRING_SIZE];
    av_make_error_string(buf, sizeof buf, err);
    return QString::fromUtf8(buf);
}

// The logged reason when there is one, else FFmpeg's text for err.
QString Reason(int err)
{
    std::lock_guard<std::mutex> lock(logMutex);
    if (!lastLog.empty())
        return QString::fromStdString(lastLog).simplified();
    return ErrorText(err);
}

int Fail(const QString &file, const QString &text)
{
    fprintf(stderr, "orvi: %s: %s\n", qPrintable(file), qPrintable(text));
    return kBadInput;
}

int Usage(const QString &text)
{
    fprintf(stderr, "orvi: %s\n", qPrintable(text));
    return kUsage;
}

QByteArray FileUrl(const QString &path)
{
    return "file:" + path.toUtf8();
}

// Opens path with the orvi demuxer.
int OpenOrvi(const QString &path, InputPtr *out)
{
    ClearLog();
    AVFormatContext *ctx = nullptr;
    const int r = avformat_open_input(&ctx, FileUrl(path).constData(), OrviFormat::Input(), nullptr);
    if (r < 0)
        return r;
    out->reset(ctx);
    return 0;
}

bool ParseInt(const QString &text, int64_t *value)
{
    bool ok = false;
    *value = text.toLongLong(&ok);
    return ok;
}

QByteArray Extradata(const AVCodecParameters *par)
{
    if (!par->extradata || par->extradata_size <= 0)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char *>(par->extradata), par->extradata_size);
}

// ---- pack ----

struct Pending
{
    int64_t ts;  // decoding time in the stream's time base
    bool known;  // false: the source gave no decoding time; ts is the presentation time until resolved
    int kind;
    uint8_t prefix;
    QByteArray payload;
};

// Writes source packets in the container's order: each video packet goes
// before the first audio packet whose time is not earlier than its decoding
// time. Packets wait here only until that order is known, so the queues stay
// as short as the source's interleaving.
//
// Matroska stores presentation times only; FFmpeg derives decoding times
// once it has seen enough of the reordering, so the first pictures of a
// stream with B-frames come without one. Their decoding time is at most that
// of the next picture that has one (and at most their own presentation
// time), so they wait for it and take it.
class Interleaver
{
public:
    Interleaver(OrviWriter *writer, AVRational audioBase, AVRational videoBase, bool hasVideo)
        : writer(writer), audioBase(audioBase), videoBase(videoBase), hasVideo(hasVideo)
    {
    }

    bool Push(bool isAudio, Pending p)
    {
        if (!isAudio && p.known) {
            for (auto it = video.rbegin(); it != video.rend() && !it->known; ++it) {
                it->ts = std::min(it->ts, p.ts);
                it->known = true;
            }
        }
        (isAudio ? audio : video).push_back(std::move(p));
        return Drain(false);
    }

    bool Finish()
    {
        for (Pending &p : video)
            p.known = true;
        return Drain(true);
    }

private:
    bool Emit(std::deque<Pending> *queue)
    {
        Pending &p = queue->front();
        const bool ok = writer->Add(p.kind, p.prefix, p.payload);
        queue->pop_front();
        return ok;
    }

    bool Drain(bool all)
    {
        while (!audio.empty() && !video.empty() && video.front().known) {
            const bool videoFirst = av_compare_ts(video.front().ts, videoBase, audio.front().ts, audioBase) <= 0;
            if (!Emit(videoFirst ? &video : &audio))
                return false;
        }
        if (all || !hasVideo) {
            while (!audio.empty())
                if (!Emit(&audio))
                    return false;
        }
        if (all) {
            while (!video.empty())
                if (!Emit(&video))
                    return false;
        }
        return true;
    }

    OrviWriter *writer;
    AVRational audioBase;
    AVRational videoBase;
    bool hasVideo;
    std::deque<Pending> audio;
    std::deque<Pending> video;
};

int Pack(const QStringList &args)
{
    if (args.size() != 2)
        return Usage("usage: orvi pack SRC DST");
    const QString src = args[0], dst = args[1];

    ClearLog();
    AVFormatContext *raw = nullptr;
    int r = avformat_open_input(&raw, FileUrl(src).constData(), nullptr, nullptr);
    if (r < 0)
        return Fail(src, Reason(r));
    InputPtr in(raw);
    if ((r = avformat_find_stream_info(in.get(), nullptr)) < 0)
        return Fail(src, Reason(r));

    AVStream *audio = nullptr, *video = nullptr;
    for (unsigned i = 0; i < in->nb_streams; ++i) {
        AVStream *st = in->streams[i];
        st->discard = AVDISCARD_ALL;
        const AVMediaType type = st->codecpar->codec_type;
        if (type == AVMEDIA_TYPE_AUDIO) {
            if (audio)
                return Fail(src, "more than one audio stream");
            audio = st;
        } else if (type == AVMEDIA_TYPE_VIDEO && !(st->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            if (video)
                return Fail(src, "more than one video stream");
            video = st;
        }
    }
    if (!audio)
        return Fail(src, "no audio stream");
    if (audio->codecpar->codec_id != AV_CODEC_ID_AAC)
        return Fail(src, QString("the audio is %1, not AAC").arg(avcodec_get_name(audio->codecpar->codec_id)));
    if (video && video->codecpar->codec_id != AV_CODEC_ID_H264)
        return Fail(src, QString("the video is %1, not H.264").arg(avcodec_get_name(video->codecpar->codec_id)));

    const AVCodecParameters *apar = audio->codecpar;
    if (apar->format < 0)
        return Fail(src, "the audio sample format is unknown");
    if (apar->extradata_size <= 0)
        return Fail(src, "the audio has no AAC configuration (ADTS streams are not taken)");
    if (apar->sample_rate <= 0 || apar->sample_rate > 0xffff)
        return Fail(src, QString("sample rate %1 Hz does not fit the 16-bit field").arg(apar->sample_rate));

    OrviWriter writer;
    writer.SetAudio(apar->format, Extradata(apar), apar->ch_layout.nb_channels, apar->sample_rate);
    if (video) {
        const AVCodecParameters *vpar = video->codecpar;
        if (vpar->format < 0)
            return Fail(src, "the video pixel format is unknown");
        // The container carries the decoder configuration record; a stream
        // with in-band parameter sets (Annex B) has none.
        if (vpar->extradata_size < 7 || vpar->extradata[0] != 1)
            return Fail(src, "the video has no H.264 configuration record (avcC)");
        if (vpar->width > 0xffff || vpar->height > 0xffff)
            return Fail(src, "the picture is larger than 65535 pixels");
        writer.SetVideo(vpar->format, Extradata(vpar), vpar->width, vpar->height);
    }
    audio->discard = AVDISCARD_DEFAULT;
    if (video)
        video->discard = AVDISCARD_DEFAULT;

    Interleaver order(&writer, audio->time_base, video ? video->time_base : AVRational{1, 1}, video != nullptr);
    PacketPtr pkt(av_packet_alloc());
    if (!pkt)
        return Fail(src, "out of memory");
    int64_t lastAudio = 0, lastVideo = 0;
    int64_t endUs = 0;  // end of the last packet, for sources without a duration
    for (;;) {
        r = av_read_frame(in.get(), pkt.get());
        if (r == AVERROR_EOF)
            break;
        if (r < 0)
            return Fail(src, Reason(r));
        const bool isAudio = audio->index == pkt->stream_index;
        const bool isVideo = video && video->index == pkt->stream_index;
        if (!isAudio && !isVideo) {
            av_packet_unref(pkt.get());
            continue;
        }
        const AVStream *st = isAudio ? audio : video;
        int64_t &last = isAudio ? lastAudio : lastVideo;
        int64_t ts = isAudio ? pkt->pts : pkt->dts;
        bool known = ts != AV_NOPTS_VALUE;
        if (!known)
            ts = isAudio ? pkt->dts : pkt->pts;
        if (ts == AV_NOPTS_VALUE)
            ts = last;  // untimed: keep it next to its predecessor
        known = known || isAudio;
        last = ts;
        const int64_t pts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : ts;
        endUs = std::max(endUs, av_rescale_q(pts + pkt->duration, st->time_base, AV_TIME_BASE_Q));
        Pending p{ts, known, isAudio ? 0 : (pkt->flags & AV_PKT_FLAG_KEY) ? 2 : 1, uint8_t(pkt->flags & 0xff),
                  QByteArray(reinterpret_cast<const char *>(pkt->data), pkt->size)};
        av_packet_unref(pkt.get());
        if (!order.Push(isAudio, std::move(p)))
            return Fail(src, writer.Error());
    }
    if (!order.Finish())
        return Fail(src, writer.Error());
    if (writer.AudioPackets() == 0)
        return Fail(src, "the audio stream has no packets");

    // Whole seconds, nearest, at least one.
    const int64_t durationUs = in->duration != AV_NOPTS_VALUE && in->duration > 0 ? in->duration : endUs;
    const int64_t seconds = std::max<int64_t>(1, (durationUs + 500000) / 1000000);
    if (seconds > 0xffffffffLL)
        return Fail(src, "the duration does not fit 32 bits");
    writer.SetDuration(uint32_t(seconds));
    if (!writer.Write(dst))
        return Fail(dst, writer.Error());
    return 0;
}

// ---- probe ----

QString Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

int Probe(const QStringList &args)
{
    if (args.isEmpty() || args.size() > 2 || (args.size() == 2 && args[1] != "--index"))
        return Usage("usage: orvi probe FILE [--index]");
    const QString file = args[0];
    InputPtr ctx;
    const int r = OpenOrvi(file, &ctx);
    if (r < 0)
        return Fail(file, Reason(r));
    OrviFormat::Info info;
    OrviFormat::Describe(ctx.get(), &info);

    const AVCodecParameters *apar = ctx->streams[0]->codecpar;
    QString out = QString("{\"has_video\": %1, \"duration\": %2, \"D\": %3, \"F\": %4, \"data_start\": %5, \"entries\": %6")
                      .arg(info.hasVideo ? "true" : "false")
                      .arg(info.duration)
                      .arg(info.D)
                      .arg(info.F)
                      .arg(info.dataStart)
                      .arg(info.entries.size());
    out += QString(", \"audio\": {\"packets\": %1, \"sample_format\": %2, \"channels\": %3, \"sample_rate\": %4, \"extradata\": \"%5\"}")
               .arg(info.audioPackets)
               .arg(apar->format)
               .arg(apar->ch_layout.nb_channels)
               .arg(apar->sample_rate)
               .arg(Hex(Extradata(apar)));
    if (info.hasVideo) {
        const AVCodecParameters *vpar = ctx->streams[1]->codecpar;
        out += QString(", \"video\": {\"packets\": %1, \"pixel_format\": %2, \"width\": %3, \"height\": %4, \"extradata\": \"%5\"}")
                   .arg(info.videoPackets)
                   .arg(vpar->format)
                   .arg(vpar->width)
                   .arg(vpar->height)
                   .arg(Hex(Extradata(vpar)));
    } else {
        out += ", \"video\": null";
    }
    if (args.size() == 2) {
        out += ", \"index\": [";
        for (size_t i = 0; i < info.entries.size(); ++i) {
            const OrviFormat::Entry &e = info.entries[i];
            out += QString("%1{\"kind\": \"%2\", \"type\": %3, \"size\": %4, \"pos\": %5, \"ts\": %6}")
                       .arg(i ? ", " : "")
                       .arg(e.audio ? "a" : "v")
                       .arg(e.type)
                       .arg(e.size)
                       .arg(e.position)
                       .arg(e.timestamp);
        }
        out += "]";
    }
    out += "}\n";
    fputs(out.toUtf8().constData(), stdout);
    return 0;
}

// ---- seek ----

int Seek(const QStringList &args)
{
    int64_t ts = 0, mode = 0, cursor = 0;
    if (args.size() != 4 || !ParseInt(args[1], &ts) || !ParseInt(args[2], &mode) || !ParseInt(args[3], &cursor))
        return Usage("usage: orvi seek FILE TIMESTAMP_US MODE CURSOR");
    if (mode < 0 || mode > 0xff || (mode & AVSEEK_FLAG_BYTE))
        return Usage("MODE is a seek-flags value without the byte flag (0, 1, 4 or 16)");
    const QString file = args[0];
    InputPtr ctx;
    int r = OpenOrvi(file, &ctx);
    if (r < 0)
        return Fail(file, Reason(r));
    OrviFormat::Info info;
    OrviFormat::Describe(ctx.get(), &info);
    if (cursor < 0 || cursor > int64_t(info.entries.size()))
        return Usage(QString("CURSOR must be 0 to %1").arg(info.entries.size()));
    OrviFormat::SetCursor(ctx.get(), cursor);
    // As the player does: the video stream when there is one.
    r = av_seek_frame(ctx.get(), info.hasVideo ? 1 : 0, ts, int(mode));
    if (r < 0)
        return Fail(file, Reason(r));
    printf("%lld\n", static_cast<long long>(OrviFormat::Cursor(ctx.get())));
    return 0;
}

// ---- read ----

QString Md5(const uint8_t *data, int size)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(QByteArray::fromRawData(reinterpret_cast<const char *>(data), size),
                                 QCryptographicHash::Md5)
            .toHex());
}

// av_read_frame with a bounded retry on EAGAIN. At the end of the packets
// returns AVERROR_EOF; when the file ended before its index did, an error.
int NextPacket(AVFormatContext *ctx, AVPacket *pkt, QString *why)
{
    for (int tries = 0;; ++tries) {
        const int r = av_read_frame(ctx, pkt);
        if (r == AVERROR(EAGAIN) && tries < kMaxEagain)
            continue;
        if (r == AVERROR_EOF) {
            OrviFormat::Info info;
            OrviFormat::Describe(ctx, &info);
            const int64_t cursor = OrviFormat::Cursor(ctx);
            if (cursor < int64_t(info.entries.size())) {
                *why = QString("the file ends inside packet %1 of %2").arg(cursor).arg(info.entries.size());
                return AVERROR_INVALIDDATA;
            }
        } else if (r < 0) {
            *why = r == AVERROR(EAGAIN) ? QString("packet %1 cannot be read").arg(OrviFormat::Cursor(ctx)) : Reason(r);
        }
        return r;
    }
}

int Read(const QStringList &args)
{
    if (args.isEmpty())
        return Usage("usage: orvi read FILE [--from CURSOR] [--count K]");
    int64_t from = -1, count = -1;
    for (int i = 1; i < args.size(); i += 2) {
        int64_t *target = args[i] == "--from" ? &from : args[i] == "--count" ? &count : nullptr;
        if (!target || i + 1 >= args.size() || !ParseInt(args[i + 1], target) || *target < 0)
            return Usage("usage: orvi read FILE [--from CURSOR] [--count K]");
    }
    const QString file = args[0];
    InputPtr ctx;
    int r = OpenOrvi(file, &ctx);
    if (r < 0)
        return Fail(file, Reason(r));
    if (from >= 0)
        OrviFormat::SetCursor(ctx.get(), from);
    PacketPtr pkt(av_packet_alloc());
    if (!pkt)
        return Fail(file, "out of memory");
    for (int64_t n = 0; count < 0 || n < count; ++n) {
        QString why;
        r = NextPacket(ctx.get(), pkt.get(), &why);
        if (r == AVERROR_EOF)
            break;
        if (r < 0)
            return Fail(file, why);
        printf("%d,%lld,%d,%d,%s\n", pkt->stream_index, static_cast<long long>(pkt->pts), pkt->flags, pkt->size,
               qPrintable(Md5(pkt->data, pkt->size)));
        av_packet_unref(pkt.get());
    }
    return 0;
}

// ---- framemd5 ----

class FrameHasher
{
public:
    // A video frame as its planes packed without padding; an audio frame as
    // packed 32-bit float samples.
    bool Hash(const AVFrame *frame, bool isAudio, QString *md5)
    {
        if (!isAudio) {
            const auto fmt = AVPixelFormat(frame->format);
            const int size = av_image_get_buffer_size(fmt, frame->width, frame->height, 1);
            if (size < 0)
                return false;
            buffer.resize(size);
            if (av_image_copy_to_buffer(reinterpret_cast<uint8_t *>(buffer.data()), size, frame->data,
                                        frame->linesize, fmt, frame->width, frame->height, 1) < 0)
                return false;
            *md5 = Md5(reinterpret_cast<const uint8_t *>(buffer.constData()), size);
            return true;
        }
        if (!swr || frame->format != swrFormat || frame->sample_rate != swrRate ||
            av_channel_layout_compare(&frame->ch_layout, &swrLayout) != 0) {
            SwrContext *s = nullptr;
            // The 5.1 prototype takes the layouts non-const; they are only read.
            AVChannelLayout *layout = const_cast<AVChannelLayout *>(&frame->ch_layout);
            if (swr_alloc_set_opts2(&s, layout, AV_SAMPLE_FMT_FLT, frame->sample_rate, layout,
                                    AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr) < 0)
                return false;
            swr.reset(s);
            if (swr_init(s) < 0)
                return false;
            swrFormat = frame->format;
            swrRate = frame->sample_rate;
            av_channel_layout_uninit(&swrLayout);
            av_channel_layout_copy(&swrLayout, &frame->ch_layout);
        }
        const int channels = frame->ch_layout.nb_channels;
        buffer.resize(frame->nb_samples * channels * int(sizeof(float)));
        uint8_t *out[1] = {reinterpret_cast<uint8_t *>(buffer.data())};
        const int got = swr_convert(swr.get(), out, frame->nb_samples,
                                    const_cast<const uint8_t **>(frame->extended_data), frame->nb_samples);
        if (got < 0)
            return false;
        *md5 = Md5(out[0], got * channels * int(sizeof(float)));
        return true;
    }

    ~FrameHasher() { av_channel_layout_uninit(&swrLayout); }

private:
    QByteArray buffer;
    SwrPtr swr;
    int swrFormat = -1;
    int swrRate = 0;
    AVChannelLayout swrLayout{};
};

int FrameMd5(const QStringList &args)
{
    if (args.size() != 1)
        return Usage("usage: orvi framemd5 FILE");
    const QString file = args[0];
    InputPtr ctx;
    int r = OpenOrvi(file, &ctx);
    if (r < 0)
        return Fail(file, Reason(r));

    std::vector<CodecPtr> decoders;
    for (unsigned i = 0; i < ctx->nb_streams; ++i) {
        const AVCodecParameters *par = ctx->streams[i]->codecpar;
        const AVCodec *codec = avcodec_find_decoder(par->codec_id);
        CodecPtr dec(codec ? avcodec_alloc_context3(codec) : nullptr);
        if (!dec)
            return Fail(file, QString("no decoder for %1").arg(avcodec_get_name(par->codec_id)));
        ClearLog();
        if ((r = avcodec_parameters_to_context(dec.get(), par)) < 0 ||
            (r = avcodec_open2(dec.get(), codec, nullptr)) < 0)
            return Fail(file, QString("cannot open the %1 decoder: %2").arg(avcodec_get_name(par->codec_id), Reason(r)));
        decoders.push_back(std::move(dec));
    }

    PacketPtr pkt(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    if (!pkt || !frame)
        return Fail(file, "out of memory");
    FrameHasher hasher;
    // Frames come out in decoding order; a packet the decoder refuses is
    // skipped, as the ffmpeg tool does.
    auto drain = [&](int index) {
        AVCodecContext *dec = decoders[index].get();
        while (avcodec_receive_frame(dec, frame.get()) >= 0) {
            QString md5;
            if (!hasher.Hash(frame.get(), index == 0, &md5)) {
                av_frame_unref(frame.get());
                return false;
            }
            printf("%d,%s\n", index, qPrintable(md5));
            av_frame_unref(frame.get());
        }
        return true;
    };
    for (;;) {
        QString why;
        r = NextPacket(ctx.get(), pkt.get(), &why);
        if (r == AVERROR_EOF)
            break;
        if (r < 0)
            return Fail(file, why);
        const int index = pkt->stream_index;
        if (index >= 0 && index < int(decoders.size())) {
            avcodec_send_packet(decoders[index].get(), pkt.get());
            if (!drain(index))
                return Fail(file, QString("cannot convert a decoded frame of stream %1").arg(index));
        }
        av_packet_unref(pkt.get());
    }
    for (int index = 0; index < int(decoders.size()); ++index) {
        avcodec_send_packet(decoders[index].get(), nullptr);
        if (!drain(index))
            return Fail(file, QString("cannot convert a decoded frame of stream %1").arg(index));
    }
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    av_log_set_callback(LogCapture);
    const QString usage = "usage: orvi pack|probe|seek|read|framemd5|bench ...";
    if (args.isEmpty())
        return Usage(usage);
    const QString command = args.takeFirst();
    if (command == "pack")
        return Pack(args);
    if (command == "probe")
        return Probe(args);
    if (command == "seek")
        return Seek(args);
    if (command == "read")
        return Read(args);
    if (command == "framemd5")
        return FrameMd5(args);
    if (command == "bench")
        return OrviBench(args);
    return Usage(usage);
}
