#pragma once

#include "base/CourseItem.h"
#include "base/Notes.h"

#include <QFrame>
#include <QIcon>

class BButton;
class LTime;
class QLabel;
class WGain;
class WRate;
class WSlider;

// The control bar along the bottom of the player screen: time, lesson title
// and chapter, the seek slider, play/pause, volume, rate and the side-panel
// button. Its buttons and the seek slider ask (signals); what it shows comes
// in through its slots. The volume and rate controls are its children and
// speak for themselves.
class WFoot : public QFrame
{
    Q_OBJECT
public:
    WFoot();

    // A lesson started: its title, duration in seconds and chapters; the seek
    // bar at 0 with nothing available yet.
    void Start(const QString &title, int seconds, const Chapters &chapters);
    // The position moved: slider (unless held by the user), time, chapter.
    void Playing(int second);
    // The part of the lesson on disk, 0..1: the seek bar takes no press
    // beyond it.
    void Available(double fraction);
    // The A-B repeat on the seek bar, in seconds (WSlider::Segment).
    void Repeat(double from, double to);
    // Shows the pause icon while playing, the play icon otherwise.
    void PlayIcon(bool playing);
    // The side-toggle icon for the side panel's state.
    void SideIcon(const QIcon &icon);
    // The lesson's bookmarks and notes, marked on the seek bar (a note's
    // first line shows on hover).
    void SetNotes(const NoteList &notes);

    // The user is at the bar: the pointer is over it, or one of its
    // controls has the keyboard focus.
    bool InUse() const;
    // The bar came up because the pointer moved onto it at global: a press
    // there before the pointer moves again only woke the bar and reaches
    // no control (a click that lands as the bar appears was aimed at a bar
    // the user could not see).
    void Woken(const QPoint &global);

    WGain *VolumeControl() const { return gain; }
    WRate *RateControl() const { return rate; }

signals:
    // The play/pause button was pressed.
    void PauseWanted();
    // The user released or clicked the seek slider at second.
    void JumpWanted(int second);
    // The side-panel button was pressed.
    void SideWanted();
    // The pointer rests over second of the seek bar, at global; -1 when
    // it left the bar.
    void Hovered(double second, const QPoint &global);
    // The bookmark button was pressed.
    void BookmarkWanted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void SetChapters(const Chapters &list);

    // Object names: "playButton", "sideButton", "bookmarkButton", "seekSlider", "timeLabel",
    // "titleLabel", "chapterLabel".
    bool sliderHeld = false;
    bool wakeArmed = false;   // a press at wakePoint is the waking click
    bool wakeRelease = false; // the waking press was taken: so is its release
    QPoint wakePoint;         // global pointer position that brought the bar up
    Chapters chapters;
    int currentChapter = -1;  // index into chapters of the label shown; -1 none
    BButton *sideButton;
    BButton *playButton;
    BButton *bookmarkButton;
    WSlider *seekSlider;
    LTime *time;
    WRate *rate;
    WGain *gain;
    QIcon playIcon;
    QIcon pauseIcon;
    QLabel *titleLabel;
    QLabel *chapterLabel;
};
