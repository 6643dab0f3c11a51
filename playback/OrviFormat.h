#pragma once

#include <cstdint>

extern "C" {
#include <libavformat/avformat.h>
}

// The demuxer of the lesson container ".orvi" ("mp4s" magic): one AAC audio
// stream (index 0) and at most one H.264 video stream (index 1), with the
// whole packet index at the front so that a file still being downloaded can
// be opened, timed and seeked.
//
// FFmpeg 5.1 has no call to register an input format and never probes formats
// outside its built-in list, so callers pass Input() to avformat_open_input:
//
//     avformat_open_input(&ctx, "", OrviFormat::Input(), nullptr);
//
// Contract of the format towards its caller:
// - read_packet returns AVERROR(EAGAIN) when a packet's bytes could not all be
//   read (the custom reader gave up or returned short with an EAGAIN); the
//   read cursor stays, so the next av_read_frame reads that packet again from
//   its first byte. When the input itself reports its end inside a packet
//   (a truncated, finished file), the packet is reported as AVERROR_EOF so
//   that callers do not retry forever.
// - read_seek only moves the read cursor and always succeeds; the caller
//   flushes its decoders and the I/O buffer afterwards.
// - Each stream's FFmpeg index holds exactly its packets in file order
//   (position, time, stored size, and the packet type as entry flags). The
//   flags field of AVIndexEntry is a signed 2-bit field: read it as
//   `flags & 3` (type 2 reads back as -2 otherwise).
// - Refusals at open (bad magic, duration 0 or above 2^30 - 1 s, no audio
//   packets, more audio packets than microseconds of duration (D would be
//   0), more index entries declared than the rest of the file could hold at
//   2 bytes each, more index entries of a kind than its record declares, a
//   stored size of 0 or of 2^29 and above, input ending inside the header
//   or the index, more packets of a kind than a lesson of the declared
//   duration can hold) are logged through av_log at AV_LOG_ERROR with the reason
//   before the error returns. Memory is bounded by the file's size: about
//   4 bytes an entry of the demuxer's own beside FFmpeg's index entries.
class OrviFormat
{
public:
    // The input format "orvi"; lives for the whole process.
    static const AVInputFormat *Input();

    // 100 when the buffer starts with "mp4s", 0 otherwise.
    static int Probe(const AVProbeData *probe);

    // One index entry as the demuxer derives it.
    struct Entry
    {
        int64_t timestamp;  // microseconds: audio packets before it × D
        uint32_t position;  // byte offset of its prefix byte (32-bit running sum)
        uint32_t size;      // stored size, prefix byte included
        uint8_t type;       // descriptor & 3: 0 audio, 1 dependent, 2 seek point, 3 key
        bool audio;         // kind 0
    };

    // What the demuxer derived from the header and the index of an opened
    // file. Stream parameters are in the streams' codecpar.
    struct Info
    {
        bool hasVideo = false;
        uint32_t duration = 0;      // seconds
        int64_t D = 0;              // microseconds per audio packet
        int64_t F = 0;              // audio packets in about five seconds
        int64_t dataStart = 0;      // byte offset of the first packet
        int64_t audioPackets = 0;   // as declared by the audio record
        int64_t videoPackets = 0;   // as declared by the video record
        int64_t entryCount = 0;     // entries of the file-order index
    };

    // Most packets a second of lesson holds, with a second to spare for the
    // duration's rounding: AAC frames are at least 480 samples at a rate
    // of at most 65535 Hz (137 a second), and lessons are not recorded
    // at more than 240 pictures a second. A count above these is refused,
    // so that the index of a file that is nearly all index is not kept.
    static constexpr int64_t kMaxAudioPerSecond = 160;
    static constexpr int64_t kMaxVideoPerSecond = 240;

    // Fills info for a context opened with Input(); false for any other.
    static bool Describe(AVFormatContext *ctx, Info *info);
    // The index entry at place index of the file order; false for a place
    // out of range or a context not opened with Input().
    static bool EntryAt(AVFormatContext *ctx, int64_t index, Entry *entry);

    // The read cursor (a place in the file-order index); -1 for a context
    // not opened with Input().
    static int64_t Cursor(AVFormatContext *ctx);
    // Moves the read cursor; false for a context not opened with Input().
    static bool SetCursor(AVFormatContext *ctx, int64_t cursor);
    // The place in file order of the packet at byte position, or -1.
    static int64_t PlaceAt(AVFormatContext *ctx, int64_t position);
    // Pictures of a group display in the order of its packets, the seek
    // point's first: the group of picture (a place in display order, from
    // 0) starts at the last seek point at or before it in the video
    // stream's index. Answers that index place; 0 when there is none.
    static int SeekPointBefore(AVStream *video, int picture);
};
