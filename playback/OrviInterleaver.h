#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <deque>

extern "C" {
#include <libavutil/rational.h>
}

class OrviWriter;

// Hands packets to an OrviWriter in the container's order: each video packet
// goes before the first audio packet whose time is not earlier than its
// decoding time. Packets wait here only until that order is known, so the
// queues stay as short as the source's interleaving; a source whose streams
// lie further apart than kMaxQueued bytes is refused rather than held.
//
// Matroska stores presentation times only; FFmpeg derives decoding times
// once it has seen enough of the reordering, so the first pictures of a
// stream with B-frames come without one. Their decoding time is at most that
// of the next picture that has one (and at most their own presentation
// time), so they wait for it and take it.
class OrviInterleaver
{
public:
    static constexpr int64_t kMaxQueued = int64_t(64) << 20;  // bytes waiting for the other stream

    struct Packet
    {
        int64_t ts;          // audio: presentation time; video: decoding time; in the stream's time base
        bool known;          // false: a video packet without decoding time; ts is its presentation time for now
        int kind;            // 0 audio, 1 dependent picture, 2 seek point
        uint8_t prefix;      // packet flags stored before the payload
        QByteArray payload;
    };

    OrviInterleaver(OrviWriter *writer, AVRational audioBase, AVRational videoBase, bool hasVideo);

    // False with Error() when the writer refuses a packet or the queues
    // grow past kMaxQueued.
    bool Push(bool isAudio, Packet packet);
    // Writes whatever still waits.
    bool Finish();

    QString Error() const { return error; }

private:
    bool Emit(std::deque<Packet> *queue);
    bool Drain(bool all);

    OrviWriter *writer;
    AVRational audioBase;
    AVRational videoBase;
    bool hasVideo;
    std::deque<Packet> audio;
    std::deque<Packet> video;
    int64_t queued = 0;  // payload bytes in both queues
    QString error;
};
