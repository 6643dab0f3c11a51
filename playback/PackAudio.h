#pragma once

#include "playback/AVFree.h"
#include "playback/OrviInterleaver.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
}

struct AVPacket;
struct AVStream;

// The audio side of packing a lesson. The container times everything by
// counting audio packets, so its sound must run without holes from the
// lesson's first picture to its last, in packets of one constant length:
// - Copy: the source's AAC packets as they are (ADTS headers taken off);
//   with padding on, packets of silence fill in where the sound starts late
//   or ends early.
// - Encode: any sound decoded and encoded again as AAC (at most stereo, 128
//   kbit/s stereo or 64 kbit/s mono, at most 48 kHz); holes in its times are
//   filled with silence.
// - Silent: a track of silence for a video without sound.
class PackAudio
{
public:
    enum class Mode { Copy, Encode, Silent };
    static constexpr int kFrame = 1024;  // samples per AAC packet

    // True when packets of silence from the native encoder can stand beside
    // the stream's own (AAC LC, mono or stereo).
    static bool SilenceFits(const AVStream *stream);
    // The sample rate Encode writes for a source rate.
    static int EncodeRate(int sourceRate);

    // stream is nullptr for Silent. originUs is the lesson's time 0 on the
    // source's clock; padding (Copy) fills silence from there.
    PackAudio(AVStream *stream, Mode mode, int64_t originUs, bool pad, int threads, const std::atomic_bool *cancel);
    ~PackAudio();
    PackAudio(const PackAudio &) = delete;
    PackAudio &operator=(const PackAudio &) = delete;

    bool Open(QString *error);
    bool Add(const AVPacket *packet, std::vector<OrviInterleaver::Packet> *out, QString *error);
    // Silence until the sound reaches untilUs on the source's clock (Copy:
    // with padding on only).
    bool Cover(int64_t untilUs, std::vector<OrviInterleaver::Packet> *out, QString *error);
    // The rest, with the sound reaching at least untilUs; an error when the
    // source's sound could not be decoded at all.
    bool Finish(int64_t untilUs, std::vector<OrviInterleaver::Packet> *out, QString *error);

    AVRational TimeBase() const { return timeBase; }
    // The stream record.
    int SampleFormat() const;
    QByteArray Config() const;
    int Channels() const;
    int SampleRate() const { return rate; }

    int64_t Packets() const { return packets; }
    int64_t DurationMs() const;

private:
    bool OpenEncoder(QString *error);
    bool OpenSilence(QString *error);
    bool Decoded(std::vector<OrviInterleaver::Packet> *out, QString *error);
    bool Queue(const uint8_t *const *data, int samples, QString *error);
    bool Zeros(int64_t samples, std::vector<OrviInterleaver::Packet> *out, QString *error);
    bool Drain(bool all, std::vector<OrviInterleaver::Packet> *out, QString *error);
    void Emit(int64_t ts, uint8_t flags, const QByteArray &payload, std::vector<OrviInterleaver::Packet> *out);
    void Silence(int count, std::vector<OrviInterleaver::Packet> *out);
    int64_t Position() const;
    bool Cancelled() const { return cancel && cancel->load(); }

    AVStream *stream;
    Mode mode;
    int64_t originUs;
    bool pad;
    int threads;
    const std::atomic_bool *cancel;

    AVRational timeBase{1, 1};
    int rate = 0;
    int channels = 0;
    int64_t frameTicks = kFrame;  // one packet in timeBase
    int64_t originTicks = 0;      // originUs in timeBase
    int64_t packets = 0;          // handed out
    int64_t nextTs = 0;           // Copy and Silent: time of the next packet

    QByteArray silentPacket;      // one packet of silence, and the configuration it goes with
    QByteArray silentConfig;

    std::unique_ptr<AVBSFContext, AVFree> adts;
    std::unique_ptr<AVCodecContext, AVFree> decoder;
    std::unique_ptr<AVCodecContext, AVFree> encoder;
    std::unique_ptr<SwrContext, AVFree> resampler;
    std::unique_ptr<AVAudioFifo, AVFree> fifo;
    std::unique_ptr<AVFrame, AVFree> frame;
    std::unique_ptr<AVFrame, AVFree> chunk;
    std::unique_ptr<AVPacket, AVFree> packet;
    int64_t queued = 0;           // Encode: samples put in the FIFO (sound and silence)
    int64_t sent = 0;             // Encode: samples given to the encoder
    int64_t decodedFrames = 0;
    int inputFormat = -1;         // Encode: what the resampler was made for
    int inputRate = 0;
    AVChannelLayout inputLayout{};
};
