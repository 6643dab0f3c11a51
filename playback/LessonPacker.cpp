/*
 * Turns a source file into a lesson file, describes a source, or takes a JPEG still from it. The
 * three jobs begin with Open, which picks the streams and sets them to be discarded until a job
 * enables the ones it reads. For packing, a Plan settles whether each stream is copied or encoded;
 * demuxed packets then pass through PackVideo or PackAudio into two queues, and from there through
 * the interleaver to the writer. The video must be finished before the audio, because the sound
 * may be filled out to the last picture's end. Duration and stream parameters reach the writer
 * after that, just before the single call that writes the destination.
 */
#include "playback/LessonPacker.h"

#include "playback/AVFree.h"
#include "playback/OrviInterleaver.h"
#include "playback/OrviWriter.h"
#include "playback/PackAudio.h"
#include "playback/PackVideo.h"
#include "playback/UprightGraph.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

#include <algorithm>
#include <memory>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

constexpr int64_t kProbeBytes = 5000000;     // what stream detection may read
constexpr int64_t kProbeMicros = 5000000;    // and how much of the file's time
constexpr int kProgressMs = 100;             // at most ten progress calls a second
constexpr int64_t kLateSoundUs = 100000;     // sound starting this much after the picture must be filled out
constexpr int64_t kShortSoundUs = 500000;    // sound ending this much before the picture, too
constexpr int64_t kEarlyEndUs = 2000000;     // the packets end this much before the stated duration: damaged
constexpr int kStillWidth = 1280;            // pixels
constexpr int kStillFrames = 600;            // pictures decoded after a seek before the last is taken
constexpr int kStillQuality = 3;             // JPEG quantiser, 2 (best) to 31

using Packets = std::vector<OrviInterleaver::Packet>;

// Timestamp to microseconds: 3600 in a 1/90000 base gives 40000. The rescaling would turn
// AV_NOPTS_VALUE into a meaningless number, so test for it before calling.
int64_t Us(int64_t ts, AVRational base)
{
    return av_rescale_q(ts, base, AV_TIME_BASE_Q);
}

// An opened source and the streams a lesson takes from it.
struct Source
{
    // Owns the streams the pointers below refer to; they are valid only as long as this context
    // is.
    std::unique_ptr<AVFormatContext, AVFree> ctx;
    AVStream *video = nullptr;  // the first real video stream
    AVStream *audio = nullptr;  // the default audio stream, else the first
    AVStream *cover = nullptr;  // an attached picture
    // Streams without a known codec and attached pictures are not counted; StrictRefusal relies on
    // these numbers.
    int videoStreams = 0, audioStreams = 0;
    int64_t size = 0;
};

// Returns an empty string on success, otherwise the reason in English. Expects a fresh Source,
// since the stream choice depends on the pointers and counts starting at null and 0.
QString Open(const QString &path, Source *s)
{
    const QFileInfo info(path);
    // A path that does not exist passes both tests, so its message comes from FFmpeg's own open
    // call.
    if (info.exists() && !info.isFile())
        return "not a file";
    if (info.exists() && info.size() == 0)
        return "the file is empty";
    s->size = info.size();
    AVDictionary *options = nullptr;
    av_dict_set_int(&options, "probesize", kProbeBytes, 0);
    av_dict_set_int(&options, "analyzeduration", kProbeMicros, 0);
    AVFormatContext *raw = nullptr;
    // The "file:" prefix keeps a name with a colon in it from being read as a protocol. FFmpeg
    // leaves the options it did not use in the dictionary, so it is freed whether or not the open
    // succeeds.
    int r = avformat_open_input(&raw, ("file:" + path.toUtf8()).constData(), nullptr, &options);
    av_dict_free(&options);
    if (r == AVERROR_INVALIDDATA)
        return "not a video or audio file (" + AVErrorText(r) + ")";
    if (r < 0)
        return "cannot open the file: " + AVErrorText(r);
    // Ownership is taken only here: after a failed open FFmpeg has already freed the context.
    s->ctx.reset(raw);
    // FFmpeg opens still pictures too, through demuxers such as image2 or png_pipe, and would
    // present them as a video stream.
    const QString format = QString::fromLatin1(raw->iformat->name);
    if (format == "image2" || format.endsWith("_pipe"))
        return "a picture, not a video or audio file";
    if ((r = avformat_find_stream_info(raw, nullptr)) < 0)
        return "cannot read the file's streams: " + AVErrorText(r);
    for (unsigned i = 0; i < raw->nb_streams; ++i) {
        AVStream *st = raw->streams[i];
        // Set before the codec test, so streams that are skipped below are discarded as well. Pack
        // and Still switch their own streams back on.
        st->discard = AVDISCARD_ALL;
        const AVCodecParameters *par = st->codecpar;
        if (par->codec_id == AV_CODEC_ID_NONE)
            continue;
        // An attached picture also has the video type, so it must be tested for first; otherwise
        // the cover of a music file would become the lesson's video.
        if (par->codec_type == AVMEDIA_TYPE_VIDEO && (st->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            if (!s->cover)
                s->cover = st;
        } else if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
            // The old count is tested: only the first stream sees 0 and is kept, while later ones
            // still raise the count.
            if (!s->videoStreams++)
                s->video = st;
        } else if (par->codec_type == AVMEDIA_TYPE_AUDIO) {
            ++s->audioStreams;
            // The first default stream wins. With A plain, B default and C default, A is taken
            // because there is none yet, B replaces it, and C does not replace B.
            const bool preferred = (st->disposition & AV_DISPOSITION_DEFAULT) &&
                                   !(s->audio && (s->audio->disposition & AV_DISPOSITION_DEFAULT));
            if (!s->audio || preferred)
                s->audio = st;
        }
    }
    return QString();
}

// H.264 the container takes as it is: 8-bit 4:2:0 with its configuration
// record (avcC), upright, square pixels.
bool VideoFits(const AVStream *st)
{
    // A configuration record starts with version byte 1 and has at least 7 bytes, whereas Annex B
    // data starts with the zeros of a start code. The size is tested before the byte is read. An
    // aspect ratio with numerator 0 means unknown and counts as square.
    const AVCodecParameters *par = st->codecpar;
    const AVRational sar = par->sample_aspect_ratio;
    return par->codec_id == AV_CODEC_ID_H264 &&
           (par->format == AV_PIX_FMT_YUV420P || par->format == AV_PIX_FMT_YUVJ420P) && par->extradata_size >= 7 &&
           par->extradata[0] == 1 && UprightGraph::Rotation(st) == 0 && par->width <= 0xffff &&
           par->height <= 0xffff && (sar.num == 0 || sar.num == sar.den);
}

// AAC the container takes as it is (ADTS headers come off on the way).
bool AudioFits(const AVStream *st)
{
    // A negative format means stream detection did not learn the sample format. Sound with more
    // than two channels fails here, so a converting pack encodes it again.
    const AVCodecParameters *par = st->codecpar;
    return par->codec_id == AV_CODEC_ID_AAC && par->format >= 0 && par->sample_rate > 0 &&
           par->sample_rate <= 0xffff && par->ch_layout.nb_channels >= 1 && par->ch_layout.nb_channels <= 2;
}

int64_t StartUs(const AVStream *st)
{
    // A null stream gives AV_NOPTS_VALUE, so callers may pass a stream the source does not have.
    return st && st->start_time != AV_NOPTS_VALUE ? Us(st->start_time, st->time_base) : AV_NOPTS_VALUE;
}

int64_t EndUs(const AVStream *st)
{
    if (!st || st->duration == AV_NOPTS_VALUE || st->duration <= 0)
        return AV_NOPTS_VALUE;
    // An unknown start counts as 0, which makes the end equal to the duration.
    return Us((st->start_time != AV_NOPTS_VALUE ? st->start_time : 0) + st->duration, st->time_base);
}

// The lesson's time 0 on the source's clock: where its first stream starts.
int64_t OriginUs(const Source &s)
{
    // With video starting at 1400000 and audio at 1433000 the origin is 1400000. A stream with an
    // unknown start has no say, and if neither start is known the origin is 0.
    int64_t origin = AV_NOPTS_VALUE;
    for (const AVStream *st : {s.video, s.audio}) {
        const int64_t start = StartUs(st);
        if (start != AV_NOPTS_VALUE && (origin == AV_NOPTS_VALUE || start < origin))
            origin = start;
    }
    return origin == AV_NOPTS_VALUE ? 0 : origin;
}

// What a converting pack does with each stream.
struct Plan
{
    bool copyVideo = false;
    PackAudio::Mode audio = PackAudio::Mode::Copy;
    bool pad = false;  // copied sound filled out with silence
};

// Shared by Probe and a converting Pack, so needsConversion in the probe follows from the same
// decision the pack will act on.
Plan MakePlan(const Source &s)
{
    Plan plan;
    plan.copyVideo = s.video && VideoFits(s.video);
    if (!s.audio) {
        plan.audio = PackAudio::Mode::Silent;
        return plan;
    }
    plan.audio = AudioFits(s.audio) ? PackAudio::Mode::Copy : PackAudio::Mode::Encode;
    // Without a picture there is nothing the sound could be late for or fall short of, so copied
    // sound needs no filling.
    if (plan.audio != PackAudio::Mode::Copy || !s.video)
        return plan;
    if (PackAudio::SilenceFits(s.audio)) {
        plan.pad = true;
        return plan;
    }
    // Sound whose packets no silence can stand beside is encoded again when
    // it visibly starts late or ends early.
    const int64_t origin = OriginUs(s), start = StartUs(s.audio);
    // An unknown start or end makes its test false, so the sound is then copied. With a picture
    // ending at 60 s, sound ending at 59.4 s is 600000 short and gets encoded; at 59.5 s the gap
    // is exactly the limit and it is copied.
    const int64_t audioEnd = EndUs(s.audio), videoEnd = EndUs(s.video);
    const bool late = start != AV_NOPTS_VALUE && start - origin > kLateSoundUs;
    const bool short_ = audioEnd != AV_NOPTS_VALUE && videoEnd != AV_NOPTS_VALUE && videoEnd - audioEnd > kShortSoundUs;
    if (late || short_)
        plan.audio = PackAudio::Mode::Encode;
    return plan;
}

// The strict packing of the course tools: the source must be exactly what
// the container holds.
QString StrictRefusal(const Source &s)
{
    // Returns an empty string when the source is accepted. The test for a null audio stream has to
    // stay ahead of the lines that read its parameters.
    if (s.audioStreams > 1)
        return "more than one audio stream";
    if (s.videoStreams > 1)
        return "more than one video stream";
    if (!s.audio)
        return "no audio stream";
    const AVCodecParameters *apar = s.audio->codecpar;
    if (apar->codec_id != AV_CODEC_ID_AAC)
        return QString("the audio is %1, not AAC").arg(avcodec_get_name(apar->codec_id));
    if (s.video && s.video->codecpar->codec_id != AV_CODEC_ID_H264)
        return QString("the video is %1, not H.264").arg(avcodec_get_name(s.video->codecpar->codec_id));
    if (apar->format < 0)
        return "the audio sample format is unknown";
    if (apar->extradata_size <= 0)
        return "the audio has no AAC configuration (ADTS streams are not taken)";
    // 48000 Hz fits; 96000 Hz is above 65535 and is refused.
    if (apar->sample_rate <= 0 || apar->sample_rate > 0xffff)
        return QString("sample rate %1 Hz does not fit the 16-bit field").arg(apar->sample_rate);
    // Sound alone is a complete lesson, so the picture tests below are skipped.
    if (!s.video)
        return QString();
    const AVCodecParameters *vpar = s.video->codecpar;
    if (vpar->format < 0)
        return "the video pixel format is unknown";
    // The container carries the decoder configuration record; a stream
    // with in-band parameter sets (Annex B) has none.
    if (vpar->extradata_size < 7 || vpar->extradata[0] != 1)
        return "the video has no H.264 configuration record (avcC)";
    if (vpar->width > 0xffff || vpar->height > 0xffff)
        return "the picture is larger than 65535 pixels";
    return QString();
}

QString Tag(const AVDictionary *metadata, const char *key)
{
    // With flags 0 the whole key must match but its case does not matter, so "TITLE" is found as
    // "title".
    const AVDictionaryEntry *e = av_dict_get(metadata, key, nullptr, 0);
    return e ? QString::fromUtf8(e->value).trimmed() : QString();
}

// Calls progress with the share of the file read so far, at most every kProgressMs.
class Progress
{
public:
    // The callback is kept by reference, so it must outlive this object. Starting the clock here
    // delays the first call until kProgressMs have passed.
    Progress(const std::function<void(double)> &report, int64_t size) : report(report), size(size)
    {
        clock.start();
    }
    void Read(AVIOContext *pb)
    {
        if (!report || size <= 0 || clock.elapsed() < kProgressMs)
            return;
        clock.restart();
        // The share comes from the demuxer's byte position, 25 MB of 100 MB giving 0.25; the clamp
        // holds it in range if the file has grown since its size was taken.
        report(std::clamp(double(avio_tell(pb)) / double(size), 0.0, 1.0));
    }
    void Done()
    {
        // Not throttled, so a file packed within kProgressMs still reports its end.
        if (report)
            report(1.0);
    }

private:
    const std::function<void(double)> &report;
    int64_t size;
    QElapsedTimer clock;
};

}  // namespace

int LessonPacker::DefaultThreads()
{
    // Eight cores give 7; a single core would give 0, which the maximum lifts to 1.
    return std::max(1, QThread::idealThreadCount() - 1);
}

PackProbe LessonPacker::Probe(const QString &path)
{
    PackProbe probe;
    Source s;
    probe.error = Open(path, &s);
    if (!probe.error.isEmpty())
        return probe;
    // A file with nothing but an attached picture is turned away here, although Still can use it.
    if (!s.video && !s.audio) {
        probe.error = "no audio or video stream";
        return probe;
    }
    AVFormatContext *ctx = s.ctx.get();
    probe.media = true;
    probe.hasVideo = s.video;
    probe.hasAudio = s.audio;
    probe.coverArt = s.cover;
    const Plan plan = MakePlan(s);
    // Adding a silent track does not count as conversion: a fitting H.264 stream without sound
    // gives false.
    probe.needsConversion = (s.video && !plan.copyVideo) || (s.audio && plan.audio == PackAudio::Mode::Encode);
    if (s.video) {
        probe.videoCodec = QString::fromLatin1(avcodec_get_name(s.video->codecpar->codec_id));
        probe.width = s.video->codecpar->width;
        probe.height = s.video->codecpar->height;
        probe.rotation = UprightGraph::Rotation(s.video);
    }
    if (s.audio)
        probe.audioCodec = QString::fromLatin1(avcodec_get_name(s.audio->codecpar->codec_id));
    // FFmpeg's duration is in microseconds; an unknown one is negative and becomes 0.
    probe.durationMs = ctx->duration > 0 ? ctx->duration / 1000 : 0;
    probe.title = Tag(ctx->metadata, "title");
    for (unsigned i = 0; i < ctx->nb_chapters; ++i) {
        const AVChapter *c = ctx->chapters[i];
        probe.chapters.append({Tag(c->metadata, "title"), std::max<int64_t>(0, av_rescale_q(c->start, c->time_base, {1, 1000}))});
    }
    return probe;
}

LessonPacker::Result LessonPacker::Pack(const QString &src, const QString &dst, const Options &options)
{
    Result result;
    const auto cancelled = [&] { return options.cancel && options.cancel->load(); };
    // A raised cancel flag overrides whatever reason was given, so an error that arises while
    // stopping is reported as "cancelled". That is why the cancel exits can pass an empty text.
    const auto fail = [&](const QString &why) {
        result.cancelled = cancelled();
        result.error = result.cancelled ? QString("cancelled") : why;
        return result;
    };

    Source s;
    QString error = Open(src, &s);
    if (!error.isEmpty())
        return fail(error);
    Plan plan;
    if (!options.convert) {
        if (!(error = StrictRefusal(s)).isEmpty())
            return fail(error);
        // The audio mode stays at its default, Copy without padding, so a strict pack encodes
        // neither stream.
        plan.copyVideo = true;
    } else {
        if (!s.video && !s.audio)
            return fail("no audio or video stream");
        plan = MakePlan(s);
    }

    const int64_t origin = OriginUs(s);
    // Without a video stream this object is never opened or fed. The audio object is opened even
    // without a source stream, because the silent track comes from it.
    PackVideo video(s.video, !plan.copyVideo, options.threads, options.cancel);
    PackAudio audio(s.audio, plan.audio, origin, plan.pad, options.threads, options.cancel);
    if ((s.video && !video.Open(&error)) || !audio.Open(&error))
        return fail(error);
    OrviWriter writer;
    writer.SetStagingFolder(QFileInfo(dst).absolutePath());
    OrviInterleaver order(&writer, audio.TimeBase(), s.video ? video.TimeBase() : AVRational{1, 1}, s.video);
    if (s.video)
        s.video->discard = AVDISCARD_DEFAULT;
    if (s.audio)
        s.audio->discard = AVDISCARD_DEFAULT;

    // Video packets go in behind the silence that must play before them.
    Packets vout, aout;
    // Empties both queues into the interleaver, sound first; empty queues are fine, so it can run
    // after each packet. On false the reason is in order.Error(), not in error.
    const auto push = [&]() {
        for (OrviInterleaver::Packet &p : aout)
            if (!order.Push(true, std::move(p)))
                return false;
        aout.clear();
        for (OrviInterleaver::Packet &p : vout) {
            if (plan.audio == PackAudio::Mode::Silent) {
                Packets silence;
                // The packet came out of PackVideo, so its timestamp is in that object's time base
                // and not necessarily the source stream's.
                audio.Cover(Us(p.ts, video.TimeBase()), &silence, &error);
                for (OrviInterleaver::Packet &a : silence)
                    if (!order.Push(true, std::move(a)))
                        return false;
            }
            if (!order.Push(false, std::move(p)))
                return false;
        }
        vout.clear();
        return true;
    };

    // Sound that starts late gets its silence at once, so the pictures
    // before it need not wait in the queues.
    const int64_t audioStart = StartUs(s.audio);
    // What this adds to aout waits there until the first push in the reading loop.
    if (s.video && s.audio && audioStart != AV_NOPTS_VALUE && !audio.Cover(audioStart, &aout, &error))
        return fail(error);

    AVFormatContext *ctx = s.ctx.get();
    std::unique_ptr<AVPacket, AVFree> pkt(av_packet_alloc());
    if (!pkt)
        return fail("out of memory");
    Progress progress(options.progress, s.size);
    int64_t endUs = 0;  // end of the last packet, for sources without a duration
    for (;;) {
        if (cancelled())
            return fail(QString());
        int r = av_read_frame(ctx, pkt.get());
        // Only a clean end of file leaves the loop; another read error fails the whole pack.
        if (r == AVERROR_EOF)
            break;
        if (r < 0)
            return fail(options.convert ? "the file is damaged: " + AVErrorText(r) : AVErrorText(r));
        const bool isVideo = s.video && pkt->stream_index == s.video->index;
        const bool isAudio = s.audio && pkt->stream_index == s.audio->index;
        if (isVideo || isAudio) {
            const AVStream *st = isVideo ? s.video : s.audio;
            // Packets without a presentation time fall back on their decoding time. The maximum is
            // needed because reordered video packets do not arrive in presentation order, so the
            // last one read need not end last.
            const int64_t ts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
            if (ts != AV_NOPTS_VALUE)
                endUs = std::max(endUs, Us(ts + pkt->duration, st->time_base));
            const bool ok = isVideo ? video.Add(pkt.get(), &vout, &error) : audio.Add(pkt.get(), &aout, &error);
            if (!ok)
                return fail(error);
            if (!push())
                return fail(order.Error());
        }
        // The same packet is reused for each read, so its data must be released first.
        av_packet_unref(pkt.get());
        progress.Read(ctx->pb);
    }
    // Brings out what the converter still holds. This comes before audio.Finish, which needs the
    // end of the last picture from video.EndUs().
    if (s.video && !video.Finish(&vout, &error))
        return fail(error);
    if (!push())
        return fail(order.Error());
    // The sound reaches the last picture's end (a converting pack only:
    // the strict one copies what is there).
    if (!audio.Finish(options.convert && s.video ? video.EndUs() : 0, &aout, &error))
        return fail(error);
    if (!push() || !order.Finish())
        return fail(order.Error());
    // Last look at the cancel flag before the lesson is written to dst.
    if (cancelled())
        return fail(QString());

    int64_t seconds = 0;
    if (options.convert) {
        // A file cut short (damaged, or still being copied) states a longer
        // duration than its packets reach; a duration guessed from the bit
        // rate says nothing.
        const int64_t stated = ctx->duration;
        // The tolerance is 5% of the stated duration but at least 2 s. For a stated 100 s it is 5
        // s: packets ending at 94 s give 99 < 100 and fail, while 95 s passes. The source's start
        // time is taken off because endUs is on the source's clock.
        if (stated > 0 && ctx->duration_estimation_method != AVFMT_DURATION_FROM_BITRATE &&
            endUs - (ctx->start_time != AV_NOPTS_VALUE ? ctx->start_time : 0) + std::max(kEarlyEndUs, stated / 20) < stated)
            return fail(QString("the file ends at %1 s of its %2 s (damaged, or still being copied)")
                            .arg(endUs / 1000000)
                            .arg(stated / 1000000));
        // Rounds to the nearest second: 12499 ms gives 12, 12500 ms gives 13.
        seconds = (audio.DurationMs() + 500) / 1000;
    } else {
        // A strict pack trusts the container's duration and uses the end of the last packet only
        // when there is none.
        const int64_t durationUs = ctx->duration != AV_NOPTS_VALUE && ctx->duration > 0 ? ctx->duration : endUs;
        seconds = (durationUs + 500000) / 1000000;
    }
    seconds = std::max<int64_t>(1, seconds);  // whole seconds, nearest, at least one
    if (seconds > 0xffffffffLL)
        return fail("the duration does not fit 32 bits");
    writer.SetDuration(uint32_t(seconds));
    // Asked of the converters once they have finished, not of the source, since an encoded stream
    // has parameters of its own.
    writer.SetAudio(audio.SampleFormat(), audio.Config(), audio.Channels(), audio.SampleRate());
    if (s.video) {
        if (video.PixelFormat() < 0)
            return fail("the video pixel format is unknown");
        writer.SetVideo(video.PixelFormat(), video.Config(), video.Width(), video.Height());
    }
    if (!writer.Write(dst))
        return fail(writer.Error());
    progress.Done();
    result.ok = true;
    result.converted = (s.video && !plan.copyVideo) || plan.audio == PackAudio::Mode::Encode;
    result.hasVideo = s.video;
    // A strict pack reports the rounded seconds, so 12.4 s comes back as 12000 ms; a converting
    // one reports the audio's milliseconds.
    result.durationMs = options.convert ? audio.DurationMs() : seconds * 1000;
    result.bytes = QFileInfo(dst).size();
    return result;
}

// Decodes up to the wanted picture, turns and scales it through the filter graph, encodes it as
// JPEG and saves it. With an attached cover, fraction has no effect.
bool LessonPacker::Still(const QString &src, double fraction, const QString &dst, QString *error)
{
    Source s;
    *error = Open(src, &s);
    if (!error->isEmpty())
        return false;
    AVStream *st = s.cover ? s.cover : s.video;
    if (!st) {
        *error = "the file has no picture";
        return false;
    }
    AVFormatContext *ctx = s.ctx.get();
    const AVCodec *codec = avcodec_find_decoder(st->codecpar->codec_id);
    std::unique_ptr<AVCodecContext, AVFree> decoder(codec ? avcodec_alloc_context3(codec) : nullptr);
    std::unique_ptr<AVPacket, AVFree> pkt(av_packet_alloc());
    std::unique_ptr<AVFrame, AVFree> frame(av_frame_alloc());
    std::unique_ptr<AVFrame, AVFree> picture(av_frame_alloc());
    // A null codec also leaves the decoder null, so the codec tells a lack of support from a lack
    // of memory.
    if (!decoder || !pkt || !frame || !picture) {
        *error = codec ? "out of memory" : "there is no decoder for the picture";
        return false;
    }
    int r = avcodec_parameters_to_context(decoder.get(), st->codecpar);
    if (r >= 0) {
        decoder->pkt_timebase = st->time_base;
        r = avcodec_open2(decoder.get(), codec, nullptr);
    }
    if (r < 0) {
        *error = "cannot open the picture's decoder: " + AVErrorText(r);
        return false;
    }
    // Keeps the newest picture even when it lies before the target, so a file that ends early
    // still yields its last one.
    std::unique_ptr<AVFrame, AVFree> decoded(av_frame_alloc());  // the latest picture
    if (!decoded) {
        *error = "out of memory";
        return false;
    }

    // Decode until a picture at or after the target.
    int64_t target = 0;
    if (st == s.cover) {
        // The demuxer already holds the cover as a packet, so nothing is read from the file; the
        // null packet after it makes the decoder give up its picture.
        avcodec_send_packet(decoder.get(), &st->attached_pic);
        avcodec_send_packet(decoder.get(), nullptr);
    } else {
        const int64_t duration = ctx->duration > 0 ? ctx->duration : 0;
        const int64_t start = ctx->start_time != AV_NOPTS_VALUE ? ctx->start_time : 0;
        // The limit of 0.99 keeps the target off the very end, where no picture would follow. With
        // a start of 1 s, a duration of 60 s and fraction 0.5, at is 31000000, which is 2790000 in
        // a 1/90000 base.
        const int64_t at = start + int64_t(std::clamp(fraction, 0.0, 0.99) * double(duration));
        target = av_rescale_q(at, AV_TIME_BASE_Q, st->time_base);
        st->discard = AVDISCARD_DEFAULT;
        // Stream -1 makes the seek take microseconds, hence at and not target. Seeking backward
        // lands at or before the target, from where decoding runs forward; if that fails, the
        // start is tried.
        if (at > start && av_seek_frame(ctx, -1, at, AVSEEK_FLAG_BACKWARD) < 0)
            av_seek_frame(ctx, -1, start, AVSEEK_FLAG_BACKWARD);
    }
    int count = 0;
    bool done = false, eof = st == s.cover;
    // The limit is checked between packets; when it is reached, the latest decoded picture is used
    // even if it is before the target.
    while (!done && count < kStillFrames) {
        if (!eof) {
            r = av_read_frame(ctx, pkt.get());
            if (r < 0) {
                eof = true;
                avcodec_send_packet(decoder.get(), nullptr);
            } else {
                // The result is not checked: a packet the decoder rejects is passed over and the
                // next one is tried.
                if (pkt->stream_index == st->index)
                    avcodec_send_packet(decoder.get(), pkt.get());
                av_packet_unref(pkt.get());
            }
        }
        for (;;) {
            r = avcodec_receive_frame(decoder.get(), frame.get());
            if (r == AVERROR(EAGAIN))
                break;
            if (r < 0) {
                done = done || r == AVERROR_EOF;
                if (r == AVERROR_EOF)
                    break;
                continue;
            }
            ++count;
            // Must be read before the move below, which resets the frame.
            const int64_t pts = frame->best_effort_timestamp;
            av_frame_unref(decoded.get());
            av_frame_move_ref(decoded.get(), frame.get());
            // A picture without a timestamp cannot be compared with the target, so it is accepted
            // at once.
            if (pts == AV_NOPTS_VALUE || pts >= target) {
                done = true;
                break;
            }
        }
        // After the end of the file nothing more is fed in, so without this the loop would keep
        // asking with count standing still.
        if (eof && !done && r == AVERROR(EAGAIN))
            done = true;  // a drained decoder that wants more
    }
    if (!decoded->data[0]) {
        *error = "no picture of the file can be decoded";
        return false;
    }
    // At most kStillWidth wide, in the JPEG encoder's full-range 4:2:0.
    UprightGraph graph(st, QString("scale=w=min(%1\\,iw):h=-2,format=yuvj420p").arg(kStillWidth), 1);
    // Holds its own reference to the graph's output; the old one is released first, so the last
    // picture delivered stays. An upright 1920x1080 picture arrives as 1280x720, and a narrower
    // one than kStillWidth is not enlarged.
    const auto keep = [&](AVFrame *f) {
        av_frame_unref(picture.get());
        av_frame_ref(picture.get(), f);
        return true;
    };
    // The null frame flushes the graph, since the picture may come out only then.
    if (!graph.Filter(decoded.get(), keep, error) || !graph.Filter(nullptr, keep, error))
        return false;
    if (!picture->data[0]) {
        *error = "no picture of the file can be decoded";
        return false;
    }

    const AVCodec *jpeg = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    std::unique_ptr<AVCodecContext, AVFree> encoder(jpeg ? avcodec_alloc_context3(jpeg) : nullptr);
    if (!encoder) {
        *error = "the JPEG encoder is missing";
        return false;
    }
    encoder->width = picture->width;
    encoder->height = picture->height;
    encoder->pix_fmt = AVPixelFormat(picture->format);
    // The encoder will not open without a time base; its value makes no difference to a single
    // picture.
    encoder->time_base = AVRational{1, 25};
    encoder->flags |= AV_CODEC_FLAG_QSCALE;
    // Fixed quality is given in lambda units, 118 to a quantiser step, so 3 becomes 354. It is set
    // on the frame as well.
    encoder->global_quality = kStillQuality * FF_QP2LAMBDA;
    picture->quality = encoder->global_quality;
    // The decoded picture carries its type from the source video; clearing it leaves the choice to
    // the encoder.
    picture->pict_type = AV_PICTURE_TYPE_NONE;
    picture->pts = 0;
    // The null frame ends the input so that the one packet comes out. The chain stops at the first
    // failure, leaving its code in r for the message.
    if ((r = avcodec_open2(encoder.get(), jpeg, nullptr)) < 0 || (r = avcodec_send_frame(encoder.get(), picture.get())) < 0 ||
        (r = avcodec_send_frame(encoder.get(), nullptr)) < 0 || (r = avcodec_receive_packet(encoder.get(), pkt.get())) < 0) {
        *error = "cannot encode the picture as JPEG: " + AVErrorText(r);
        return false;
    }
    // Data goes to a temporary file that replaces dst only on commit, so a failed write leaves an
    // existing dst as it was.
    QSaveFile file(dst);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char *>(pkt->data), pkt->size) != pkt->size || !file.commit()) {
        *error = QString("cannot write %1: %2").arg(dst, file.errorString());
        return false;
    }
    return true;
}
