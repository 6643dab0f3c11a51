#pragma once

#include <QAudioDeviceInfo>
#include <QAudioFormat>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <deque>
#include <functional>

struct AVFrame;

// The presentation thread. It takes the decoder's filtered frames from one
// queue in decode order: audio frames are written to the output device,
// whose intake paces the whole queue, and video frames are handed to the GUI
// through the decoder's Paint signal when the audio queued before them has
// gone to the device. One run of the thread plays one lesson.
class Player : public QThread
{
public:
    // What a run of the thread hands back, both called on this thread with
    // the run's number: each picture to present (the callee owns it), and
    // a failure of the output device (its QAudio::Error).
    using Present = std::function<void(int run, AVFrame *frame)>;
    using Failure = std::function<void(int run, int error)>;

    Player(Present present, Failure failed);
    ~Player() override;

    // Cross-thread flags: written by the decoder and GUI threads, read here.
    std::atomic<bool> running{false};   // the run is to continue
    std::atomic<bool> playing{false};   // not paused
    std::atomic<bool> showNext{false};  // show the next picture even paused, skip audio until then

    // Chosen by the decoder before start(); read only by run(), so they are
    // never written while a run is active (the decoder waits for the
    // previous run to end first).
    QAudioFormat format;
    QAudioDeviceInfo device;
    int decoderRun = 0;  // the decoder run whose frames this thread run presents; its signals carry it

    // Takes ownership of frame. Blocks once while more than 30 frames are
    // queued, until one is taken, the queue is flushed or the player stops.
    void Push(AVFrame *frame);
    // Frees every queued frame.
    void Flush();
    // Number of queued frames.
    int Queued();

    // Pause (false) or resume (true).
    void Play(bool on);
    // After a jump: present the next picture even while paused.
    void ShowNext();
    // Ends the run: clears running, sets playing, wakes every wait and
    // flushes the queue.
    void Stop();

protected:
    void run() override;

private:
    void WakeAll();  // mutex held
    void Clear();    // mutex held
    void Fail(int error);
    // Whether a frame taken from the queue under serial taken may still be
    // used: not when the queue was flushed since, and not audio while a
    // picture is awaited. Taking a picture ends that wait.
    bool Usable(quint64 taken, bool picture);

    const Present present;
    const Failure failed;
    QMutex mutex;                 // guards queue, serial and the three waits; showNext changes under it too
    QWaitCondition frameReady;    // a frame was pushed
    QWaitCondition spaceFree;     // a frame was taken or the queue flushed
    QWaitCondition resume;        // playing or showNext was set
    std::deque<AVFrame *> queue;  // under mutex; the player owns these frames
    quint64 serial = 0;           // under mutex; counts flushes, so that a frame taken before one is known
};
