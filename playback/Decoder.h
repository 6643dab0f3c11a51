#pragma once

#include <cstdint>

#include "playback/AVFree.h"
#include "playback/EX.h"
#include "playback/PlaySettings.h"
#include "playback/RgbConverter.h"

#include <QAudioDeviceInfo>
#include <QAudioFormat>
#include <QFile>
#include <QList>
#include <QMetaType>
#include <QMutex>
#include <QPair>
#include <QThread>
#include <QVector>

#include <atomic>
#include <memory>
#include <optional>

struct AVCodecContext;
struct AVFilterContext;
struct AVFilterGraph;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVPacket;
struct AVStream;
class Downloader;
class Player;

Q_DECLARE_OPAQUE_POINTER(AVFrame *)
Q_DECLARE_METATYPE(AVFrame *)

// Plays one lesson at a time on its own thread. Each START opens the
// lesson's ".orvi" file, starts the fetcher when the file is incomplete,
// decodes and filters both streams and hands the frames to the Player,
// until the GUI stops it. The GUI steers a run through the atomic request
// fields below, which the loop polls once per packet.
//
// Every run carries a number, handed out by Queue. Stop cancels every run
// numbered so far, and a cancellation is never undone: a run that was
// stopped before its START came up returns at once, and every signal names
// the run it belongs to, so that the receiver can drop what a stopped run
// still had on its way.
//
// The decoder owns its Player and Downloader. The object lives in its own
// thread (time-critical, with an event loop), so calls queued to it run
// there.
class Decoder : public QThread
{
    Q_OBJECT
public:
    // What the decoder is told of a lesson: the one file to play (its
    // variant chosen by the caller) and where the fetcher finds what is
    // missing of it. The decoder knows nothing of courses: names, folders
    // and addresses all come from here.
    struct Lesson
    {
        // Local path, as the course's store allows it to be written; empty
        // when it refuses (a link, or a place outside the course's folder):
        // the run then fails to open.
        QString file;
        qint64 size = 0;  // bytes of the complete file
        int hosts = 0;    // host-group mask: bit n set, group n serves the file; 0 or less counts as 1
        QString server;   // download server n, with %1 standing for n
        QString remote;   // what follows a server's name, up to the query
        // false: the file on disk is all there is (nothing serves it). It
        // is opened for reading only and never created, and a missing or
        // incomplete file fails the run with kMissing instead of a fetch.
        bool fetch = true;
    };
    // Error code of a lesson that is never fetched and whose file is
    // missing or shorter than its size.
    static constexpr int kMissing = 15;

    // Counts of a Bench run.
    struct Counts
    {
        qint64 videoFrames = 0;
        qint64 audioFrames = 0;
        int durationSeconds = 0;
        // The lesson's sound fed to the graph, as runs of its samples
        // [from, to) between jumps back to a repeat's start.
        QVector<QPair<qint64, qint64>> runs;
        // The first samples (first channel, as floats) fed after the first
        // jump back.
        QVector<float> loopHead;
    };

    // build is the player's build number, sent to the download servers.
    explicit Decoder(int build = 0);
    ~Decoder() override;

    Player *const player;
    Downloader *const downloader;

    // Requests from the GUI thread, polled by the loop. Set the value first,
    // then its flag.
    std::atomic<double> rate{1.0};
    std::atomic<double> volume{1.0};
    std::atomic<bool> scaleChanged{false};
    std::atomic<bool> rateChanged{false};
    std::atomic<bool> volumeChanged{false};
    std::atomic<bool> seekRequest{false};
    std::atomic<int> seekTarget{0};  // seconds
    std::atomic<int> seekMode{0};    // 0 nearest, 1 backward, 16 forward
    std::atomic<int> scaleWidth{0};  // device pixels of the video area
    std::atomic<int> scaleHeight{0};
    // A frame step (Step): the picture to show, by its place in the
    // lesson's order of display, counted from 0.
    std::atomic<bool> stepRequest{false};
    std::atomic<int> stepTarget{0};
    // A-B repeat (Repeat), in microseconds of the lesson; -1 none.
    std::atomic<qint64> repeatFrom{-1};
    std::atomic<qint64> repeatTo{-1};
    // State read by the GUI thread.
    std::atomic<bool> opened{false};
    std::atomic<int> durationSeconds{-1};
    std::atomic<double> pictureRate{0};  // pictures a second of the run's lesson; 0 without pictures
    std::atomic<int> downloadedSeconds{-1};
    std::atomic<int> lastSecond{-1};
    std::atomic<int> pendingStarts{0};  // runs queued but not finished; counted by Queue

    // GUI thread: numbers a run, counts it pending and queues its START
    // with the lesson and the settings by value. Answers the run's number.
    int Queue(const Lesson &lesson, int resumeSecond, const PlaySettings &settings);
    // GUI thread: cancels every run numbered so far (a queued one returns at
    // once, the playing one ends at its next check) and stops the player:
    // running off, playing on, its waits woken, its queue flushed.
    void Stop();
    // No run is playing, or the playing one is cancelled.
    bool Stopping() const;
    // The number of the run now playing; 0 between runs.
    int Run() const;
    // Plays lesson run until it is stopped or fails. Decoder thread.
    void START(int run, const Lesson &lesson, int resumeSecond, const PlaySettings &settings);

    // Seconds of the lesson playable from disk; emits Downloading when that
    // grew. Decoder and fetcher threads.
    int DlTimeEmit();

    // GUI thread, while paused: shows exactly picture number picture of the
    // lesson (its place in display order, from 0; bounded by the lesson's
    // pictures), decoding from the seek point at or before it, with the
    // time in a Playing of its own. The pictures after it queue up behind it
    // and the sound starts there when the lesson plays on. A jump asked
    // for meanwhile wins.
    void Step(int picture);
    // GUI thread: plays the part of the lesson from a to b (microseconds,
    // a < b) over and over, or (a < 0) stops repeating. The sound runs on
    // from b's last sample to a's first without a pause: the jump back is
    // made by the decoder ahead of the sound, nothing queued is dropped,
    // and each pass holds exactly the samples from a to b, so the repeats
    // do not drift.
    void Repeat(qint64 a, qint64 b);
    // The place in display order of a picture handed out by Paint, or -1
    // for a frame that carries none.
    static int PictureOf(const AVFrame *frame);

    // Runs the decoding steps of a run over the whole complete file at path,
    // as fast as it can and without an output device: audio leaves the graph
    // as 44.1 kHz signed 16-bit at the stream's channel count, every frame is
    // counted and freed as if the presentation thread kept up (only the rate
    // rule drops pictures). rate, volume and the scale size are taken from
    // the fields above. Calling thread, while no run plays; throws EX.
    // With a repeat set, Bench ends after loops passes of it (loops > 0).
    Counts Bench(const QString &path, const PlaySettings &settings, int loops = 0);

    // The output device and format a run would use, and the FFmpeg name of
    // that sample format for "aformat".
    static QAudioDeviceInfo OutputDevice(const PlaySettings &settings);
    static QString OutputFormat(const PlaySettings &settings, const QAudioFormat &preferred, int channels,
                                QAudioFormat *format);

    // The value of an option of a filter instance ("vscale", "avolume", ...)
    // of the run's graphs as FFmpeg holds it, or a null array. Decoder
    // thread only, e.g. from a slot connected directly to Started.
    QByteArray FilterOption(const char *instance, const char *option) const;

    // FFmpeg I/O callbacks; opaque is the decoder.
    static int Read(void *opaque, uint8_t *buffer, int size);
    static int64_t Seek(void *opaque, int64_t offset, int whence);

signals:
    // Every signal names the run it comes from.
    void Started(int run, int width, int height);  // 0, 0 for a lesson without pictures
    void Downloading(int run, int seconds);
    void Loading(int run, double fraction, const QString &text);
    void Playing(int run, int second, bool afterSeek);  // -1 a run begins, -2 the lesson ended
    // The receiver owns the frame and frees it with av_frame_free() after
    // use; connect exactly one receiver. With none connected the frame is
    // freed by the decoder.
    void Paint(int run, AVFrame *frame);
    void Error(int run, int code, int subcode, const QString &text);
    // No sound device could be opened: the run's pictures play without sound.
    void Silent(int run);

private:
    // Emits Paint for run when something receives it, else frees the frame.
    void Present(int run, AVFrame *frame);
    // Cancels every run up to and including run. Any thread.
    void Cancel(int run);
    // The run now playing was cancelled, or none plays.
    bool Cancelled() const;

    // The steps of START.
    void Begin(int run, const PlaySettings &settings);  // resets the run state
    void OpenFile(const QString &path, bool fetch);
    void Fetch(const Lesson &lesson);  // starts the fetcher if the file is incomplete
    static QList<int> Hosts(int mask);                     // the mask's host numbers, shuffled
    void Open();                                           // the demuxer over the custom reader
    void Streams();                                        // decoders, graphs, and the player
    static bool Playable(AVStream *stream);                // a video stream with pictures to jump to
    void Resume(int resumeSecond);
    bool Pass();                                           // one pass of the loop; false ends the run
    void End();

    void PreAud(AVStream *stream);
    void PreVid(AVStream *stream);
    void PictureTime();    // tells the player how long a picture stays at the current rate
    void OpenAudio(AVStream *stream);
    void AudioGraph(int sampleRate, const QString &sampleFormat, int channels);
    int Next();            // carries out pending requests, then reads the next packet
    void Dispatch();       // decodes the packet just read
    void LessonEnd();      // the reader reached the end of the file
    void Jump();           // to seekTarget, as the window asked
    void Rewind();         // to the start, after the end
    void StepTo();         // to the seek point before stepTarget, decoding up to it
    // Back to the repeat's start a, ahead of the sound: from a seek point
    // (or sound packet) a little before it, whose sound primes the decoder.
    void LoopBack(qint64 a);
    bool Repeating() const;  // a repeat is set
    // The lesson's sample at microsecond us, and the first sample of the
    // sound packet of timestamp pts.
    qint64 SampleAt(qint64 us) const;
    qint64 PacketSample(int64_t pts) const;
    // What of audioFrame (the lesson's samples [start, start + count)) is
    // kept between the repeat's cut and end: a frame of those samples or
    // audioFrame itself; nullptr when nothing is kept.
    AVFrame *Trim(qint64 start);
    // The number of video packets before place (a place in the file-order
    // index): the display place of the picture of a seek point there.
    int VideoBefore(int64_t place) const;
    void Flushed();        // what every change of place needs afterwards
    void Commands();
    void AudioPacket();
    void VideoPacket();
    void Picture();        // the picture just decoded into videoFrame
    // Where filtered frames go, chosen once per run through deliver and
    // starving: the Player while a lesson plays, the counts while Bench runs.
    void ToPlayer(AVFrame *frame, bool video);
    bool PlayerShort();
    void ToCounts(AVFrame *frame, bool video);
    bool NeverShort();
    void Rethrow();
    int ReadFile(uint8_t *buffer, int size);

    // Run numbers: written by the threads named, read by any.
    std::atomic<int> lastRun{0};       // the number Queue handed out last; GUI thread
    std::atomic<int> cancelledRun{0};  // every run numbered up to this one is cancelled; only grows
    std::atomic<int> currentRun{0};    // the run now playing, 0 between runs; decoder thread

    // Decoder thread only unless said otherwise.
    PlaySettings conf;              // the run's copy of the settings
    double videoFrames = 0;         // video frames decoded since the last seek
    int pictureBase = 0;            // display place of the first picture decoded since the last seek
    int stepping = -1;              // a step's target picture while decoding up to it; -1 none
    qint64 cutFrom = -1;            // after a jump back: sound before this sample and pictures before
    int cutPicture = -1;            // this one only prime the decoders; -1 none
    qint64 packetMicros = 0;        // time of a sound packet in the container
    int loopsLeft = -1;             // Bench: passes of the repeat still to make; -1 no limit
    bool loopsDone = false;         // Bench: all of them were made
    std::unique_ptr<AVFrame, AVFree> trimmed;  // part of audioFrame, when only part is kept
    bool stepHeld = false;          // a step's picture shows paused: the sound moves no time until play
    bool lessonPictures = false;    // the run's lesson has pictures to show
    bool seeked = false;            // a jump was carried out; goes with the next Playing
    bool rewind = false;            // back to the start after the end; a jump of the window's overrides it
    bool ended = false;             // the end was reported and nothing was read since
    int fetchRun = 0;               // the fetcher's run that serves this one
    // Read by DlTimeEmit on the fetcher thread too: written here under
    // dlLock, read here without it (this thread is the only writer).
    qint64 fileSize = 0;            // size of the complete file
    int audioTimeBase[2] = {0, 1};
    qint64 readPosition = 0;        // position of the custom reader
    int videoTimeBase[2] = {0, 1};
    int downloadScanIndex = 0;      // under dlLock
    int audioIndexCount = 0;        // under dlLock
    QFile file;                     // seek-and-read/write under the fetcher's fileLock
    QString filePath;               // the run's lesson file
    std::unique_ptr<AVFormatContext, AVFree> format;
    std::unique_ptr<AVIOContext, AVFree> io;  // custom reader; freed after format
    std::unique_ptr<AVCodecContext, AVFree> videoCodec;
    std::unique_ptr<AVCodecContext, AVFree> audioCodec;
    AVStream *audioStream = nullptr;  // cleared under dlLock
    AVStream *videoStream = nullptr;
    std::unique_ptr<AVFilterGraph, AVFree> audioGraph;
    std::unique_ptr<AVFilterGraph, AVFree> videoGraph;
    AVFilterContext *videoIn = nullptr;  // endpoints, owned by their graphs
    AVFilterContext *videoOut = nullptr;
    AVFilterContext *audioIn = nullptr;
    AVFilterContext *audioOut = nullptr;
    std::unique_ptr<AVPacket, AVFree> packet;  // reused by every read
    std::unique_ptr<AVFrame, AVFree> videoFrame;  // reused by every decode
    std::unique_ptr<AVFrame, AVFree> audioFrame;
    // Serialises DlTimeEmit (decoder and fetcher threads) against itself
    // and the ending, and guards the writes of fileSize and audioTimeBase.
    QMutex dlLock;
    std::optional<EX> failure;      // raised inside an I/O callback, rethrown by START
    void (Decoder::*deliver)(AVFrame *frame, bool video) = &Decoder::ToPlayer;
    bool (Decoder::*starving)() = &Decoder::PlayerShort;  // the presentation side runs short of frames
    Counts *counts = nullptr;       // while Bench runs
    RgbConverter benchRgb;          // Bench only: the painter's pictures made RGB as the player makes them
};
