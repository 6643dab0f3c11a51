#pragma once

#include "playback/AVFree.h"
#include "playback/OrviInterleaver.h"
#include "playback/UprightGraph.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>
#include <vector>

struct AVPacket;
struct AVStream;

// The video side of packing a lesson: the source's H.264 packets as they
// are, or its pictures decoded, turned upright and encoded again as H.264
// (libx264, preset "veryfast", CRF 23, 8-bit 4:2:0, a key frame at least
// every kKeySeconds). Every key frame becomes a seek point.
class PackVideo
{
public:
    static constexpr int kKeySeconds = 5;

    PackVideo(AVStream *stream, bool encode, int threads, const std::atomic_bool *cancel);

    // Opens the decoder when encoding. False with *error.
    bool Open(QString *error);
    // Adds the packets one source packet gives to *out. False with *error
    // (empty when cancelled).
    bool Add(const AVPacket *packet, std::vector<OrviInterleaver::Packet> *out, QString *error);
    // The packets still held by the decoder, the filters and the encoder;
    // an error when no picture at all could be decoded.
    bool Finish(std::vector<OrviInterleaver::Packet> *out, QString *error);

    AVRational TimeBase() const;
    // The stream record: pixel format, decoder configuration, size.
    int PixelFormat() const;
    QByteArray Config() const;
    int Width() const;
    int Height() const;
    // End of the last picture, microseconds on the source's clock; 0 before any.
    int64_t EndUs() const { return endUs; }

private:
    bool Decoded(std::vector<OrviInterleaver::Packet> *out, QString *error);
    bool Encode(const AVFrame *frame, std::vector<OrviInterleaver::Packet> *out, QString *error);
    bool OpenEncoder(const AVFrame *frame, QString *error);
    bool Cancelled() const { return cancel && cancel->load(); }
    void Note(int64_t pts, int64_t duration);

    AVStream *stream;
    bool encode;
    int threads;
    const std::atomic_bool *cancel;
    std::unique_ptr<AVCodecContext, AVFree> decoder;
    std::unique_ptr<AVCodecContext, AVFree> encoder;
    std::unique_ptr<AVFrame, AVFree> frame;
    std::unique_ptr<AVPacket, AVFree> packet;
    std::unique_ptr<UprightGraph> graph;
    int64_t lastCopyTs = 0;      // copying: the last decoding time, for packets without one
    int64_t lastPts = INT64_MIN; // encoding: pictures go in with rising times
    int64_t frameTicks = 1;      // one picture's duration in the stream's time base
    int64_t decodedFrames = 0;
    int64_t endUs = 0;
};
