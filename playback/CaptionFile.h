#pragma once

#include "CaptionTrack.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// Caption files of a lesson: found beside its lesson file, their text
// encoding detected and decoded, and read through FFmpeg's own subtitle
// demuxers and decoders (SubRip, WebVTT, ASS/SSA). Any thread; nothing is
// shared between calls.
class CaptionFile
{
public:
    struct Source
    {
        QString language;  // the tag of the name ("fa", "en", "pt-BR"), empty for none
        QString path;
    };

    // The caption files beside lessonFile named after it,
    // "<base>[.<language>].srt|vtt|ass|ssa", ordered by name.
    static QVector<Source> Beside(const QString &lessonFile);
    // Whether fileName ends in a caption suffix.
    static bool IsCaption(const QString &fileName);

    // Reads the captions of source. A file that cannot be read (missing,
    // too large, of an unknown encoding, or with no cue FFmpeg accepts)
    // gives an empty track and the reason in error.
    static CaptionTrack Read(const Source &source, QString *error);
    // The cues of a caption file's bytes; suffix picks the format. Empty,
    // with the reason in error, when none can be read.
    static QVector<CaptionCue> Parse(const QByteArray &bytes, const QString &suffix, QString *error);
    // bytes as text: a byte-order mark decides, then valid UTF-8, then the
    // encoding a detector names (Windows-1256 for most legacy Persian and
    // Arabic files). A null string when none fits; encoding names the one used.
    static QString Decode(const QByteArray &bytes, QString *encoding = nullptr);

    static constexpr qint64 kMaxBytes = 16 * 1024 * 1024;  // bytes; far above any real caption file
};
