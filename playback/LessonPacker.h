#pragma once

#include <QString>
#include <QVector>

#include <atomic>
#include <functional>

// A chapter stored in a source file (MP4, Matroska, Ogg). name is the
// chapter's title tag, empty when it has none.
struct PackChapter
{
    QString name;
    qint64 startMs = 0;
};

// A quick look at one file (header and stream information).
struct PackProbe
{
    bool media = false;             // has an audio or a video stream we can use
    QString error;                  // why not (English), when !media
    bool hasVideo = false;          // a real video stream (not an attached cover picture)
    bool hasAudio = false;
    bool needsConversion = true;    // false: H.264 (8-bit 4:2:0, avcC, upright, square pixels) and AAC: remuxed
    QString videoCodec, audioCodec; // FFmpeg codec names
    qint64 durationMs = 0;
    int width = 0, height = 0, rotation = 0;  // as stored; rotation clockwise degrees to stand upright
    QString title;                  // the "title" tag, trimmed; empty when none
    QVector<PackChapter> chapters;
    bool coverArt = false;          // an attached picture (audio files' cover)
};

// Makes a lesson file (".orvi": one AAC audio stream, at most one H.264
// video stream) from any audio or video file FFmpeg reads. H.264 and AAC
// are copied as they are; any other codec is decoded and encoded again
// (libx264 "veryfast" CRF 23, the native AAC encoder), pictures turned
// upright. The container times everything by its audio packets, so a video
// without sound gets a track of silence, and sound that starts late or ends
// early is filled out with silence.
//
// Thread-safe: Probe, Pack and Still may run on any thread, several at once.
class LessonPacker
{
public:
    struct Options
    {
        // false: copy only, and refuse what would need encoding (or more than
        // one audio stream, or no audio): the course tools' strict packing.
        bool convert = true;
        int threads = DefaultThreads();             // encoder and decoder threads
        const std::atomic_bool *cancel = nullptr;   // checked between packets
        std::function<void(double)> progress;       // 0..1 of this file; on the packing thread, at most ~10/s
    };

    struct Result
    {
        bool ok = false;
        bool cancelled = false;
        QString error;
        bool converted = false;    // a stream was encoded again
        bool hasVideo = false;
        qint64 durationMs = 0;
        qint64 bytes = 0;          // of the written lesson file
    };

    // max(1, ideal thread count - 1): one core stays free for the window.
    static int DefaultThreads();
    static PackProbe Probe(const QString &path);
    // Writes dst atomically: nothing is at dst after a failure or a cancel.
    static Result Pack(const QString &src, const QString &dst, const Options &options);
    // A picture of the file: its attached cover picture, else the frame at
    // `fraction` of its duration, as JPEG at dst (at most 1280 pixels wide).
    // False with *error.
    static bool Still(const QString &src, double fraction, const QString &dst, QString *error);
};
