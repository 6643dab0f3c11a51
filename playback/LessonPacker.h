#pragma once

#include <QString>
#include <QVector>

#include <atomic>
#include <functional>

// A chapter stored in a source file.
struct PackChapter
{
    QString name;
    qint64 startMs = 0;
};

// A quick look at one file (header + stream info).
struct PackProbe
{
    bool media = false;                // has an audio or a video stream we can use
    QString error;                     // why not (translated-ready English text), when !media
    bool hasVideo = false;             // a real video stream (not an attached cover picture)
    bool hasAudio = false;
    bool needsConversion = true;       // false: H.264 (8-bit 4:2:0, avcC, no rotation) + AAC: remux
    QString videoCodec, audioCodec;    // FFmpeg codec names
    qint64 durationMs = 0;
    int width = 0, height = 0, rotation = 0;
    QString title;                     // the "title" tag, trimmed; empty when none
    QVector<PackChapter> chapters;
    bool coverArt = false;             // an attached picture (audio files' cover)
};

// Turns a media file into a lesson file (".orvi"). Thread-safe: Pack, Probe
// and Still may run on any thread, several at once.
class LessonPacker
{
public:
    struct Options
    {
        bool convert = true;                        // false: remux only; refuse what needs conversion
        int threads = DefaultThreads();             // encoder and decoder threads
        const std::atomic_bool *cancel = nullptr;   // checked between packets
        std::function<void(double)> progress;       // 0..1 of this file; called on the packing thread, at most ~10/s
    };
    struct Result
    {
        bool ok = false;
        bool cancelled = false;
        QString error;
        bool converted = false;
        bool hasVideo = false;
        qint64 durationMs = 0;
        qint64 bytes = 0;  // of the written .orvi
    };
    static int DefaultThreads();  // max(1, ideal thread count - 1)
    static PackProbe Probe(const QString &path);
    // Writes dst atomically (nothing at dst on failure or cancel).
    static Result Pack(const QString &src, const QString &dst, const Options &options);
    // A picture of the file: its attached cover picture, else the frame at
    // `fraction` of its duration, as JPEG at dst (at most 1280 px wide).
    // False with *error.
    static bool Still(const QString &src, double fraction, const QString &dst, QString *error);
};
