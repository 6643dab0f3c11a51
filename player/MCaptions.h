#pragma once

#include "playback/CaptionTrack.h"

#include <QRect>
#include <QWidget>

class QTimer;

// The captions layer of the player screen: the cues of the chosen track at
// the time of the picture on screen, drawn over that picture in white with
// a dark outline, sized by the picture's height, each line laid out in the
// direction of its own text. It covers the whole screen and lets every
// mouse event through. GUI thread.
class MCaptions : public QWidget
{
    Q_OBJECT
public:
    explicit MCaptions(QWidget *parent = nullptr);

    // The lesson's captions; the track of preferred's language shows (the
    // first when none matches), or none when show is false (C shows them).
    // offset: the lesson's stored shift in ms.
    void SetTracks(const QVector<CaptionTrack> &tracks, const QString &preferred, qint64 offset, bool show = true);
    // No lesson: nothing shows.
    void Clear();
    // The picture on screen belongs to ms on the lesson's clock.
    void Time(qint64 ms);
    // Where the picture lies on the screen, and how much of the screen's
    // bottom the control bar takes while it shows (0 when hidden).
    void Place(const QRect &picture, int reserved);

    // The next track, or off after the last, or the first when off. Says
    // which briefly.
    void Cycle();
    // Moves the captions by steps of kStep ms (later for positive steps)
    // and says the offset briefly.
    void Shift(int steps);
    static constexpr qint64 kStep = 100;  // ms per Z/X press

    // The language shown ("" for a track without one), or a null string when off.
    QString Language() const;
    qint64 Offset() const { return offset; }
    const QVector<CaptionCue> &Shown() const { return shown; }
    // Line height as a share of the picture's height (medium).
    static constexpr double kSize = 0.055;

signals:
    // The learner moved the captions: the new offset of the lesson, in ms.
    void OffsetChanged(qint64 offset);
    // The learner chose a language (a null string for off).
    void LanguageChosen(const QString &language);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void Refresh();
    void Say(const QString &text);

    QVector<CaptionTrack> tracks;
    int chosen = -1;          // index into tracks; -1 when off
    qint64 offset = 0;        // ms
    qint64 now = -1;          // ms of the picture on screen; -1 before the first
    QVector<CaptionCue> shown;
    QRect picture;            // in this widget's coordinates
    int reserved = 0;         // px at the bottom taken by the control bar
    QString message;          // said briefly at the top of the picture
    QTimer *messageTimer = nullptr;
};
