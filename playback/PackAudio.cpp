/*
 * Turns one audio track into timed packets for the interleaver in one of three modes: copying the
 * source's packets, decoding and encoding them anew, or repeating one encoded packet of silence.
 * Open comes first and builds what the mode needs; Add then takes source packets, Cover extends
 * the track to a given time and Finish ends it. When encoding, sound runs from the decoder through
 * the resampler and a sample fifo to the encoder, and holes in the source's times become zeros in
 * the fifo. When copying with padding, holes are filled with whole silent packets instead.
 */
#include "playback/PackAudio.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/bsf.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

namespace {

constexpr int kSilentRate = 44100;  // Hz; the track of silence under a video without sound
constexpr int kSilentChannels = 2;
constexpr int64_t kMaxHoleSeconds = 3600;  // a longer jump in the sound's times is damage, not a pause
constexpr int kZeroChunk = 4096;           // samples of silence queued at a time

// An AAC encoder as every encoding here uses it (planar float, 1024 samples a packet).
std::unique_ptr<AVCodecContext, AVFree> AacEncoder(int rate, int channels, QString *error)
{
    const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    std::unique_ptr<AVCodecContext, AVFree> ctx(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!ctx) {
        *error = "the AAC encoder is missing";
        return nullptr;
    }
    ctx->sample_fmt = AV_SAMPLE_FMT_FLTP;
    ctx->sample_rate = rate;
    av_channel_layout_default(&ctx->ch_layout, channels);
    ctx->bit_rate = channels == 1 ? 64000 : 128000;
    // One tick is one sample, so packet times can be added directly to originTicks, which uses the
    // same unit.
    ctx->time_base = AVRational{1, rate};
    // Puts the AAC configuration into extradata, where Config() and OpenSilence read it, instead
    // of into the packets.
    ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int r = avcodec_open2(ctx.get(), codec, nullptr);
    if (r < 0) {
        *error = "cannot open the AAC encoder: " + AVErrorText(r);
        return nullptr;
    }
    return ctx;
}

}  // namespace

// Tells whether the packet from OpenSilence can stand among the stream's own: both are then
// decoded under the one configuration in the file, so profile and frame length must agree. A
// frame_size of 0 means unknown and is accepted.
bool PackAudio::SilenceFits(const AVStream *stream)
{
    const AVCodecParameters *par = stream->codecpar;
    return par->codec_id == AV_CODEC_ID_AAC && par->profile == FF_PROFILE_AAC_LOW &&
           (par->ch_layout.nb_channels == 1 || par->ch_layout.nb_channels == 2) &&
           (par->frame_size == 0 || par->frame_size == kFrame);
}

// Rounds up so that no bandwidth is lost: 22000 becomes 22050. Above the table the rate is capped,
// so 96000 becomes 48000, and an unknown rate counts as 44100.
int PackAudio::EncodeRate(int sourceRate)
{
    // The rates AAC can signal without an explicit value, rising.
    static const int rates[] = {7350, 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
    if (sourceRate <= 0)
        return 44100;
    for (int r : rates)
        if (r >= sourceRate)
            return r;
    return 48000;
}

PackAudio::~PackAudio()
{
    // A channel layout with a custom map owns memory, so the kept copy has to be released.
    av_channel_layout_uninit(&inputLayout);
}

// At least one thread, because FFmpeg takes a thread_count of 0 as a request to choose the number
// itself.
PackAudio::PackAudio(AVStream *stream, Mode mode, int64_t originUs, bool pad, int threads,
                     const std::atomic_bool *cancel)
    : stream(stream), mode(mode), originUs(originUs), pad(pad), threads(std::max(1, threads)), cancel(cancel)
{
}

// Encodes a few frames of zeros and keeps one packet, which Silence then repeats. Needs rate and
// channels, so Open sets them first.
bool PackAudio::OpenSilence(QString *error)
{
    auto ctx = AacEncoder(rate, channels, error);
    std::unique_ptr<AVFrame, AVFree> zeros(av_frame_alloc());
    std::unique_ptr<AVPacket, AVFree> pkt(av_packet_alloc());
    if (!ctx || !zeros || !pkt) {
        // AacEncoder has already given its reason if it failed; an empty text means that the frame
        // or the packet could not be allocated.
        if (error->isEmpty())
            *error = "out of memory";
        return false;
    }
    zeros->format = AV_SAMPLE_FMT_FLTP;
    zeros->nb_samples = kFrame;
    av_channel_layout_copy(&zeros->ch_layout, &ctx->ch_layout);
    if (av_frame_get_buffer(zeros.get(), 0) < 0) {
        *error = "out of memory";
        return false;
    }
    av_samples_set_silence(zeros->data, 0, kFrame, channels, AV_SAMPLE_FMT_FLTP);
    // The first packets carry the encoder's start-up; a later one is plain silence.
    for (int i = 0; i < 4 && silentPacket.isEmpty(); ++i) {
        zeros->pts = int64_t(i) * kFrame;
        if (avcodec_send_frame(ctx.get(), zeros.get()) < 0)
            break;
        while (avcodec_receive_packet(ctx.get(), pkt.get()) >= 0) {
            // The encoder runs one frame late: with a kFrame of 1024 the times go -1024, 0, 1024,
            // and the third packet is the first one kept.
            if (pkt->pts >= kFrame)
                silentPacket = AVBytes(pkt->data, pkt->size);
            av_packet_unref(pkt.get());
        }
    }
    // Config() hands this out in Silent mode only; a copied track keeps its own configuration.
    silentConfig = AVBytes(ctx->extradata, ctx->extradata_size);
    if (silentPacket.isEmpty()) {
        *error = "cannot encode silence";
        return false;
    }
    return true;
}

bool PackAudio::Open(QString *error)
{
    frame.reset(av_frame_alloc());
    chunk.reset(av_frame_alloc());
    packet.reset(av_packet_alloc());
    if (!frame || !chunk || !packet) {
        *error = "out of memory";
        return false;
    }
    if (mode == Mode::Silent) {
        rate = kSilentRate;
        channels = kSilentChannels;
        timeBase = AVRational{1, rate};
        // The first silent packet starts at the origin, counted in samples.
        originTicks = nextTs = av_rescale_q(originUs, AV_TIME_BASE_Q, timeBase);
        return OpenSilence(error);
    }
    const AVCodecParameters *par = stream->codecpar;
    if (mode == Mode::Copy) {
        rate = par->sample_rate;
        channels = par->ch_layout.nb_channels;
        timeBase = stream->time_base;
        // Length of one packet in the stream's ticks: 1024 samples at 48000 Hz are 1920 ticks of
        // 1/90000 s. At least 1, because Add and Cover divide by it.
        frameTicks = std::max<int64_t>(1, av_rescale_q(par->frame_size > 0 ? par->frame_size : kFrame,
                                                       AVRational{1, rate}, timeBase));
        if (par->extradata_size <= 0) {
            // ADTS: every packet starts with a header; the container wants
            // the configuration once and the packets bare.
            AVBSFContext *bsf = nullptr;
            int r = av_bsf_alloc(av_bsf_get_by_name("aac_adtstoasc"), &bsf);
            // Owned from here on, so the error returns below release the filter too.
            adts.reset(bsf);
            if (r >= 0)
                r = avcodec_parameters_copy(bsf->par_in, par);
            if (r >= 0) {
                bsf->time_base_in = stream->time_base;
                r = av_bsf_init(bsf);
            }
            if (r < 0) {
                *error = "cannot take the ADTS headers off the audio: " + AVErrorText(r);
                return false;
            }
        }
        // The track is expected to begin at the origin; with padding, a first packet later than
        // that gets silence before it.
        nextTs = av_rescale_q(originUs, AV_TIME_BASE_Q, timeBase);
        // Silent packets are needed only for padding; without it the encoder is not even opened.
        return !pad || OpenSilence(error);
    }

    const AVCodec *codec = avcodec_find_decoder(par->codec_id);
    if (!codec) {
        *error = QString("there is no decoder for the audio (%1)").arg(avcodec_get_name(par->codec_id));
        return false;
    }
    decoder.reset(avcodec_alloc_context3(codec));
    if (!decoder) {
        *error = "out of memory";
        return false;
    }
    int r = avcodec_parameters_to_context(decoder.get(), par);
    if (r >= 0) {
        decoder->thread_count = threads;
        // Lets the decoder interpret packet times, for instance when it trims samples at the
        // start.
        decoder->pkt_timebase = stream->time_base;
        r = avcodec_open2(decoder.get(), codec, nullptr);
    }
    if (r < 0) {
        *error = QString("cannot open the %1 decoder: %2").arg(avcodec_get_name(par->codec_id), AVErrorText(r));
        return false;
    }
    // The opened decoder's rate goes first, as it can differ from what the container states.
    rate = EncodeRate(decoder->sample_rate > 0 ? decoder->sample_rate : par->sample_rate);
    const int sourceChannels = decoder->ch_layout.nb_channels > 0 ? decoder->ch_layout.nb_channels : 2;
    // Mono stays mono; anything above two channels is mixed down to stereo by the resampler.
    channels = std::min(2, sourceChannels);
    timeBase = AVRational{1, rate};
    originTicks = av_rescale_q(originUs, AV_TIME_BASE_Q, timeBase);
    encoder = AacEncoder(rate, channels, error);
    if (!encoder)
        return false;
    // Only a starting size: the fifo grows when more is written.
    fifo.reset(av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, channels, 4 * kFrame));
    chunk->format = AV_SAMPLE_FMT_FLTP;
    chunk->nb_samples = kFrame;
    av_channel_layout_copy(&chunk->ch_layout, &encoder->ch_layout);
    if (!fifo || av_frame_get_buffer(chunk.get(), 0) < 0) {
        *error = "out of memory";
        return false;
    }
    return true;
}

// Audio packets enter the interleaver with their time already known, so none of them waits for a
// later one. The count feeds DurationMs and the checks for an empty track in Finish.
void PackAudio::Emit(int64_t ts, uint8_t flags, const QByteArray &payload, std::vector<OrviInterleaver::Packet> *out)
{
    out->push_back({ts, true, 0, flags, payload});
    ++packets;
}

// Continues at nextTs and moves it on by one packet each time, so a following real packet is
// measured against the end of the silence.
void PackAudio::Silence(int count, std::vector<OrviInterleaver::Packet> *out)
{
    for (int i = 0; i < count; ++i) {
        Emit(nextTs, AV_PKT_FLAG_KEY, silentPacket, out);
        nextTs += frameTicks;
    }
}

bool PackAudio::Add(const AVPacket *source, std::vector<OrviInterleaver::Packet> *out, QString *error)
{
    if (mode == Mode::Encode) {
        // A packet the decoder refuses is skipped, as the ffmpeg tool does.
        if (avcodec_send_packet(decoder.get(), source) == AVERROR(ENOMEM)) {
            *error = "out of memory";
            return false;
        }
        return Decoded(out, error);
    }
    // Silent mode takes nothing from the source; its packets come from Cover and Finish.
    if (mode != Mode::Copy)
        return true;
    const AVPacket *bare = source;
    if (adts) {
        // The filter takes over the packet's data, so source is left blank after a successful
        // send.
        int r = av_bsf_send_packet(adts.get(), const_cast<AVPacket *>(source));
        if (r < 0 && r != AVERROR_EOF) {
            *error = "cannot take the ADTS headers off the audio: " + AVErrorText(r);
            return false;
        }
        r = av_bsf_receive_packet(adts.get(), packet.get());
        // The filter has nothing to give yet, which is not an error; the next call goes on.
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
            return true;
        if (r < 0) {
            *error = "cannot take the ADTS headers off the audio: " + AVErrorText(r);
            return false;
        }
        bare = packet.get();
    }
    // Presentation time first, then decoding time, then the predecessor's end. With padding, the
    // hole before the packet is rounded to whole packets: with 1920 ticks a packet, 4000 ticks
    // give (4000 + 960) / 1920 = 2, while 960 or less give none. One call adds at most
    // kMaxHoleSeconds of silence.
    int64_t ts = bare->pts != AV_NOPTS_VALUE ? bare->pts : bare->dts;
    if (ts == AV_NOPTS_VALUE)
        ts = nextTs;  // untimed: right after its predecessor
    // A late start or a hole: silence up to this packet.
    if (pad && ts - nextTs > frameTicks / 2)
        Silence(int(std::min<int64_t>((ts - nextTs + frameTicks / 2) / frameTicks, kMaxHoleSeconds * rate / kFrame)), out);
    Emit(ts, uint8_t(bare->flags & 0xff), AVBytes(bare->data, bare->size), out);
    // Counted from the packet's own time rather than from the silence before it, so rounding
    // errors do not add up over many holes.
    nextTs = ts + (bare->duration > 0 ? bare->duration : frameTicks);
    // Only the filter's output is released here; source belongs to the caller.
    if (bare == packet.get())
        av_packet_unref(packet.get());
    return true;
}

// Samples put into the fifo since the origin, zeros included. Samples that were encoded still
// count, so this is a place in time and not a fill level.
int64_t PackAudio::Position() const
{
    return queued;
}

bool PackAudio::Queue(const uint8_t *const *data, int samples, QString *error)
{
    // Zero samples are a valid call, which lets Decoded pass on an empty conversion whose buffer
    // is null.
    if (samples <= 0)
        return true;
    if (av_audio_fifo_write(fifo.get(), reinterpret_cast<void **>(const_cast<uint8_t **>(data)),
                            samples) < samples) {
        *error = "out of memory";
        return false;
    }
    queued += samples;
    return true;
}

// Calls Drain and is called by it. That ends because Drain asks for less than one frame, which
// leaves the fifo far below the 16 frames that trigger a call back.
bool PackAudio::Zeros(int64_t samples, std::vector<OrviInterleaver::Packet> *out, QString *error)
{
    if (samples <= 0)
        return true;
    if (samples > kMaxHoleSeconds * rate) {
        *error = QString("the sound's times jump by %1 minutes (the file is damaged)").arg(samples / rate / 60);
        return false;
    }
    std::vector<float> zero(kZeroChunk, 0.0f);
    // Both planes can share one buffer because there are at most two channels and the fifo only
    // reads from it.
    const uint8_t *planes[2] = {reinterpret_cast<const uint8_t *>(zero.data()),
                                reinterpret_cast<const uint8_t *>(zero.data())};
    while (samples > 0) {
        const int n = int(std::min<int64_t>(samples, kZeroChunk));
        if (!Queue(planes, n, error))
            return false;
        samples -= n;
        // Encoded as it goes, so a long hole never waits whole in memory.
        if (av_audio_fifo_size(fifo.get()) >= 16 * kFrame && !Drain(false, out, error))
            return false;
    }
    return true;
}

bool PackAudio::Decoded(std::vector<OrviInterleaver::Packet> *out, QString *error)
{
    for (;;) {
        int r = avcodec_receive_frame(decoder.get(), frame.get());
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
            return true;
        if (r < 0)
            continue;  // damaged sound; the next frame may be whole
        ++decodedFrames;
        AVChannelLayout layout{};
        if (frame->ch_layout.nb_channels > 0)
            av_channel_layout_copy(&layout, &frame->ch_layout);
        else
            av_channel_layout_default(&layout, decoder->ch_layout.nb_channels > 0 ? decoder->ch_layout.nb_channels : 2);
        // A layout that gives only a channel count is replaced by FFmpeg's default for that count,
        // so 2 becomes stereo.
        if (layout.order == AV_CHANNEL_ORDER_UNSPEC) {
            const int n = layout.nb_channels;
            av_channel_layout_uninit(&layout);
            av_channel_layout_default(&layout, n);
        }
        // The resampler is built from the first decoded frame and not in Open, since the real
        // format is known only then. Any later change of format, rate or layout builds it anew.
        if (!resampler || swr_is_initialized(resampler.get()) == 0 || inputFormat != frame->format ||
            inputRate != frame->sample_rate || av_channel_layout_compare(&inputLayout, &layout) != 0) {
            // A change of the decoded format drops what the old resampler held (a few samples).
            SwrContext *s = nullptr;
            r = swr_alloc_set_opts2(&s, &encoder->ch_layout, AV_SAMPLE_FMT_FLTP, rate, &layout,
                                    AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr);
            resampler.reset(s);
            if (r >= 0)
                r = swr_init(s);
            if (r < 0) {
                av_channel_layout_uninit(&layout);
                av_frame_unref(frame.get());
                *error = "cannot convert the sound: " + AVErrorText(r);
                return false;
            }
            inputFormat = frame->format;
            inputRate = frame->sample_rate;
            av_channel_layout_uninit(&inputLayout);
            av_channel_layout_copy(&inputLayout, &layout);
        }
        av_channel_layout_uninit(&layout);

        // A hole before this frame (a late start, a gap) becomes silence.
        const int64_t ts = frame->best_effort_timestamp;
        if (ts != AV_NOPTS_VALUE) {
            // The frame's place in samples after the origin. It goes through microseconds because
            // the origin is given in them.
            const int64_t at = av_rescale_q(av_rescale_q(ts, stream->time_base, AV_TIME_BASE_Q) - originUs,
                                            AV_TIME_BASE_Q, timeBase);
            // Sound still inside the resampler counts as present, or its delay would look like a
            // hole. At 48000 Hz, a frame at 52800 with 48000 samples present gets 4800 zeros.
            // Differences below kFrame are taken as jitter, and a frame that is early is not cut.
            const int64_t have = Position() + swr_get_delay(resampler.get(), rate);
            if (at - have >= kFrame && !Zeros(at - have, out, error)) {
                av_frame_unref(frame.get());
                return false;
            }
        }
        uint8_t **converted = nullptr;
        // An upper bound that includes what the resampler already holds; swr_convert returns the
        // true number.
        const int capacity = swr_get_out_samples(resampler.get(), frame->nb_samples);
        r = capacity > 0 ? av_samples_alloc_array_and_samples(&converted, nullptr, channels, capacity,
                                                              AV_SAMPLE_FMT_FLTP, 0)
                         : 0;
        int got = 0;
        if (r >= 0 && capacity > 0)
            got = swr_convert(resampler.get(), converted, capacity, const_cast<const uint8_t **>(frame->extended_data),
                              frame->nb_samples);
        const bool queuedOk = r >= 0 && got >= 0 && Queue(converted, got, error);
        // All planes lie in one block that starts at the first pointer, so freeing it and then the
        // pointer array releases everything.
        if (converted)
            av_freep(&converted[0]);
        av_freep(&converted);
        av_frame_unref(frame.get());
        if (!queuedOk) {
            // Queue gives its own reason; an empty text means that the allocation or the
            // conversion failed.
            if (error->isEmpty())
                *error = "cannot convert the sound";
            return false;
        }
        if (!Drain(false, out, error))
            return false;
    }
}

// Encodes whole frames from the fifo. With all false, a remainder below kFrame stays for later
// sound; with all true, it is filled up and the encoder is emptied, after which it takes no more
// frames.
bool PackAudio::Drain(bool all, std::vector<OrviInterleaver::Packet> *out, QString *error)
{
    for (;;) {
        // Returns false without setting error, so a caller can find the text empty after a cancel.
        if (Cancelled())
            return false;
        int available = av_audio_fifo_size(fifo.get());
        // With a kFrame of 1024 and 300 samples left, 724 zeros are added.
        if (all && available > 0 && available < kFrame) {
            // Every packet holds a whole frame: the last one is filled up with silence.
            if (!Zeros(kFrame - available, out, error))
                return false;
            available = kFrame;
        }
        // Comes true on the round after the last frame was sent; the null frame then makes the
        // encoder give up what it holds until it reports its end.
        const bool flush = all && available == 0;
        if (!flush && available < kFrame)
            return true;
        int r;
        if (flush) {
            r = avcodec_send_frame(encoder.get(), nullptr);
        } else {
            // The encoder may still hold a reference to the previous frame's buffer, so a shared
            // buffer is replaced before new samples go in.
            if (av_frame_make_writable(chunk.get()) < 0 ||
                av_audio_fifo_read(fifo.get(), reinterpret_cast<void **>(chunk->data), kFrame) < kFrame) {
                *error = "out of memory";
                return false;
            }
            // Times count the samples sent, not the source's times; holes were already turned into
            // samples before this point.
            chunk->pts = sent;
            sent += kFrame;
            r = avcodec_send_frame(encoder.get(), chunk.get());
        }
        if (r < 0 && r != AVERROR_EOF) {
            *error = "cannot encode the sound: " + AVErrorText(r);
            return false;
        }
        for (;;) {
            r = avcodec_receive_packet(encoder.get(), packet.get());
            // The encoder wants another frame, so the outer loop goes back to the fifo.
            if (r == AVERROR(EAGAIN))
                break;
            if (r == AVERROR_EOF)
                return true;
            if (r < 0) {
                *error = "cannot encode the sound: " + AVErrorText(r);
                return false;
            }
            // The encoder's start-up packet decodes to nothing the source
            // had: the player drops it, as it does an MP4's.
            const uint8_t flags = AV_PKT_FLAG_KEY | (packet->pts < 0 ? AV_PKT_FLAG_DISCARD : 0);
            // Moves the encoder's times, which start from 0, to the origin. A start-up packet at
            // -1024 lands 1024 samples before it.
            Emit(packet->pts + originTicks, flags, AVBytes(packet->data, packet->size), out);
            av_packet_unref(packet.get());
        }
    }
}

// Extends the track up to untilUs and leaves it alone when it already reaches that far. Encoding
// fills the exact number of samples. The other modes add whole packets, rounded up, and copying
// does so only with padding on and more than half a packet missing.
bool PackAudio::Cover(int64_t untilUs, std::vector<OrviInterleaver::Packet> *out, QString *error)
{
    const int64_t until = av_rescale_q(untilUs, AV_TIME_BASE_Q, timeBase);
    if (mode == Mode::Silent) {
        // Rounded up: 2500 ticks missing at 1024 a packet give (2500 + 1023) / 1024 = 3 packets.
        const int64_t n = until > nextTs ? (until - nextTs + frameTicks - 1) / frameTicks : 0;
        Silence(int(n), out);
        return true;
    }
    if (mode == Mode::Encode) {
        // A negative difference, when the sound already goes past the end, makes Zeros return
        // without doing anything.
        if (!Zeros(until - originTicks - Position(), out, error))
            return false;
        return Drain(false, out, error);
    }
    // Copy: silence after the source's packets (or before its first).
    if (pad && until - nextTs > frameTicks / 2)
        Silence(int(std::min<int64_t>((until - nextTs + frameTicks - 1) / frameTicks, kMaxHoleSeconds * rate / kFrame)), out);
    return true;
}

bool PackAudio::Finish(int64_t untilUs, std::vector<OrviInterleaver::Packet> *out, QString *error)
{
    if (mode == Mode::Copy) {
        if (adts) {
            // The null packet marks the end of input, so the filter hands out whatever it still
            // holds.
            av_bsf_send_packet(adts.get(), nullptr);
            while (av_bsf_receive_packet(adts.get(), packet.get()) >= 0) {
                Emit(packet->pts != AV_NOPTS_VALUE ? packet->pts : nextTs, uint8_t(packet->flags & 0xff),
                     AVBytes(packet->data, packet->size), out);
                nextTs = (packet->pts != AV_NOPTS_VALUE ? packet->pts : nextTs) + frameTicks;
                av_packet_unref(packet.get());
            }
        }
        // Checked before Cover, whose silent packets would otherwise hide that the source had
        // none.
        if (packets == 0) {
            *error = "the audio stream has no packets";
            return false;
        }
        return Cover(untilUs, out, error);
    }
    if (mode == Mode::Silent) {
        Cover(untilUs, out, error);
        // At least one packet even for a length of zero, since OrviFormat refuses a file without
        // audio packets.
        if (packets == 0)
            Silence(1, out);
        return true;
    }
    // Marks the end of input, so that Decoded also receives the frames the decoder was holding
    // back.
    avcodec_send_packet(decoder.get(), nullptr);
    if (!Decoded(out, error))
        return false;
    // Passing this check also means that the resampler exists, as the first decoded frame creates
    // it; the loop below relies on that.
    if (decodedFrames == 0) {
        *error = "no sound of the audio can be decoded (the file is damaged)";
        return false;
    }
    // What the resampler still holds.
    for (;;) {
        uint8_t **rest = nullptr;
        const int capacity = 4 * kFrame;
        if (av_samples_alloc_array_and_samples(&rest, nullptr, channels, capacity, AV_SAMPLE_FMT_FLTP, 0) < 0) {
            *error = "out of memory";
            return false;
        }
        // Null input asks for the buffered tail. It is repeated until nothing comes, because one
        // call returns at most capacity samples.
        const int got = swr_convert(resampler.get(), rest, capacity, nullptr, 0);
        const bool ok = got <= 0 || Queue(rest, got, error);
        av_freep(&rest[0]);
        av_freep(&rest);
        if (!ok)
            return false;
        if (got <= 0)
            break;
    }
    // The order matters: the padding goes into the fifo behind the last samples, and only then is
    // the encoder emptied for good.
    return Cover(untilUs, out, error) && Drain(true, out, error);
}

int PackAudio::SampleFormat() const
{
    return mode == Mode::Copy ? stream->codecpar->format : int(AV_SAMPLE_FMT_FLTP);
}

QByteArray PackAudio::Config() const
{
    if (mode == Mode::Silent)
        return silentConfig;
    if (mode == Mode::Encode)
        return AVBytes(encoder->extradata, encoder->extradata_size);
    if (adts)
        return AVBytes(adts->par_out->extradata, adts->par_out->extradata_size);
    return AVBytes(stream->codecpar->extradata, stream->codecpar->extradata_size);
}

int PackAudio::Channels() const
{
    return channels;
}

// Length from the packet count, with silence and the encoder's start-up packet included: 100
// packets of 1024 samples at 48000 Hz give 2133 ms. In Copy mode the packet length is converted
// from stream ticks back to samples.
int64_t PackAudio::DurationMs() const
{
    if (rate <= 0)
        return 0;
    const int64_t frame = mode == Mode::Copy ? av_rescale_q(frameTicks, timeBase, AVRational{1, rate}) : kFrame;
    return packets * frame * 1000 / rate;
}
