#pragma once

#include "base/CourseItem.h"
#include "base/SleepAssertion.h"
#include "playback/PlaySettings.h"

#include <QByteArray>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QVector>


struct AVFrame;
class Decoder;
class SDownloads;
class UploadQueue;
class WDialog;
class WMain;

// The playback session: opens the items of the course page on the player
// screen, plays lessons with the one decoder it owns, carries out jumps,
// volume, rate and the pause toggle, keeps every lesson's resume position
// and the spans that were watched, and keeps the display awake while a
// video plays. Each lesson is one decoder run with its own number; signals
// of any other run are dropped. GUI thread.
class Session : public QObject
{
    Q_OBJECT
public:
    explicit Session(WMain *main, QObject *parent = nullptr);
    ~Session() override;

    // The download queue lets go of a lesson's file while it plays.
    void SetQueue(SDownloads *queue);
    // Where the watched-spans records go.
    void SetUploads(UploadQueue *uploads);

    // Stores the playing lesson's resume position and its watched spans so
    // far, in one transaction, as a record not yet sent: a crash then loses
    // at most what was played since. Runs every kSaveEvery reported seconds
    // and when the lesson stops.
    void Save();
    static constexpr int kSaveEvery = 10;  // seconds of playback between saves

    // Opens an item: a lesson plays, a text page or an exam shows. gate:
    // the prerequisite exam not yet passed that keeps item closed (its
    // error shows instead), or CourseItem() when item may open.
    void Start(const CourseItem &item, const CourseItem &gate);
    // Ends the current item: its resume position is stored and its watched
    // spans are reported. quitting also ends the decoder's thread.
    void Stop(bool keepScreen, bool quitting);
    // A failure of the playing lesson: it stops (staying the item that
    // Retry and Redownload act on) and the error overlay shows.
    void Fail(int code, int subcode, const QString &text);
    // Deletes both files of a lesson, stopping it first when it plays.
    void Remove(const CourseItem &lesson);

    void Jump(int second);
    // Jumps 10 s back (-1) or forward (+1) from the last reported second.
    void KeyJump(int direction);
    void Gain(int value);
    void Rate(int index);
    // The play/pause toggle of the button, Space, the media key and a double click.
    void Pause();
    // The window became active (true) or inactive, with the pause-on-leave setting on.
    void Activate(bool active);
    // The player screen's size in device pixels, for scaling pictures.
    void Scale(int width, int height);

    // The decoder's signals, each of its run.
    void Started(int run, int width, int height);
    void Downloading(int run, int seconds);
    void Loading(int run, double fraction, const QString &text);
    void Playing(int run, int second, bool afterSeek);
    void Paint(int run, AVFrame *frame);
    void Error(int run, int code, int subcode, const QString &text);

    // An exam attempt runs: it keeps its screen, and the user is told so.
    bool ExamActive() const;

    Decoder *const decoder;

    // The item shown, the lesson playing and the exam that kept the last
    // item closed; CourseItem() when there is none.
    const CourseItem &Content() const { return currentContent; }
    const CourseItem &Media() const { return currentMedia; }
    const CourseItem &Prerequisite() const { return currentPrerequisite; }
    bool PlayingState() const { return playingState; }
    bool Video() const { return currentVideo; }
    int CurrentRun() const { return run; }

signals:
    // The side panel is to be shown: a run began or ended, or failed.
    void SideWanted();
    // What a desktop's controls show changed: the lesson, its start, or
    // playing and paused.
    void Changed();
    // A jump of the current lesson landed at second.
    void Seeked(int second);
    // The item now open (CourseItem() when none): the course page marks it.
    void Current(const CourseItem &item);

private:
    // Keeps the display awake exactly while a video plays.
    void Assertion();
    void PlayState(bool playing);
    void Clear();

    WMain *main;
    SDownloads *queue = nullptr;
    CourseItem currentContent;
    CourseItem currentMedia;
    CourseItem currentPrerequisite;
    bool playingState = false;
    bool currentVideo = false;  // the playing lesson has pictures
    int run = 0;                // the decoder run of the current lesson; 0 when none
    PlaySettings settings;      // that run's copy of the settings
    QByteArray runLid;          // its course, for its records
    QByteArray runCid;
    UploadQueue *uploads = nullptr;
    int lastPosition = 0;       // seconds, as last reported by Playing
    bool positionKnown = false; // the run reported a position; only then is it stored
    int unsaved = 0;            // seconds reported since the last Save
    int pendingRecord = 0;      // the uploads row holding this lesson's spans so far, 0 before the first
    QByteArray pendingBody;     // what that row holds, unframed
    int spanStart = 0;          // where the current watched span began
    QVector<QPair<int, int>> views;  // watched spans (start, end) in seconds
    SleepAssertion sleepAssertion;
    QPointer<WDialog> rateWarning;   // the raised-rate warning while it is open
};
