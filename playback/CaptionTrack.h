#pragma once

#include <QMetaType>
#include <QPointF>
#include <QString>
#include <QVector>

// One caption: its time on the lesson's clock, its plain text (lines split
// by '\n') and what the file asked for its look.
struct CaptionCue
{
    qint64 start = 0;  // ms
    qint64 end = 0;    // ms, after start
    QString text;
    // Runs of text the file sets in bold or italics, as offsets into text,
    // in order and not overlapping; the rest is upright and regular.
    struct Run
    {
        int start = 0;
        int length = 0;
        bool bold = false;
        bool italic = false;
    };
    QVector<Run> runs;
    // Keypad alignment of the text block (1 bottom left .. 9 top right),
    // bottom centre unless the file says otherwise.
    int align = 2;
    // The point the block is aligned at, as fractions of the picture's
    // width and height; (-1, -1) for the default place above the bottom edge.
    QPointF at{-1, -1};
};

// The captions of one file in one language, in order of their start. A
// value: loaded on a worker thread and handed to the GUI thread whole.
class CaptionTrack
{
public:
    CaptionTrack() = default;
    CaptionTrack(const QString &language, const QString &path, QVector<CaptionCue> cues);

    // The cues showing at ms on the lesson's clock with the captions moved
    // by offset ms (a positive offset shows them later), in order of start.
    QVector<CaptionCue> At(qint64 ms, qint64 offset = 0) const;

    const QString &Language() const { return language; }
    const QString &Path() const { return path; }
    const QVector<CaptionCue> &Cues() const { return cues; }
    bool Empty() const { return cues.isEmpty(); }

private:
    QString language;  // the tag of the file name ("fa", "en"), empty when it has none
    QString path;
    QVector<CaptionCue> cues;  // sorted by start
    qint64 longest = 0;        // ms, the longest cue: how far back At looks
};

Q_DECLARE_METATYPE(CaptionTrack)
