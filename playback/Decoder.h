#pragma once

#include <cstdint>

#include "app/Configs.h"
#include "playback/AVFree.h"
#include "playback/EX.h"

#include <QAudioDeviceInfo>
#include <QAudioFormat>
#include <QDir>
#include <QFile>
#include <QMetaType>
#include <QMutex>
#include <QThread>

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
class WMedia;

Q_DECLARE_OPAQUE_POINTER(AVFrame *)
Q_DECLARE_METATYPE(AVFrame *)

// Plays one lesson at a time on its own thread. Each START opens the
// lesson's ".orvi" file, starts the fetcher when the file is incomplete,
// decodes and filters both streams and hands the frames to the Player,
// until the GUI sets the stop flag. The GUI steers a run through the atomic
// request fields below, which the loop polls once per packet.
//
// The decoder owns its Player and Downloader. The object lives in its own
// thread (time-critical, with an event loop), so calls queued to it run
// there.
class Decoder : public QThread
{
    Q_OBJECT
public:
    // What a lesson item tells the decoder: its id and, for the normal [0]
    // and the low-complexity [1] variant, the file size and the host mask.
    struct Lesson
    {
        QByteArray id;
        qint64 sizes[2] = {0, 0};
        int hosts[2] = {0, 0};
    };

    // Counts of a Bench run.
    struct Counts
    {
        qint64 videoFrames = 0;
        qint64 audioFrames = 0;
        int durationSeconds = 0;
    };

    Decoder();
    ~Decoder() override;

    Player *const player;
    Downloader *const downloader;

    // Requests from the GUI thread, polled by the loop. Set the value first,
    // then its flag.
    std::atomic<double> rate{1.0};
    std::atomic<double> volume{1.0};
    std::atomic<bool> stop{true};
    std::atomic<bool> scaleChanged{false};
    std::atomic<bool> rateChanged{false};
    std::atomic<bool> volumeChanged{false};
    std::atomic<bool> seekRequest{false};
    std::atomic<int> seekTarget{0};  // seconds
    std::atomic<int> seekMode{0};    // 0 nearest, 1 backward, 16 forward
    std::atomic<int> scaleWidth{0};  // device pixels of the video area
    std::atomic<int> scaleHeight{0};
    // State read by the GUI thread.
    std::atomic<bool> opened{false};
    std::atomic<int> durationSeconds{-1};
    std::atomic<int> downloadedSeconds{-1};
    std::atomic<int> lastSecond{-1};
    std::atomic<int> pendingStarts{0};  // runs queued but not finished; counted by Queue

    // Folder of the open course; set on the GUI thread when a course opens.
    void SetCourse(const QDir &dir);

    // GUI thread: counts one more pending run, takes the run's copy of the
    // configuration and queues START to this thread.
    void Queue(WMedia *media, const Lesson &lesson, int resumeSecond);
    // Plays one lesson until it is stopped or fails. Decoder thread.
    void START(WMedia *media, const Lesson &lesson, int resumeSecond, const Configs &confs);

    // Seconds of the lesson playable from disk; emits Downloading when that
    // grew. Decoder and fetcher threads.
    int DlTimeEmit();

    // Runs the decoding steps of a run over the whole complete file at path,
    // as fast as it can and without an output device: audio leaves the graph
    // as 44.1 kHz signed 16-bit at the stream's channel count, every frame is
    // counted and freed as if the presentation thread kept up (only the rate
    // rule drops pictures). rate, volume and the scale size are taken from
    // the fields above. Calling thread; throws EX.
    Counts Bench(const QString &path, const Configs &confs);

    // The output device and format a run would use, and the FFmpeg name of
    // that sample format for "aformat".
    static QAudioDeviceInfo OutputDevice(const Configs &confs);
    static QString OutputFormat(const Configs &confs, const QAudioFormat &preferred, int channels,
                                QAudioFormat *format);

    // The value of an option of a filter instance ("vscale", "avolume", ...)
    // of the run's graphs as FFmpeg holds it, or a null array. Decoder
    // thread only, e.g. from a slot connected directly to Started.
    QByteArray FilterOption(const char *instance, const char *option) const;

    // Called by the Player for each picture: emits Paint when something
    // receives it, else frees the frame.
    void Present(AVFrame *frame);

    // FFmpeg I/O callbacks; opaque is the decoder.
    static int Read(void *opaque, uint8_t *buffer, int size);
    static int64_t Seek(void *opaque, int64_t offset, int whence);

signals:
    void Started(WMedia *media, int width, int height);
    void Downloading(int seconds);
    void Loading(double fraction, const QString &text = QString());
    void Playing(int second, bool afterSeek = false);
    // The receiver owns the frame and frees it with av_frame_free() after
    // use; connect exactly one receiver. With none connected the frame is
    // freed by the decoder.
    void Paint(AVFrame *frame);
    void Error(int code, int subcode = 0, const QString &text = QString());

private:
    void Open();
    void PreAud(AVStream *stream);
    void PreVid(AVStream *stream);
    void OpenAudio(AVStream *stream);
    void AudioGraph(int sampleRate, const QString &sampleFormat, int channels);
    bool Pass();
    void Jump();
    void Commands();
    void AudioPacket();
    void VideoPacket();
    void Deliver(AVFrame *frame, bool video);
    void End();
    void Close();
    void Rethrow();
    int ReadFile(uint8_t *buffer, int size);

    // Decoder thread only unless said otherwise.
    Configs conf;                   // the run's copy of the configuration
    double videoFrames = 0;         // video frames decoded since the last seek
    bool seeked = false;            // a jump was carried out; goes with the next Playing
    qint64 fileSize = 0;            // size of the complete file
    qint64 readPosition = 0;        // position of the custom reader
    int audioTimeBase[2] = {0, 1};
    int videoTimeBase[2] = {0, 1};
    int downloadScanIndex = 0;      // under dlLock
    int audioIndexCount = 0;        // under dlLock
    mutable QMutex courseLock;      // guards courseDir
    QDir courseDir;
    QFile file;                     // seek-and-read/write under the fetcher's fileLock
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
    QMutex dlLock;                  // serialises DlTimeEmit against itself and the ending
    std::optional<EX> failure;      // raised inside an I/O callback, rethrown by START
    Counts *bench = nullptr;        // set while Bench runs: count frames instead of playing
};
