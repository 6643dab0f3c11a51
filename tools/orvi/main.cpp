// orvi: packs lessons into the ".orvi" container (copying H.264 and AAC,
// or with --convert from any source) and looks inside them through the
// player's own demuxer.
//
// Every failure is one line on stderr and a non-zero status: 1 for a file
// that cannot be read or written, 2 for a wrong command line.

#include "Bench.h"
#include "playback/LessonPacker.h"
#include "playback/AVFree.h"
#include "playback/OrviFormat.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cstdint>
#include <cstdio>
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

using InputPtr = std::unique_ptr<AVFormatContext, AVFree>;
using CodecPtr = std::unique_ptr<AVCodecContext, AVFree>;
using PacketPtr = std::unique_ptr<AVPacket, AVFree>;
using FramePtr = std::unique_ptr<AVFrame, AVFree>;
using SwrPtr = std::unique_ptr<SwrContext, AVFree>;

// The last error FFmpeg logged: the demuxer says why it refused a file there.
// Decoder threads log too, hence the mutex.
std::mutex logMutex;  // guards lastLog
// Holds only the newest error; an empty string means that nothing has been logged since the last
// ClearLog().
std::string lastLog;

// main() installs this in place of FFmpeg's own callback, so FFmpeg prints nothing to stderr
// itself and the one line per failure comes from Fail().
void LogCapture(void *avcl, int level, const char *fmt, va_list vl)
{
    // FFmpeg's level numbers grow as messages get less severe, so this drops warnings, info and
    // debug lines.
    if (level > AV_LOG_ERROR)
        return;
    char line[1024];
    // Zero leaves out the "[name @ address]" prefix, which would otherwise end up in the user's
    // error line.
    int prefix = 0;
    av_log_format_line2(avcl, level, fmt, vl, line, sizeof line, &prefix);
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    // Taken only after the formatting, so decoder threads wait for each other just for the
    // assignment.
    std::lock_guard<std::mutex> lock(logMutex);
    lastLog = text;
}

// Call this before an operation whose failure will go through Reason(); otherwise an older,
// unrelated message could be given as the cause.
void ClearLog()
{
    std::lock_guard<std::mutex> lock(logMutex);
    lastLog.clear();
}

// The logged reason when there is one, else FFmpeg's text for err.
QString Reason(int err)
{
    std::lock_guard<std::mutex> lock(logMutex);
    // simplified() also turns inner line breaks into single spaces, which keeps the report on one
    // line. The text stays stored afterwards.
    if (!lastLog.empty())
        return QString::fromStdString(lastLog).simplified();
    return AVErrorText(err);
}

// Returns the exit status, so that a command can print the failure and leave in one statement:
// return Fail(...).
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
    // With the protocol spelled out, a name containing a colon, such as "a:b.orvi", is not taken
    // for a URL with the protocol "a".
    return "file:" + path.toUtf8();
}

// Opens path with the orvi demuxer.
int OpenOrvi(const QString &path, InputPtr *out)
{
    ClearLog();
    // Must start as null: avformat_open_input then allocates the context, and frees it itself on
    // failure. Ownership therefore passes to *out only on success, and *out is left alone on an
    // error.
    AVFormatContext *ctx = nullptr;
    // Naming the input format skips FFmpeg's probing, so a file of another kind is not opened with
    // some other demuxer.
    const int r = avformat_open_input(&ctx, FileUrl(path).constData(), OrviFormat::Input(), nullptr);
    if (r < 0)
        return r;
    out->reset(ctx);
    return 0;
}

bool ParseInt(const QString &text, int64_t *value)
{
    // On text that is not a number Qt returns 0, and *value is overwritten with it, so callers
    // must look at the result before using the value. Negative numbers are accepted; each caller
    // checks its own range.
    bool ok = false;
    *value = text.toLongLong(&ok);
    return ok;
}

// ---- pack ----

int Pack(QStringList args)
{
    const QString usage = "usage: orvi pack [--convert] [--threads N] SRC DST";
    LessonPacker::Options options;
    options.convert = false;
    // Options are read only up to the first argument without "--", so they have to come before SRC
    // and DST. Anything after that counts as a path, and the size check below refuses extras.
    while (!args.isEmpty() && args.first().startsWith("--")) {
        const QString option = args.takeFirst();
        int64_t threads = 0;
        if (option == "--convert")
            options.convert = true;
        else if (option == "--threads" && !args.isEmpty() && ParseInt(args.takeFirst(), &threads) && threads > 0 &&
                 threads <= 256)
            options.threads = int(threads);
        else
            return Usage(usage);
    }
    if (args.size() != 2)
        return Usage(usage);
    const LessonPacker::Result result = LessonPacker::Pack(args[0], args[1], options);
    // The failure is reported under the SRC path, whatever the packer's error text is about.
    if (!result.ok)
        return Fail(args[0], result.error);
    return 0;
}

// What the packer sees in a source file, as one JSON line.
int ProbeSource(const QStringList &args)
{
    if (args.size() != 1)
        return Usage("usage: orvi probe-source FILE");
    const PackProbe p = LessonPacker::Probe(args[0]);
    QJsonArray chapters;
    for (const PackChapter &c : p.chapters)
        chapters.append(QJsonObject{{"name", c.name}, {"start_ms", c.startMs}});
    const QJsonObject out{{"media", p.media},
                          {"error", p.error},
                          {"has_video", p.hasVideo},
                          {"has_audio", p.hasAudio},
                          {"needs_conversion", p.needsConversion},
                          {"video_codec", p.videoCodec},
                          {"audio_codec", p.audioCodec},
                          {"duration_ms", p.durationMs},
                          {"width", p.width},
                          {"height", p.height},
                          {"rotation", p.rotation},
                          {"title", p.title},
                          {"chapters", chapters},
                          {"cover_art", p.coverArt}};
    // Printed whether or not the file is media: for one that is not, the reason is in "error" and
    // the status is 1.
    fputs(QJsonDocument(out).toJson(QJsonDocument::Compact).constData(), stdout);
    fputs("\n", stdout);
    return p.media ? 0 : kBadInput;
}

// ---- probe ----

QString Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

int Probe(const QStringList &args)
{
    // Two arguments are accepted only when the second is --index, so the later test for
    // args.size() == 2 is enough to know that the index is wanted.
    if (args.isEmpty() || args.size() > 2 || (args.size() == 2 && args[1] != "--index"))
        return Usage("usage: orvi probe FILE [--index]");
    const QString file = args[0];
    InputPtr ctx;
    const int r = OpenOrvi(file, &ctx);
    if (r < 0)
        return Fail(file, Reason(r));
    OrviFormat::Info info;
    OrviFormat::Describe(ctx.get(), &info);

    // The demuxer's stream order is relied on throughout this tool: stream 0 is audio, and stream
    // 1 is video and is touched only when hasVideo is set.
    const AVCodecParameters *apar = ctx->streams[0]->codecpar;
    QString out = QString("{\"has_video\": %1, \"duration\": %2, \"D\": %3, \"F\": %4, \"data_start\": %5, \"entries\": %6")
                      .arg(info.hasVideo ? "true" : "false")
                      .arg(info.duration)
                      .arg(info.D)
                      .arg(info.F)
                      .arg(info.dataStart)
                      .arg(info.entryCount);
    out += QString(", \"audio\": {\"packets\": %1, \"sample_format\": %2, \"channels\": %3, \"sample_rate\": %4, \"extradata\": \"%5\"}")
               .arg(info.audioPackets)
               .arg(apar->format)
               .arg(apar->ch_layout.nb_channels)
               .arg(apar->sample_rate)
               .arg(Hex(AVBytes(apar->extradata, apar->extradata_size)));
    if (info.hasVideo) {
        const AVCodecParameters *vpar = ctx->streams[1]->codecpar;
        out += QString(", \"video\": {\"packets\": %1, \"pixel_format\": %2, \"width\": %3, \"height\": %4, \"extradata\": \"%5\"}")
                   .arg(info.videoPackets)
                   .arg(vpar->format)
                   .arg(vpar->width)
                   .arg(vpar->height)
                   .arg(Hex(AVBytes(vpar->extradata, vpar->extradata_size)));
    } else {
        out += ", \"video\": null";
    }
    if (args.size() == 2) {
        // Written entry by entry: a long index is never held as text.
        out += ", \"index\": [";
        // The head goes out before the entries, through the same stdout buffer as the printf
        // below, so the order holds. Clearing out afterwards leaves it to collect just the closing
        // part; without that the head would be printed twice.
        fputs(out.toUtf8().constData(), stdout);
        out.clear();
        OrviFormat::Entry e;
        // EntryAt() returning false ends the list. The comma goes before each entry except entry
        // 0, so an empty index still gives a valid "[]".
        for (int64_t i = 0; OrviFormat::EntryAt(ctx.get(), i, &e); ++i)
            printf("%s{\"kind\": \"%s\", \"type\": %d, \"size\": %u, \"pos\": %u, \"ts\": %lld}", i ? ", " : "",
                   e.audio ? "a" : "v", int(e.type), unsigned(e.size), unsigned(e.position),
                   static_cast<long long>(e.timestamp));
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
    // The byte flag has the value 2 and is tested as a bit: 3 (2 + 1) is refused, while 5 (4 + 1)
    // passes.
    if (mode < 0 || mode > 0xff || (mode & AVSEEK_FLAG_BYTE))
        return Usage("MODE is a seek-flags value without the byte flag (0, 1, 4 or 16)");
    const QString file = args[0];
    InputPtr ctx;
    int r = OpenOrvi(file, &ctx);
    if (r < 0)
        return Fail(file, Reason(r));
    OrviFormat::Info info;
    OrviFormat::Describe(ctx.get(), &info);
    // Can be checked only now, because the count comes from the opened file. entryCount itself is
    // allowed and means the position after the last packet: with 10 entries, 0 to 10 are accepted.
    if (cursor < 0 || cursor > info.entryCount)
        return Usage(QString("CURSOR must be 0 to %1").arg(info.entryCount));
    // Sets the position the seek starts from, so it has to come before av_seek_frame; the cursor
    // printed at the end is where the seek left it.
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
    // fromRawData does not copy, so data must stay valid until the hash is computed, which is
    // within this statement.
    return QString::fromLatin1(
        QCryptographicHash::hash(QByteArray::fromRawData(reinterpret_cast<const char *>(data), size),
                                 QCryptographicHash::Md5)
            .toHex());
}

// av_read_frame with a bounded retry on EAGAIN. At the end of the packets
// returns AVERROR_EOF; when the file ended before its index did, an error.
int NextPacket(AVFormatContext *ctx, AVPacket *pkt, QString *why)
{
    // On success pkt holds a reference that the caller must release. *why is set for every failure
    // but is left untouched at a regular end of file.
    for (int tries = 0;; ++tries) {
        const int r = av_read_frame(ctx, pkt);
        // Tries 0 to 7 go round again, so av_read_frame is called at most nine times before EAGAIN
        // is handed back as a failure.
        if (r == AVERROR(EAGAIN) && tries < kMaxEagain)
            continue;
        if (r == AVERROR_EOF) {
            OrviFormat::Info info;
            OrviFormat::Describe(ctx, &info);
            const int64_t cursor = OrviFormat::Cursor(ctx);
            // A truncated file also reports EOF, and the cursor tells the two apart: stopping at 7
            // of 10 entries is an error, stopping at 10 is the end. Another code is returned
            // because callers take AVERROR_EOF for success.
            if (cursor < info.entryCount) {
                *why = QString("the file ends inside packet %1 of %2").arg(cursor).arg(info.entryCount);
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
    // -1 stands for "not given". Values from the command line must be 0 or more, so they cannot be
    // mistaken for it.
    int64_t from = -1, count = -1;
    // Walks option and value pairs, hence the step of 2. When an option is repeated, the last
    // value wins.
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
    // Without --count the loop runs until the packets end; --count 0 prints nothing and succeeds.
    for (int64_t n = 0; count < 0 || n < count; ++n) {
        QString why;
        r = NextPacket(ctx.get(), pkt.get(), &why);
        if (r == AVERROR_EOF)
            break;
        if (r < 0)
            return Fail(file, why);
        printf("%d,%lld,%d,%d,%s\n", pkt->stream_index, static_cast<long long>(pkt->pts), pkt->flags, pkt->size,
               qPrintable(Md5(pkt->data, pkt->size)));
        // Releases the payload before the next read fills pkt again. On the early returns
        // PacketPtr does this.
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
            // Alignment 1 means rows without padding. Row padding differs between decoders and
            // machines and would change the hash. An 8-bit 4:2:0 picture of 64 x 48 gives 3072 + 2
            // * 768 = 4608 bytes.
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
        // The resampler is kept from frame to frame and rebuilt only for the first audio frame or
        // when the sample format, rate or channel layout changes.
        if (!swr || frame->format != swrFormat || frame->sample_rate != swrRate ||
            av_channel_layout_compare(&frame->ch_layout, &swrLayout) != 0) {
            SwrContext *s = nullptr;
            // The 5.1 prototype takes the layouts non-const; they are only read.
            AVChannelLayout *layout = const_cast<AVChannelLayout *>(&frame->ch_layout);
            // Input and output share layout and rate; only the sample format changes, to
            // interleaved float. So no samples are added or lost by rate conversion, and planar
            // and packed input hash alike.
            if (swr_alloc_set_opts2(&s, layout, AV_SAMPLE_FMT_FLT, frame->sample_rate, layout,
                                    AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr) < 0)
                return false;
            // Owned before swr_init, so that a failed init does not leak the context.
            swr.reset(s);
            if (swr_init(s) < 0)
                return false;
            // These three describe the input swr was built for and must change together with it,
            // or the test above would keep a resampler that does not fit the frame.
            swrFormat = frame->format;
            swrRate = frame->sample_rate;
            av_channel_layout_uninit(&swrLayout);
            av_channel_layout_copy(&swrLayout, &frame->ch_layout);
        }
        const int channels = frame->ch_layout.nb_channels;
        // nb_samples counts per channel: 1024 stereo samples need 1024 * 2 * 4 = 8192 bytes.
        buffer.resize(frame->nb_samples * channels * int(sizeof(float)));
        uint8_t *out[1] = {reinterpret_cast<uint8_t *>(buffer.data())};
        // extended_data rather than data, because planar audio with more than eight channels has
        // planes that data cannot hold. The result is again a count per channel, and only that
        // much of the buffer is hashed.
        const int got = swr_convert(swr.get(), out, frame->nb_samples,
                                    const_cast<const uint8_t **>(frame->extended_data), frame->nb_samples);
        if (got < 0)
            return false;
        *md5 = Md5(out[0], got * channels * int(sizeof(float)));
        return true;
    }

    // A channel layout can own memory (a custom channel map), so it has to be released explicitly.
    ~FrameHasher() { av_channel_layout_uninit(&swrLayout); }

private:
    QByteArray buffer;
    SwrPtr swr;
    int swrFormat = -1;
    int swrRate = 0;
    // Zeroed, so that the destructor may release it even when no audio frame was ever hashed.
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

    // Indexed by stream number. A stream without a usable decoder ends the command, so no position
    // is ever skipped.
    std::vector<CodecPtr> decoders;
    for (unsigned i = 0; i < ctx->nb_streams; ++i) {
        const AVCodecParameters *par = ctx->streams[i]->codecpar;
        const AVCodec *codec = avcodec_find_decoder(par->codec_id);
        // A null codec gives a null context, so the single check below covers both.
        CodecPtr dec(codec ? avcodec_alloc_context3(codec) : nullptr);
        if (!dec)
            return Fail(file, QString("no decoder for %1").arg(avcodec_get_name(par->codec_id)));
        ClearLog();
        // The parameters, including the extradata, have to be in the context before avcodec_open2
        // sets the decoder up from them.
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
        // Any negative result ends the loop: the decoder wants more input, is fully drained, or
        // has failed. Only a frame that cannot be hashed makes drain return false, which ends the
        // command.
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
            // Draining after each packet empties the decoder's output, so the next send is not
            // turned away for frames still waiting.
            avcodec_send_packet(decoders[index].get(), pkt.get());
            if (!drain(index))
                return Fail(file, QString("cannot convert a decoded frame of stream %1").arg(index));
        }
        av_packet_unref(pkt.get());
    }
    for (int index = 0; index < int(decoders.size()); ++index) {
        // A null packet marks the end of the stream and makes the decoder give out the frames it
        // still holds, for example for reordering. Without it the last pictures would be missing.
        // Stream 0 is finished first, so its last lines come before those of stream 1.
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
    // Installed before any command runs, so that errors from the very first open are already
    // captured for Reason().
    av_log_set_callback(LogCapture);
    const QString usage = "usage: orvi pack|probe|probe-source|seek|read|framemd5|bench ...";
    if (args.isEmpty())
        return Usage(usage);
    // Removes the command name, so in each command args[0] is its own first argument. What the
    // command returns becomes the exit status.
    const QString command = args.takeFirst();
    if (command == "pack")
        return Pack(args);
    if (command == "probe")
        return Probe(args);
    if (command == "probe-source")
        return ProbeSource(args);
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
