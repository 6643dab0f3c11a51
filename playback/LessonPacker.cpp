#include "LessonPacker.h"

#include "playback/AVFree.h"
#include "playback/OrviWriter.h"

#include <QFile>
#include <QImage>
#include <QThread>

#include <algorithm>
#include <deque>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libswscale/swscale.h>
}

// Remuxes H.264 + AAC only; conversion is not built yet.

namespace {

using InputPtr = std::unique_ptr<AVFormatContext, AVFree>;
using CodecPtr = std::unique_ptr<AVCodecContext, AVFree>;
using PacketPtr = std::unique_ptr<AVPacket, AVFree>;
using FramePtr = std::unique_ptr<AVFrame, AVFree>;
using ScalerPtr = std::unique_ptr<SwsContext, AVFree>;

QString ErrorText(int err)
{
    char buf[AV_ERROR_MAX_STRING_SIZE];
    av_make_error_string(buf, sizeof buf, err);
    return QString::fromUtf8(buf);
}

// Opens path and reads its stream info; empty error on success.
QString Open(const QString &path, InputPtr *out)
{
    AVFormatContext *raw = nullptr;
    int r = avformat_open_input(&raw, ("file:" + path.toUtf8()).constData(), nullptr, nullptr);
    if (r < 0)
        return QStringLiteral("cannot be opened: %1").arg(ErrorText(r));
    out->reset(raw);
    if ((r = avformat_find_stream_info(raw, nullptr)) < 0)
        return QStringLiteral("damaged: %1").arg(ErrorText(r));
    return QString();
}

AVStream *Pick(AVFormatContext *ctx, AVMediaType type)
{
    const int index = av_find_best_stream(ctx, type, -1, -1, nullptr, 0);
    if (index < 0)
        return nullptr;
    AVStream *st = ctx->streams[index];
    if (type == AVMEDIA_TYPE_VIDEO && (st->disposition & AV_DISPOSITION_ATTACHED_PIC))
        return nullptr;
    return st;
}

AVStream *Cover(AVFormatContext *ctx)
{
    for (unsigned i = 0; i < ctx->nb_streams; ++i)
        if (ctx->streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC)
            return ctx->streams[i];
    return nullptr;
}

struct Pending
{
    int64_t ts;
    int kind;
    uint8_t prefix;
    QByteArray payload;
};

} // namespace

int LessonPacker::DefaultThreads()
{
    return std::max(1, QThread::idealThreadCount() - 1);
}

PackProbe LessonPacker::Probe(const QString &path)
{
    PackProbe probe;
    InputPtr in;
    probe.error = Open(path, &in);
    if (!probe.error.isEmpty())
        return probe;
    AVStream *video = Pick(in.get(), AVMEDIA_TYPE_VIDEO);
    AVStream *audio = Pick(in.get(), AVMEDIA_TYPE_AUDIO);
    probe.hasVideo = video;
    probe.hasAudio = audio;
    probe.coverArt = Cover(in.get());
    if (!video && !audio) {
        probe.error = QStringLiteral("no audio or video stream");
        return probe;
    }
    probe.media = true;
    if (video) {
        probe.videoCodec = QString::fromLatin1(avcodec_get_name(video->codecpar->codec_id));
        probe.width = video->codecpar->width;
        probe.height = video->codecpar->height;
    }
    if (audio)
        probe.audioCodec = QString::fromLatin1(avcodec_get_name(audio->codecpar->codec_id));
    probe.needsConversion = !(audio && audio->codecpar->codec_id == AV_CODEC_ID_AAC &&
                              (!video || video->codecpar->codec_id == AV_CODEC_ID_H264));
    if (in->duration != AV_NOPTS_VALUE && in->duration > 0)
        probe.durationMs = in->duration / 1000;
    if (const AVDictionaryEntry *tag = av_dict_get(in->metadata, "title", nullptr, 0))
        probe.title = QString::fromUtf8(tag->value).trimmed();
    for (unsigned i = 0; i < in->nb_chapters; ++i) {
        const AVChapter *c = in->chapters[i];
        const AVDictionaryEntry *tag = av_dict_get(c->metadata, "title", nullptr, 0);
        probe.chapters.append({tag ? QString::fromUtf8(tag->value).trimmed() : QString(),
                               av_rescale_q(c->start, c->time_base, AVRational{1, 1000})});
    }
    return probe;
}

LessonPacker::Result LessonPacker::Pack(const QString &src, const QString &dst, const Options &options)
{
    Result result;
    InputPtr in;
    result.error = Open(src, &in);
    if (!result.error.isEmpty())
        return result;
    AVStream *video = Pick(in.get(), AVMEDIA_TYPE_VIDEO);
    AVStream *audio = Pick(in.get(), AVMEDIA_TYPE_AUDIO);
    if (!audio) {
        result.error = QStringLiteral("no audio stream");
        return result;
    }
    if (audio->codecpar->codec_id != AV_CODEC_ID_AAC || (video && video->codecpar->codec_id != AV_CODEC_ID_H264) ||
        audio->codecpar->extradata_size <= 0 ||
        (video && (video->codecpar->extradata_size < 7 || video->codecpar->extradata[0] != 1))) {
        result.error = QStringLiteral("conversion is not built yet");
        return result;
    }
    OrviWriter writer;
    const AVCodecParameters *apar = audio->codecpar;
    writer.SetAudio(apar->format, QByteArray(reinterpret_cast<const char *>(apar->extradata), apar->extradata_size),
                    apar->ch_layout.nb_channels, apar->sample_rate);
    if (video) {
        const AVCodecParameters *vpar = video->codecpar;
        writer.SetVideo(vpar->format, QByteArray(reinterpret_cast<const char *>(vpar->extradata), vpar->extradata_size),
                        vpar->width, vpar->height);
    }
    for (unsigned i = 0; i < in->nb_streams; ++i)
        in->streams[i]->discard = AVDISCARD_ALL;
    audio->discard = AVDISCARD_DEFAULT;
    if (video)
        video->discard = AVDISCARD_DEFAULT;

    // Each video packet goes before the first audio packet not earlier
    // than its decoding time.
    std::deque<Pending> aq, vq;
    auto drain = [&](bool all) {
        while (!aq.empty() && !vq.empty()) {
            const bool videoFirst = av_compare_ts(vq.front().ts, video->time_base, aq.front().ts, audio->time_base) <= 0;
            std::deque<Pending> &q = videoFirst ? vq : aq;
            if (!writer.Add(q.front().kind, q.front().prefix, q.front().payload))
                return false;
            q.pop_front();
        }
        if (all || !video)
            for (; !aq.empty(); aq.pop_front())
                if (!writer.Add(aq.front().kind, aq.front().prefix, aq.front().payload))
                    return false;
        if (all)
            for (; !vq.empty(); vq.pop_front())
                if (!writer.Add(vq.front().kind, vq.front().prefix, vq.front().payload))
                    return false;
        return true;
    };
    const int64_t totalUs = in->duration > 0 ? in->duration : 0;
    PacketPtr pkt(av_packet_alloc());
    int64_t endUs = 0;
    for (;;) {
        if (options.cancel && options.cancel->load()) {
            result.cancelled = true;
            result.error = QStringLiteral("cancelled");
            return result;
        }
        int r = av_read_frame(in.get(), pkt.get());
        if (r == AVERROR_EOF)
            break;
        if (r < 0) {
            result.error = QStringLiteral("damaged: %1").arg(ErrorText(r));
            return result;
        }
        const bool isAudio = pkt->stream_index == audio->index;
        const AVStream *st = isAudio ? audio : video;
        int64_t ts = isAudio ? pkt->pts : (pkt->dts != AV_NOPTS_VALUE ? pkt->dts : pkt->pts);
        if (ts == AV_NOPTS_VALUE)
            ts = 0;
        const int64_t pts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : ts;
        endUs = std::max(endUs, av_rescale_q(pts + pkt->duration, st->time_base, AV_TIME_BASE_Q));
        (isAudio ? aq : vq).push_back({ts, isAudio ? 0 : (pkt->flags & AV_PKT_FLAG_KEY) ? 2 : 1,
                                       uint8_t(pkt->flags & 0xff),
                                       QByteArray(reinterpret_cast<const char *>(pkt->data), pkt->size)});
        av_packet_unref(pkt.get());
        if (!drain(false)) {
            result.error = writer.Error();
            return result;
        }
        if (options.progress && totalUs > 0)
            options.progress(std::min(1.0, double(endUs) / totalUs));
    }
    if (!drain(true)) {
        result.error = writer.Error();
        return result;
    }
    if (writer.AudioPackets() == 0) {
        result.error = QStringLiteral("the audio stream has no packets");
        return result;
    }
    const int64_t durationUs = totalUs > 0 ? totalUs : endUs;
    writer.SetDuration(uint32_t(std::max<int64_t>(1, (durationUs + 500000) / 1000000)));
    if (!writer.Write(dst)) {
        result.error = writer.Error();
        return result;
    }
    result.ok = true;
    result.hasVideo = video;
    result.durationMs = durationUs / 1000;
    result.bytes = QFile(dst).size();
    return result;
}

bool LessonPacker::Still(const QString &src, double fraction, const QString &dst, QString *error)
{
    InputPtr in;
    *error = Open(src, &in);
    if (!error->isEmpty())
        return false;
    if (AVStream *cover = Cover(in.get())) {
        const AVPacket &pic = cover->attached_pic;
        QImage image = QImage::fromData(pic.data, pic.size);
        if (!image.isNull() && image.save(dst, "JPG"))
            return true;
    }
    AVStream *video = Pick(in.get(), AVMEDIA_TYPE_VIDEO);
    if (!video) {
        *error = QStringLiteral("no picture");
        return false;
    }
    const AVCodec *codec = avcodec_find_decoder(video->codecpar->codec_id);
    CodecPtr dec(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!dec || avcodec_parameters_to_context(dec.get(), video->codecpar) < 0 || avcodec_open2(dec.get(), codec, nullptr) < 0) {
        *error = QStringLiteral("no decoder for the video");
        return false;
    }
    const int64_t target = in->duration > 0 ? int64_t(in->duration * fraction) : 0;
    av_seek_frame(in.get(), -1, target, AVSEEK_FLAG_BACKWARD);
    const int64_t targetTs = av_rescale_q(target, AV_TIME_BASE_Q, video->time_base);
    PacketPtr pkt(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    FramePtr got;
    for (int packets = 0; packets < 2000 && !got;) {
        const int r = av_read_frame(in.get(), pkt.get());
        if (r < 0)
            avcodec_send_packet(dec.get(), nullptr);
        else if (pkt->stream_index != video->index) {
            av_packet_unref(pkt.get());
            continue;
        } else {
            avcodec_send_packet(dec.get(), pkt.get());
            av_packet_unref(pkt.get());
            ++packets;
        }
        while (avcodec_receive_frame(dec.get(), frame.get()) >= 0) {
            if (frame->best_effort_timestamp >= targetTs || r < 0) {
                got.reset(av_frame_clone(frame.get()));
                break;
            }
            av_frame_unref(frame.get());
        }
        if (r < 0)
            break;
    }
    if (!got) {
        *error = QStringLiteral("no picture could be decoded");
        return false;
    }
    const int width = std::min(got->width, 1280);
    const int height = std::max(1, int(int64_t(got->height) * width / std::max(1, got->width)));
    ScalerPtr scaler(sws_getContext(got->width, got->height, AVPixelFormat(got->format), width, height,
                                    AV_PIX_FMT_RGB32, SWS_BICUBIC, nullptr, nullptr, nullptr));
    QImage image(width, height, QImage::Format_RGB32);
    if (!scaler) {
        *error = QStringLiteral("the picture cannot be converted");
        return false;
    }
    uint8_t *planes[1] = {image.bits()};
    const int strides[1] = {int(image.bytesPerLine())};
    sws_scale(scaler.get(), got->data, got->linesize, 0, got->height, planes, strides);
    if (!image.save(dst, "JPG")) {
        *error = QStringLiteral("the picture cannot be written");
        return false;
    }
    return true;
}
