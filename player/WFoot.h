#pragma once

#include "widgets/WSlider.h"

#include <QFrame>
#include <QIcon>

class BButton;
class LTime;
class QLabel;
class WGain;
class WRate;

// The control bar along the bottom of the player screen: time, lesson title
// and chapter, the seek slider, play/pause, volume, rate and the side-panel
// button. The main window connects the buttons and sliders to the session.
class WFoot : public QFrame
{
    Q_OBJECT
public:
    WFoot();

    // A new lesson: its chapters for the chapter label and the seek bar.
    void SetChapters(const Chapters &list);
    // The position moved: slider (unless held by the user), time, chapter.
    void Playing(int second);
    // Shows the pause icon while playing, the play icon otherwise.
    void PlayIcon(bool playing);

    bool sliderHeld = false;
    Chapters chapters;
    int currentChapter = -1;  // index into chapters of the label shown; -1 none
    BButton *sideButton;
    BButton *playButton;
    WSlider *seekSlider;
    LTime *time;
    WRate *rate;
    WGain *gain;
    QIcon playIcon;
    QIcon pauseIcon;
    QLabel *titleLabel;
    QLabel *chapterLabel;
};
