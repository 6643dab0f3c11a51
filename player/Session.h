#pragma once

#include "base/CourseItem.h"
#include "base/SleepAssertion.h"
#include "base/UploadQueue.h"
#include "playback/PlaySettings.h"

#include <QByteArray>
#include <QObject>
#include <QPair>
#include <QVector>

#include <functional>

struct AVFrame;
class Decoder;

// The playback session: opens the items of the course page, plays lessons
// with the one decoder it owns, carries out jumps, volume, rate and the
// pause toggle, keeps every lesson's resume position and the spans that
// were watched, and keeps the display awake while a video plays. Each
// lesson is one decoder run with its own number; signals of any other run
// are dropped.
//
// It knows no widget: requests come in through its slots, and what the
// screen, the controls and the desktop's media controls should show goes
// out through its signals; the window connects both sides. GUI thread.
class Session : public QObject
{
    Q_OBJECT
public:
    explicit Session(QObject *parent = nullptr);
    ~Session() override;

    // Where the watched-spans records go.
    void SetUploads(UploadQueue *uploads);
    // Asked before an item opens: true while an exam attempt runs (the
    // guard tells the user), and the current item stays.
    void SetGuard(const std::function<bool()> &examRunning);

    // Stores the playing lesson's resume position and its watched spans so
    // far, in one transaction, as a record not yet sent: a crash then loses
    // at most what was played since. While another program holds the
    // library both wait in WriteQueue and are stored when it lets go. Runs every kSaveEvery reported seconds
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
    // Retry and Redownload act on) and the failure is shown.
    void Fail(int code, int subcode, const QString &text);
    // Deletes both files of a lesson, stopping it first when it plays.
    void Remove(const CourseItem &lesson);
    // The error overlay's ways out: the failed lesson again, the same with
    // its files fetched anew (a local lesson keeps its file: it only starts
    // again), and the exam that keeps an item closed.
    void Retry();
    void Redownload();
    void OpenGate();

    void Jump(int second);
    // Frame step of a video lesson: the next (+1) or the previous (-1)
    // picture, exactly; a lesson that plays pauses on the picture shown
    // first.
    void Step(int direction);
    // A-B repeat: the first call sets its start at the moment on screen,
    // the second its end (the part between then repeats), the third
    // clears it. A jump outside the part clears it too.
    void RepeatMark();
    // Jumps 10 s back (-1) or forward (+1) from the last reported second.
    void KeyJump(int direction);
    // Volume 0..100 (stored as pgain when the window closes).
    void Gain(int value);
    // One step up (+1) or down (-1) of the volume, within 0..100.
    void GainStep(int direction);
    // Rate index 0..kLastRate: rate = index * 0.1 + 0.5 (stored as prate).
    void Rate(int index);
    // One step up (+1) or down (-1) of the rate index, within 0..kLastRate.
    void RateStep(int direction);
    // The play/pause toggle of the button, Space, the media key and a double click.
    void Pause();
    // The window became active (true) or inactive, with the pause-on-leave setting on.
    void Activate(bool active);
    // The player screen's size in device pixels, for scaling pictures.
    void Scale(int width, int height);
    // How far ahead of their sound pictures are handed over: the surface's
    // delay from a picture to the window, in microseconds.
    void Lead(int micros);

    // The decoder's signals, each of its run.
    void Started(int run, int width, int height);
    void Downloading(int run, int seconds);
    void Loading(int run, double fraction, const QString &text);
    void Playing(int run, int second, bool afterSeek);
    void Paint(int run, AVFrame *frame);
    void Error(int run, int code, int subcode, const QString &text);
    void Silent(int run);

    static constexpr int kLastRate = 35;  // rate index of 4.0x; index 5 is 1.0x
    static double RateOf(int index) { return index * kRateStep + kFirstRate; }
    // The nearest rate index of a rate factor, within 0..kLastRate.
    static int IndexOf(double rate);

    Decoder *Engine() const { return decoder; }
    // The lesson file of the current run, and the place of the picture on
    // screen in display order (-1 none).
    const QString &File() const { return runFile; }
    int Shown() const { return shownPicture; }
    // The moment on screen, in microseconds: the picture's for a video
    // lesson, else the second last reported.
    qint64 Now() const;
    // The item shown, the lesson playing and the exam that kept the last
    // item closed; CourseItem() when there is none.
    const CourseItem &Content() const { return currentContent; }
    const CourseItem &Media() const { return currentMedia; }
    const CourseItem &Prerequisite() const { return currentPrerequisite; }
    bool PlayingState() const { return playingState; }
    // The second last reported of the lesson playing (0 before the first).
    int Second() const { return lastPosition; }
    bool Video() const { return currentVideo; }
    int CurrentRun() const { return run; }
    int Volume() const { return volume; }
    int RateIndex() const { return rateIndex; }

signals:
    // User-visible activity of the session's own: the controls show.
    void Activity();
    // The screen's layers go (a page or an exam is about to show).
    void Cleared();
    // Nothing is shown any more: the layers go and the course's picture shows.
    void Idle();
    // Preparing a lesson or waiting for its bytes: fraction below 1 with an
    // optional text; 1 or more ends it.
    void Progress(double fraction, const QString &text);
    // A failure (codes of the error overlay), or 5 for an item whose
    // prerequisite exam was not passed: the screen shows it instead.
    void Failed(int code, int subcode, const QString &text);
    // A text page or an exam opened.
    void PageOpened(const QString &heading, const QString &body);
    void ExamOpened(const CourseItem &exam);
    // The lesson's file is in use (holding) or free again (an empty id):
    // the download queue lets go of it meanwhile.
    void Holding(bool holding, const QByteArray &id);
    // The lesson now open (an empty id: none), its title and duration in
    // seconds: the course's word, then the file's once the run started.
    void Track(const QByteArray &id, const QString &title, int seconds);
    // The run started: the control bar takes the lesson's title, duration
    // and chapters; the screen shows a video of width x height made for the
    // surface of the run's settings, or (0 x 0) a sound lesson with cover
    // (its picture, empty for the course's).
    void LessonStarted(const QString &title, int seconds, const Chapters &chapters);
    void Screen(int width, int height, const PlaySettings &settings, const QString &cover);
    // A decoded picture of the current run. The receiver owns the frame and
    // frees it; connect exactly one receiver. With none connected the frame
    // is freed here.
    void Picture(AVFrame *frame);
    // Where the lesson plays, in seconds; 0 when it stops.
    void Position(int second);
    // The part of the lesson on disk, 0..1 of its duration.
    void Available(double fraction);
    // Playing (true) or paused and stopped (false).
    void PlayingChanged(bool playing);
    // The volume (0..100) and the rate (index and factor) now.
    void VolumeChanged(int value);
    void RateChanged(int index, double rate);
    // The rate was raised to 1.1x or more and the learner has not yet
    // acknowledged what that costs.
    void RateWarning();
    // The side panel is to be shown: a run began or ended, or failed.
    void SideWanted();
    // The lesson plays without sound: no sound device could be opened.
    void Muted();
    // The A-B repeat, in seconds: none (from < 0), its start alone (to < 0)
    // or the part that repeats.
    void RepeatChanged(double from, double to);
    // The lesson playing reached its end (it stays there, paused).
    void Ended();
    // A jump of the current lesson landed at second.
    void Seeked(int second);
    // The item now open (CourseItem() when none): the course page marks it.
    void Current(const CourseItem &item);
    // The error overlay asked for the exam that keeps an item closed; the
    // course page opens it (with whatever keeps that one closed).
    void GateWanted(const QByteArray &examId);

private:
    static constexpr double kFirstRate = 0.5;  // the factor of rate index 0
    static constexpr double kRateStep = 0.1;   // per rate index

    // Keeps the display awake exactly while a video plays.
    void Assertion();
    void SetPlaying(bool playing);
    void Clear();
    // Clears the repeat when second lies outside it.
    void KeepRepeat(int second);
    void SetRepeat(qint64 from, qint64 to);

    Decoder *const decoder;
    std::function<bool()> guard;
    CourseItem currentContent;
    CourseItem currentMedia;
    CourseItem currentPrerequisite;
    bool playingState = false;
    bool currentVideo = false;  // the playing lesson has pictures
    int run = 0;                // the decoder run of the current lesson; 0 when none
    int shownPicture = -1;      // display place of the picture last handed to the screen; -1 none
    int stepGoal = -1;          // the picture a step asked for and not yet shown; -1 none
    qint64 repeatFrom = -1;     // the A-B repeat in microseconds; -1 none
    qint64 repeatTo = -1;
    PlaySettings settings;      // that run's copy of the settings
    QString runFile;            // its lesson file
    QByteArray runLid;          // its course, for its records
    QByteArray runCid;
    UploadQueue *uploads = nullptr;
    int duration = 0;           // seconds of the lesson last started (the seek bar's length)
    int volume = 50;            // 0..100, as last set
    int rateIndex = 5;          // as last set
    int lastPosition = 0;       // seconds, as last reported by Playing
    bool positionKnown = false; // the run reported a position; only then is it stored
    int unsaved = 0;            // seconds reported since the last Save
    UploadQueue::RecordPtr pendingRecord;  // the record of this lesson's spans so far; empty before the first
    int spanStart = 0;          // where the current watched span began
    QVector<QPair<int, int>> views;  // watched spans (start, end) in seconds
    SleepAssertion sleepAssertion;
};
