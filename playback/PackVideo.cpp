/*
 * Turns a video stream's packets into packets for the interleaver, either passing them through or
 * decoding, filtering and encoding them again as H.264. Open comes first, then Add for each source
 * packet in order, then Finish once to bring out what the decoder, the filter graph and the
 * encoder still hold. The encoder is made only when the first filtered picture arrives, because
 * its size and format come from that picture. Until then Config, Width, Height and PixelFormat
 * answer with the source's values, so when encoding they describe the output only after a picture
 * has been encoded.
 */
#include "playback/PackVideo.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

namespace {

constexpr double kDefaultFps = 25;  // when the source states no frame rate

// The NAL units of an Annex B stream (start codes taken off).
std::vector<QByteArray> Units(const uint8_t *data, int size)
{
    // For 00 00 00 01 67 42 00 00 01 68 the start code is matched at index 1, so the first unit
    // starts at 4. The next match at 6 ends it, giving 67 42, and the tail gives 68. Data without
    // a start code gives no units.
    std::vector<QByteArray> units;
    int start = -1;
    for (int i = 0; i + 2 < size; ++i) {
        if (data[i] != 0 || data[i + 1] != 0 || data[i + 2] != 1)
            continue;
        if (start >= 0) {
            int end = i;
            while (end > start && data[end - 1] == 0)
                --end;  // the zero of a four-byte start code
            units.push_back(AVBytes(data + start, end - start));
        }
        start = i + 3;
        i += 2;
    }
    if (start >= 0 && start < size)
        units.push_back(AVBytes(data + start, size - start));
    return units;
}

// Size is tested first, so a null pointer with size 0 is never read.
bool AnnexB(const uint8_t *data, int size)
{
    return size >= 4 && data[0] == 0 && data[1] == 0 && (data[2] == 1 || (data[2] == 0 && data[3] == 1));
}

// Writes the low bytes of v, highest first: 0x1234 in 2 bytes becomes 12 34.
void PutBig(QByteArray *out, uint32_t v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out->append(char((v >> (8 * i)) & 0xff));
}

// The encoder speaks Annex B (start codes); the container holds what MP4
// holds: a decoder configuration record (avcC) and NAL units behind
// four-byte lengths.
QByteArray ConfigRecord(const uint8_t *data, int size)
{
    std::vector<QByteArray> sps, pps;
    for (const QByteArray &u : Units(data, size)) {
        // The low five bits of the first byte are the NAL type: 0x67 gives 7 (SPS), 0x68 gives 8
        // (PPS). A unit is empty when two start codes touch.
        const int type = u.isEmpty() ? 0 : u[0] & 0x1f;
        // The record copies bytes 1 to 3 of the first SPS, so a shorter one is unusable.
        if (type == 7 && u.size() >= 4)
            sps.push_back(u);
        else if (type == 8)
            pps.push_back(u);
    }
    if (sps.empty() || pps.empty())
        return QByteArray();
    QByteArray record;
    record.append(char(1));
    record.append(sps[0].mid(1, 3));  // profile, compatibility, level
    record.append(char(0xff));        // four-byte lengths
    // The upper three bits are reserved and set, the lower five hold the count: one SPS gives
    // 0xe1.
    record.append(char(0xe0 | int(sps.size())));
    for (const QByteArray &u : sps) {
        PutBig(&record, uint32_t(u.size()), 2);
        record.append(u);
    }
    record.append(char(pps.size()));
    for (const QByteArray &u : pps) {
        PutBig(&record, uint32_t(u.size()), 2);
        record.append(u);
    }
    return record;
}

QByteArray LengthPrefixed(const uint8_t *data, int size)
{
    // Data that does not begin with a start code goes out unchanged. Otherwise 00 00 00 01 65 88
    // becomes 00 00 00 02 65 88.
    if (!AnnexB(data, size))
        return AVBytes(data, size);
    QByteArray out;
    out.reserve(size + 16);
    for (const QByteArray &u : Units(data, size)) {
        PutBig(&out, uint32_t(u.size()), 4);
        out.append(u);
    }
    return out;
}

// The average rate is preferred, then the stream's base rate. An unset rate (0/0) or one above 240
// is passed over, and the default is the last resort.
AVRational FrameRate(const AVStream *stream)
{
    for (AVRational r : {stream->avg_frame_rate, stream->r_frame_rate})
        if (r.num > 0 && r.den > 0 && av_q2d(r) <= 240)
            return r;
    return AVRational{int(kDefaultFps), 1};
}

}  // namespace

PackVideo::PackVideo(AVStream *stream, bool encode, int threads, const std::atomic_bool *cancel)
    : stream(stream), encode(encode), threads(std::max(1, threads)), cancel(cancel)
{
}

// Copying needs no codec, so only encoding sets anything up here.
bool PackVideo::Open(QString *error)
{
    if (!encode)
        return true;
    const AVCodecParameters *par = stream->codecpar;
    const AVCodec *codec = avcodec_find_decoder(par->codec_id);
    if (!codec) {
        *error = QString("there is no decoder for the video (%1)").arg(avcodec_get_name(par->codec_id));
        return false;
    }
    decoder.reset(avcodec_alloc_context3(codec));
    frame.reset(av_frame_alloc());
    packet.reset(av_packet_alloc());
    if (!decoder || !frame || !packet) {
        *error = "out of memory";
        return false;
    }
    int r = avcodec_parameters_to_context(decoder.get(), par);
    if (r >= 0) {
        decoder->thread_count = threads;
        decoder->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
        decoder->pkt_timebase = stream->time_base;
        r = avcodec_open2(decoder.get(), codec, nullptr);
    }
    if (r < 0) {
        *error = QString("cannot open the %1 decoder: %2").arg(avcodec_get_name(par->codec_id), AVErrorText(r));
        return false;
    }
    // Length of one picture in stream ticks: 25 fps at 1/90000 gives 3600. A coarse time base
    // could round it to 0, and times derived from it would then stop rising.
    frameTicks = std::max<int64_t>(1, av_rescale_q(1, av_inv_q(FrameRate(stream)), stream->time_base));
    // Even sizes, as 4:2:0 needs; the scaler keeps odd ones' last line.
    graph = std::make_unique<UprightGraph>(stream, "scale=trunc(iw/2)*2:trunc(ih/2)*2,format=yuv420p", threads);
    return true;
}

// Keeps the latest end seen, since packets in decode order can carry presentation times that go
// back.
void PackVideo::Note(int64_t pts, int64_t duration)
{
    endUs = std::max(endUs, av_rescale_q(pts + duration, stream->time_base, AV_TIME_BASE_Q));
}

bool PackVideo::Add(const AVPacket *source, std::vector<OrviInterleaver::Packet> *out, QString *error)
{
    if (!encode) {
        // Packets are placed by decode time, and only a real dts counts as known. A pts merely
        // stands in for it.
        int64_t ts = source->dts;
        const bool known = ts != AV_NOPTS_VALUE;
        if (!known)
            ts = source->pts;
        if (ts == AV_NOPTS_VALUE)
            ts = lastCopyTs;  // untimed: keep it next to its predecessor
        lastCopyTs = ts;
        // The end of the video is about showing, so the pts is preferred here.
        Note(source->pts != AV_NOPTS_VALUE ? source->pts : ts, source->duration);
        out->push_back({ts, known, (source->flags & AV_PKT_FLAG_KEY) ? 2 : 1, uint8_t(source->flags & 0xff),
                        AVBytes(source->data, source->size)});
        return true;
    }
    // A packet the decoder refuses is skipped, as the ffmpeg tool does: a
    // few damaged pictures do not spoil the lesson.
    const int r = avcodec_send_packet(decoder.get(), source);
    if (r == AVERROR(ENOMEM)) {
        *error = "out of memory";
        return false;
    }
    // Decoded empties the decoder until it asks for more input, so the next send finds room.
    return Decoded(out, error);
}

bool PackVideo::Decoded(std::vector<OrviInterleaver::Packet> *out, QString *error)
{
    for (;;) {
        const int r = avcodec_receive_frame(decoder.get(), frame.get());
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
            return true;
        if (r < 0)
            continue;  // a damaged picture; the next may be whole
        ++decodedFrames;
        // FFmpeg's best estimate from pts and dts, which helps where the frame's own pts is
        // missing.
        frame->pts = frame->best_effort_timestamp;
        const bool ok = graph->Filter(frame.get(), [&](AVFrame *f) { return Encode(f, out, error); }, error);
        // Released before the result is looked at, so a failure does not keep the picture.
        av_frame_unref(frame.get());
        if (!ok)
            return false;
    }
}

bool PackVideo::OpenEncoder(const AVFrame *picture, QString *error)
{
    const AVCodec *codec = avcodec_find_encoder_by_name("libx264");
    if (!codec) {
        *error = "the H.264 encoder (libx264) is missing";
        return false;
    }
    encoder.reset(avcodec_alloc_context3(codec));
    if (!encoder) {
        *error = "out of memory";
        return false;
    }
    const AVRational fps = FrameRate(stream);
    encoder->width = picture->width;
    encoder->height = picture->height;
    encoder->pix_fmt = AVPixelFormat(picture->format);
    encoder->sample_aspect_ratio = AVRational{1, 1};
    // Using the stream's own time base lets encoded packets match TimeBase() without rescaling.
    encoder->time_base = stream->time_base;
    encoder->framerate = fps;
    encoder->gop_size = std::max(1, int(std::floor(av_q2d(fps) * kKeySeconds)));
    encoder->color_range = picture->color_range;
    encoder->color_primaries = picture->color_primaries;
    encoder->color_trc = picture->color_trc;
    encoder->colorspace = picture->colorspace;
    encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;  // the container wants the avcC record
    encoder->thread_count = threads;
    AVDictionary *options = nullptr;
    av_dict_set(&options, "preset", "veryfast", 0);
    av_dict_set(&options, "crf", "23", 0);
    // avcodec_open2 leaves the options it did not use in the dictionary, so it is freed on success
    // and failure alike.
    const int r = avcodec_open2(encoder.get(), codec, &options);
    av_dict_free(&options);
    if (r < 0) {
        *error = "cannot open the H.264 encoder: " + AVErrorText(r);
        return false;
    }
    if (encoder->width > 0xffff || encoder->height > 0xffff) {
        *error = "the picture is larger than 65535 pixels";
        return false;
    }
    return true;
}

// A null picture flushes the encoder.
bool PackVideo::Encode(const AVFrame *picture, std::vector<OrviInterleaver::Packet> *out, QString *error)
{
    // Cancelling returns false with error left untouched, unlike the failures below.
    if (Cancelled())
        return false;
    if (picture) {
        if (!encoder && !OpenEncoder(picture, error))
            return false;
        // The encoder wants rising times; a picture without one follows its predecessor.
        int64_t pts = picture->pts;
        // INT64_MIN means no picture has come yet. With lastPts 7200 and frameTicks 3600, an
        // untimed picture gets 10800, and one stamped 7000 gets 7201.
        if (pts == AV_NOPTS_VALUE)
            pts = lastPts == INT64_MIN ? 0 : lastPts + frameTicks;
        else if (lastPts != INT64_MIN && pts <= lastPts)
            pts = lastPts + 1;
        lastPts = pts;
        Note(pts, frameTicks);
        AVFrame *f = const_cast<AVFrame *>(picture);
        f->pts = pts;
        // A type left over from the source would force the encoder's choice; NONE lets it place
        // key pictures itself.
        f->pict_type = AV_PICTURE_TYPE_NONE;
    }
    // Only a flush can get here without an encoder.
    if (!encoder)
        return true;
    int r = avcodec_send_frame(encoder.get(), picture);
    if (r < 0 && r != AVERROR_EOF) {
        *error = "cannot encode a picture: " + AVErrorText(r);
        return false;
    }
    // One picture may yield no packet or several, as the encoder holds some back to look ahead.
    // Draining fully also leaves room for the next send.
    for (;;) {
        r = avcodec_receive_packet(encoder.get(), packet.get());
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
            return true;
        if (r < 0) {
            *error = "cannot encode a picture: " + AVErrorText(r);
            return false;
        }
        out->push_back({packet->dts, true, (packet->flags & AV_PKT_FLAG_KEY) ? 2 : 1, uint8_t(packet->flags & 0xff),
                        LengthPrefixed(packet->data, packet->size)});
        av_packet_unref(packet.get());
    }
}

// The stages are flushed in the order the pictures travel, since each flush can feed the next
// stage. No Add may follow, as the decoder has been told its input is over.
bool PackVideo::Finish(std::vector<OrviInterleaver::Packet> *out, QString *error)
{
    if (!encode)
        return true;
    avcodec_send_packet(decoder.get(), nullptr);
    if (!Decoded(out, error))
        return false;
    if (!graph->Filter(nullptr, [&](AVFrame *f) { return Encode(f, out, error); }, error))
        return false;
    // Without an encoder no picture ever left the graph, so there is nothing to describe or flush.
    if (decodedFrames == 0 || !encoder) {
        *error = "no picture of the video can be decoded (the file is damaged)";
        return false;
    }
    return Encode(nullptr, out, error);
}

AVRational PackVideo::TimeBase() const
{
    return stream->time_base;
}

int PackVideo::PixelFormat() const
{
    return encoder ? int(encoder->pix_fmt) : stream->codecpar->format;
}

// The encoder's global header is Annex B and is rebuilt as an avcC record, which comes back empty
// if SPS or PPS is absent. When copying, the source's extradata is returned as it is.
QByteArray PackVideo::Config() const
{
    if (encoder && AnnexB(encoder->extradata, encoder->extradata_size))
        return ConfigRecord(encoder->extradata, encoder->extradata_size);
    if (encoder)
        return AVBytes(encoder->extradata, encoder->extradata_size);
    return AVBytes(stream->codecpar->extradata, stream->codecpar->extradata_size);
}

// The encoded size can differ from the source's: a width of 1281 is scaled to 1280.
int PackVideo::Width() const
{
    return encoder ? encoder->width : stream->codecpar->width;
}

int PackVideo::Height() const
{
    return encoder ? encoder->height : stream->codecpar->height;
}
