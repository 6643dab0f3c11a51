#pragma once

#include "playback/RgbConverter.h"

#include <QAudioDeviceInfo>
#include <QAudioFormat>
#include <QElapsedTimer>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <deque>
#include <functional>

struct AVFrame;
class QAudioOutput;

// The presentation thread. It takes the decoder's filtered frames from one
// queue in decode order. Audio frames are written to the output device,
// whose play-out is the only clock. A picture waits at the head of the queue
// until the audio queued before it has been heard (written to the device and
// no longer held by it), and is then handed to the GUI through the decoder's
// Paint signal; audio behind a waiting picture keeps flowing to the device
// meanwhile, so the device never starves. One run of the thread plays one
// lesson. A device that takes nothing of a run's sound at first (a sink
// that rewinds holds a new stream back while nothing else plays) does not
// hold the pictures: the time runs on from the first write, and the sound
// it has passed is dropped, until the device starts where the pictures are.
// When the device cannot be opened, a lesson with pictures plays
// without sound on a stand-in that takes the sound at the pace of the time.
class Player : public QThread
{
public:
    // What a run of the thread hands back, both called on this thread with
    // the run's number: each picture to present (the callee owns it), and
    // a failure of the output device (its QAudio::Error).
    using Present = std::function<void(int run, AVFrame *frame)>;
    using Failure = std::function<void(int run, int error)>;
    // The run's output could not be opened and its pictures play without
    // sound; called on this thread with the run's number.
    using Muted = std::function<void(int run)>;

    Player(Present present, Failure failed, Muted muted);
    ~Player() override;

    // Cross-thread flags: written by the decoder and GUI threads, read here.
    std::atomic<bool> running{false};   // the run is to continue
    std::atomic<bool> playing{false};   // not paused
    std::atomic<bool> showNext{false};  // show the next picture even paused, skip audio until then
    // Output time between two pictures, in microseconds; a picture later
    // than this behind its sound is dropped. Written by the decoder.
    std::atomic<int> frameMicros{40000};
    // How long the surface takes to put a picture on screen once it has
    // it, in microseconds: pictures go out that much before the sound
    // before them has been heard. Written by the GUI thread.
    std::atomic<int> leadMicros{0};
    // How far decoding may fall behind before the sound runs dry, in
    // microseconds: the pictures of this much sound beyond what has gone to
    // the output are queued (PictureRoom), so with its 100 ms buffer about
    // 200 ms of sound lie ahead of the listener. Frames decoded ahead cost
    // memory (a 720p picture is 1.4 MB even as YUV); a loaded machine's
    // decoder was seen to fall behind by 20 ms at most. Written by the
    // decoder: more while a repeat is set, whose turn back to its start
    // decodes up to a group of pictures (250 ms at 720p on a loaded
    // machine) before it hands anything over.
    static constexpr int kCushionMicros = 80000;
    static constexpr int kRepeatCushionMicros = 360000;
    std::atomic<int> cushionMicros{kCushionMicros};

    // Counts of the current run, reset when it starts; read by any thread.
    std::atomic<int> presented{0};  // pictures handed to the GUI
    std::atomic<int> dropped{0};    // pictures dropped because they were late

    // Chosen by the decoder before start(); read only by run(), so they are
    // never written while a run is active (the decoder waits for the
    // previous run to end first).
    QAudioFormat format;
    QAudioDeviceInfo device;
    int decoderRun = 0;  // the decoder run whose frames this thread run presents; its signals carry it
    bool paintRgb = false;  // pictures go out as RGB32 for the painter surface (they wait as YUV)
    // The lesson has pictures: without an output they play silently
    // instead of failing, as a sound lesson does.
    bool pictures = false;

    // Takes ownership of frame. A picture first waits while PictureRoom
    // pictures still have sound before them in the queue; then any frame
    // blocks once while more than 30 frames are queued, until one is taken,
    // the queue is flushed or the player stops.
    void Push(AVFrame *frame);
    // How many pictures may wait with sound still queued before them: those
    // of cushionMicros of sound, the time decoding may fall behind before
    // the sound runs dry. The pictures whose sound has gone on to the output
    // (its buffer and the period kept ready for it) wait besides, however
    // many that holds.
    int PictureRoom() const;
    // Frees every queued frame.
    void Flush();
    // Number of queued frames, pictures waiting for their sound included.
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
    // A queued frame; due is the amount of audio (bytes of the output
    // format, counted from the start of the run) that must have been heard
    // before a picture goes out: all the audio queued before it. It is
    // known once that audio has left the queue; -1 until then.
    struct Entry
    {
        AVFrame *frame;
        qint64 due;
    };

    // The output's play-out: how much of the audio written has been heard.
    // The device reports what it took in steps (the sound server takes a
    // block of several periods at a time and plays it out over the block's
    // length), so the position runs on with the time, at the pace of the
    // sound, kept between what the device took and that less a block. When
    // the device took more than its latest step ahead of the position (it
    // caught up after a stall of the sound server), the position catches up
    // too, a little faster than the time.
    class Clock
    {
    public:
        void Start(QAudioOutput *output, qint64 bytesPerSecond);
        // written: bytes written to the device so far.
        qint64 Heard(qint64 written);
        qint64 Micros(qint64 bytes) const;

    private:
        QAudioOutput *output = nullptr;
        qint64 bytesPerSecond = 1;
        qint64 reading = 0;   // bytes the device has taken, as last reported
        qint64 block = 0;     // the largest step of that report so far
        qint64 step = 0;      // its latest step
        double position = 0;  // bytes heard, as of the last call
        QElapsedTimer since;  // since the last call
    };

    // Stands in for an output that could not be opened: it takes what is
    // written at the pace of the time, as a device plays it out of a buffer
    // of the same size, and drops it. Emptied (paused, or nothing comes),
    // it waits for more like a device that runs dry.
    class Silence
    {
    public:
        void Start(qint64 bytesPerSecond, int bufferBytes);
        int BytesFree();
        void Write(qint64 bytes);
        qint64 Played();  // bytes played out of all written

    private:
        void Drain();
        qint64 bytesPerSecond = 1;
        qint64 buffer = 0;
        qint64 written = 0;
        double played = 0;
        QElapsedTimer since;  // since the last drain
    };

    int Beyond() const;  // pictures with sound before them in the queue; mutex held
    void WakeAll();  // mutex held
    void Clear();    // mutex held
    void Fail(int error);
    // Presents a picture taken under serial taken, unless a flush came since.
    void Hand(quint64 taken, AVFrame *frame);
    // The due of a picture whose audio before it ends at appended.
    qint64 Due(qint64 appended);
    // The first audio frame of the queue, taken out; pictures before it
    // learn that all their audio is now out of the queue. Mutex held.
    AVFrame *TakeAudio(qint64 appended);

    const Present present;
    const Failure failed;
    const Muted muted;
    QMutex mutex;                 // guards queue, serial and the three waits; showNext changes under it too
    QWaitCondition frameReady;    // a frame was pushed
    QWaitCondition spaceFree;     // a frame was taken or the queue flushed
    QWaitCondition resume;        // playing or showNext was set
    std::deque<Entry> queue;      // under mutex; the player owns these frames
    quint64 serial = 0;           // under mutex; counts flushes, so that a frame taken before one is known
    // This thread only, per run: the output's bytes per second, the due of
    // the last picture, and the size of the last audio frame taken.
    qint64 bytesPerSecond = 1;
    qint64 lastDue = 0;
    qint64 audioBlock = 0;
    RgbConverter rgb;  // this thread only; its buffers are let go when a run ends
};
