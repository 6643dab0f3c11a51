// Whole playback runs: Decoder, filter graphs and Player against a real sound
// server, on lessons encoded at test time.
#include "support/TestData.h"
#include "support/TestMedia.h"

#include "playback/Decoder.h"
#include "playback/Downloader.h"
#include "playback/OrviFormat.h"
#include "playback/OrviWriter.h"
#include "playback/Player.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

namespace {

// Everything a run reports, in arrival order on the test thread.
struct Event
{
    bool operator==(const Event &other) const
    {
        return kind == other.kind && ms == other.ms && run == other.run && a == other.a && b == other.b
               && c == other.c;
    }

    QString kind;  // "started", "playing", "loading", "downloading", "paint", "error"
    qint64 ms;     // since the recorder was made
    int run = 0;   // the run the signal named
    int a = 0;
    int b = 0;
    int c = 0;
    double fraction = 0;
    QString text;
    int picture = -1;  // paint: the picture's place in display order
    QByteArray sum;    // paint: checksum of its pixels

    Event(const QString &kind, qint64 ms, int run, int a = 0, int b = 0, int c = 0)
        : kind(kind), ms(ms), run(run), a(a), b(b), c(c)
    {
    }
};

// Checksum of a picture's visible pixels, plane by plane (YUV 4:2:0 or
// RGB32), leaving out the padding at the ends of rows.
QByteArray Checksum(const AVFrame *frame)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const bool rgb = frame->format == AV_PIX_FMT_RGB32;
    for (int plane = 0; plane < (rgb ? 1 : 3); ++plane) {
        const int rows = plane == 0 ? frame->height : (frame->height + 1) / 2;
        const int bytes = rgb ? frame->width * 4 : plane == 0 ? frame->width : (frame->width + 1) / 2;
        for (int y = 0; y < rows; ++y)
            hash.addData(reinterpret_cast<const char *>(frame->data[plane] + y * frame->linesize[plane]), bytes);
    }
    return hash.result();
}

// Checksums of every picture of the lesson at path in display order,
// decoded from the start with nothing but the container and the codec.
QVector<QByteArray> Pictures(const QString &path)
{
    QVector<QByteArray> sums;
    AVFormatContext *context = nullptr;
    if (avformat_open_input(&context, path.toLocal8Bit().constData(), OrviFormat::Input(), nullptr) < 0)
        return sums;
    avformat_find_stream_info(context, nullptr);
    AVStream *stream = context->streams[1];
    const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
    AVCodecContext *decoder = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(decoder, stream->codecpar);
    decoder->thread_count = 1;
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    if (avcodec_open2(decoder, codec, nullptr) >= 0) {
        bool more = true;
        while (more) {
            more = av_read_frame(context, packet) >= 0;
            if (more && packet->stream_index != stream->index) {
                av_packet_unref(packet);
                continue;
            }
            avcodec_send_packet(decoder, more ? packet : nullptr);
            av_packet_unref(packet);
            while (avcodec_receive_frame(decoder, frame) >= 0)
                sums.append(Checksum(frame));
        }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&context);
    return sums;
}

// The first channel of the lesson's sound at path, decoded from the start.
QVector<float> Sound(const QString &path)
{
    QVector<float> samples;
    AVFormatContext *context = nullptr;
    if (avformat_open_input(&context, path.toLocal8Bit().constData(), OrviFormat::Input(), nullptr) < 0)
        return samples;
    avformat_find_stream_info(context, nullptr);
    AVStream *stream = context->streams[0];
    const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
    AVCodecContext *decoder = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(decoder, stream->codecpar);
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    if (avcodec_open2(decoder, codec, nullptr) >= 0) {
        while (av_read_frame(context, packet) >= 0) {
            if (packet->stream_index == stream->index && avcodec_send_packet(decoder, packet) >= 0)
                while (avcodec_receive_frame(decoder, frame) >= 0)
                    for (int i = 0; i < frame->nb_samples; ++i)
                        samples.append(reinterpret_cast<const float *>(frame->extended_data[0])[i]);
            av_packet_unref(packet);
        }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&context);
    return samples;
}

class Recorder : public QObject
{
public:
    explicit Recorder(Decoder *decoder)
    {
        clock.start();
        connect(decoder, &Decoder::Started, this, [this](int run, int w, int h) { Add("started", run, w, h); });
        connect(decoder, &Decoder::Playing, this,
                [this](int run, int s, bool after) { Add("playing", run, s, after); });
        connect(decoder, &Decoder::Downloading, this, [this](int run, int s) { Add("downloading", run, s); });
        connect(decoder, &Decoder::Loading, this, [this](int run, double f, const QString &text) {
            Event e("loading", clock.elapsed(), run);
            e.fraction = f;
            e.text = text;
            events.append(e);
        });
        connect(decoder, &Decoder::Error, this, [this](int run, int code, int sub, const QString &text) {
            Event e("error", clock.elapsed(), run, code, sub);
            e.text = text;
            events.append(e);
        });
        connect(decoder, &Decoder::Paint, this, [this](int run, AVFrame *frame) {
            Add("paint", run, frame->width, frame->height, frame->format);
            events.last().picture = Decoder::PictureOf(frame);
            events.last().sum = Checksum(frame);
            av_frame_free(&frame);  // the receiver owns the picture
        });
    }

    void Add(const QString &kind, int run, int a = 0, int b = 0, int c = 0)
    {
        events.append(Event(kind, clock.elapsed(), run, a, b, c));
    }
    QList<Event> Of(const QString &kind) const
    {
        QList<Event> out;
        for (const Event &e : events)
            if (e.kind == kind)
                out.append(e);
        return out;
    }
    int Count(const QString &kind, int a) const
    {
        int n = 0;
        for (const Event &e : events)
            n += e.kind == kind && e.a == a;
        return n;
    }
    const Event *Find(const QString &kind, int a) const
    {
        for (const Event &e : events)
            if (e.kind == kind && e.a == a)
                return &e;
        return nullptr;
    }
    // The place of the first event of kind with value a, or -1.
    int IndexOf(const QString &kind, int a, int from = 0) const
    {
        for (int i = from; i < events.size(); ++i)
            if (events[i].kind == kind && events[i].a == a)
                return i;
        return -1;
    }
    // The runs the recorded signals named.
    QSet<int> Runs() const
    {
        QSet<int> runs;
        for (const Event &e : events)
            runs.insert(e.run);
        return runs;
    }
    int LastSecond() const
    {
        int last = -1;
        for (const Event &e : events)
            if (e.kind == "playing" && e.a >= 0)
                last = e.a;
        return last;
    }

    QElapsedTimer clock;
    QList<Event> events;
};

// The whole seconds at which a seek point's audio starts: where a jump may
// land. Each seek point is followed by the audio packet that carries its
// timestamp.
QSet<int> SeekPoints(const QString &path)
{
    QSet<int> seconds;
    AVFormatContext *context = nullptr;
    if (avformat_open_input(&context, path.toLocal8Bit().constData(), OrviFormat::Input(), nullptr) < 0)
        return seconds;
    OrviFormat::Entry entry;
    for (int64_t i = 0; OrviFormat::EntryAt(context, i, &entry); ++i)
        if (!entry.audio && entry.type == 2)
            seconds.insert(int(entry.timestamp / 1000000));
    avformat_close_input(&context);
    return seconds;
}

// Writes a copy of the lesson at from to to in which no picture is a seek
// point (its seek points become key packets that seeks do not land on),
// or, with pictures off, in which the video record stands without a single
// picture.
bool Repack(const QString &from, const QString &to, bool pictures)
{
    AVFormatContext *context = nullptr;
    if (avformat_open_input(&context, from.toLocal8Bit().constData(), OrviFormat::Input(), nullptr) < 0)
        return false;
    OrviFormat::Info info;
    OrviWriter writer;
    bool ok = OrviFormat::Describe(context, &info) && context->nb_streams == 2;
    if (ok) {
        const AVCodecParameters *audio = context->streams[0]->codecpar;
        const AVCodecParameters *video = context->streams[1]->codecpar;
        writer.SetDuration(info.duration);
        writer.SetAudio(audio->format,
                        QByteArray(reinterpret_cast<const char *>(audio->extradata), audio->extradata_size),
                        audio->ch_layout.nb_channels, audio->sample_rate);
        writer.SetVideo(video->format,
                        QByteArray(reinterpret_cast<const char *>(video->extradata), video->extradata_size),
                        video->width, video->height);
        AVPacket *packet = av_packet_alloc();
        OrviFormat::Entry entry;
        for (int64_t i = 0; ok && OrviFormat::EntryAt(context, i, &entry); ++i) {
            if (av_read_frame(context, packet) < 0) {
                ok = false;
                break;
            }
            const int kind = entry.audio ? 0 : entry.type == 2 ? 3 : entry.type;
            if (entry.audio || pictures)
                ok = ok && writer.Add(kind, uint8_t(packet->flags),
                                      QByteArray(reinterpret_cast<const char *>(packet->data), packet->size));
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
    }
    avformat_close_input(&context);
    return ok && writer.Write(to);
}

} // namespace

class tst_decoder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void fullRun_data();
    void fullRun();
    void surfaceFormats_data();
    void surfaceFormats();
    void graphSettings_data();
    void graphSettings();
    void jumpLandsOnSeekPoint();
    void audioLesson();
    void audioJumpToEnd();
    void resume_data();
    void resume();
    void pauseStopsSeconds();
    void frameStep();
    void repeatLoops_data();
    void repeatLoops();
    void stopWhileReaderWaits();
    void stopBeforeStartHolds();
    void endWithoutSeekPoint_data();
    void endWithoutSeekPoint();
    void jumpDuringFinalDrain();
    void failures_data();
    void failures();
    void audioOutputFailure();

private:
    // The lesson at source, placed in the course folder under a new id as
    // a course keeps it, with only size bytes of it on disk (all of it
    // when size is negative).
    Decoder::Lesson Place(const QString &source, qint64 size = -1);
    // Queues a run of the lesson at source and waits for Started or an error.
    bool Begin(const QString &source, int resume = 0);
    // Queues a run of the first half of eight whose fetcher reaches no
    // server, and waits until its reader waits for bytes.
    bool BeginAtGap();
    void Halt();

    TestData data;
    QTemporaryDir media;
    QString four;   // 4 s, 640x360
    QString eight;  // 8 s, 640x360
    PlaySettings settings;  // what the next run is queued with
    int run = 0;            // the number of the run queued last
    Decoder *decoder = nullptr;
    Recorder *recorder = nullptr;
};

void tst_decoder::initTestCase()
{
    // A lesson that is not complete starts the fetcher; its requests go to
    // a proxy port on this machine where nobody listens, so they fail and
    // are retried without ever leaving it.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", port));
    decoder = new Decoder;
    if (qEnvironmentVariableIsSet("TP_AUDIO_FAILURE"))
        return;  // the child run of audioOutputFailure makes its own lesson
    QVERIFY(media.isValid());
    QVERIFY(QDir().mkpath(media.filePath("course")));
    four = TestMedia::Lesson(media.path(), 4, true);
    eight = TestMedia::Lesson(media.path(), 8, true);
    QVERIFY(!four.isEmpty() && !eight.isEmpty());
}

void tst_decoder::cleanupTestCase()
{
    delete decoder;
    decoder = nullptr;
}

void tst_decoder::cleanup()
{
    if (decoder)
        Halt();
    delete recorder;
    recorder = nullptr;
}

Decoder::Lesson tst_decoder::Place(const QString &source, qint64 size)
{
    static int serial = 0;
    Decoder::Lesson lesson;
    const QByteArray id = QByteArray::fromHex(QString("%1").arg(++serial, 24, 10, QChar('0')).toLatin1());
    const QString folder = media.filePath("course");
    QDir().mkpath(folder);
    lesson.file = folder + "/" + id.toHex() + ".orvi";
    lesson.size = QFileInfo(source).size();
    lesson.hosts = 1;
    lesson.server = "https://dl%1";
    lesson.remote = "/" + id.toHex() + ".orvi";
    QFile in(source);
    QFile out(lesson.file);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return Decoder::Lesson();
    out.write(size < 0 ? in.readAll() : in.read(size));
    return lesson;
}

bool tst_decoder::Begin(const QString &source, int resume)
{
    const Decoder::Lesson lesson = Place(source);
    if (lesson.file.isEmpty())
        return false;
    delete recorder;
    recorder = new Recorder(decoder);
    run = decoder->Queue(lesson, resume, settings);
    return QTest::qWaitFor([this] { return !recorder->Of("started").isEmpty() || !recorder->Of("error").isEmpty(); },
                           20000);
}

bool tst_decoder::BeginAtGap()
{
    Decoder::Lesson lesson = Place(eight, QFileInfo(eight).size() / 2);
    if (lesson.file.isEmpty())
        return false;
    lesson.hosts = 0x5;
    delete recorder;
    recorder = new Recorder(decoder);
    run = decoder->Queue(lesson, 0, settings);
    return QTest::qWaitFor(
        [this] {
            for (const Event &e : recorder->Of("loading"))
                if (e.fraction < 1.0)
                    return true;
            return false;
        },
        10000);
}

void tst_decoder::Halt()
{
    // What the main window does to stop a lesson.
    decoder->Stop();
    QTRY_COMPARE_WITH_TIMEOUT(decoder->pendingStarts.load(), 0, 10000);
    QVERIFY(!decoder->opened);
}

void tst_decoder::fullRun_data()
{
    QTest::addColumn<double>("rate");
    QTest::newRow("1x") << 1.0;
    QTest::newRow("2x") << 2.0;
}

void tst_decoder::fullRun()
{
    QFETCH(double, rate);
    // Requests made before a run are applied by its loop.
    decoder->rate = rate;
    decoder->rateChanged = true;
    decoder->scaleWidth = 320;
    decoder->scaleHeight = 240;
    decoder->scaleChanged = true;
    QVERIFY(Begin(four));
    // A jump target the window wrote without asking for the jump.
    decoder->seekTarget = 3;

    const QList<Event> started = recorder->Of("started");
    QCOMPARE(started.size(), 1);
    QCOMPARE(started[0].a, 640);
    QCOMPARE(started[0].b, 360);
    // A complete file is playable to its end.
    QVERIFY(QTest::qWaitFor([this] { return recorder->Find("downloading", 4); }, 2000));
    QCOMPARE(recorder->Of("downloading").size(), 1);
    QVERIFY(QTest::qWaitFor([this] { return recorder->Find("playing", -2); }, 15000));
    const qint64 elapsed = recorder->Find("playing", -2)->ms - started[0].ms;
    if (rate == 1.0)
        QVERIFY2(elapsed > 3000 && elapsed < 8000, qPrintable(QString::number(elapsed)));
    else
        QVERIFY2(elapsed > 1400 && elapsed < 4000, qPrintable(QString::number(elapsed)));

    // The seconds run in order over the whole lesson, starting with the -1
    // of the run's beginning.
    QList<int> seconds;
    for (const Event &e : recorder->Of("playing"))
        seconds.append(e.a);
    QCOMPARE(seconds.first(), -1);
    QCOMPARE(seconds.mid(1, 5), QList<int>({0, 1, 2, 3, -2}));

    // The end is reported once; the lesson is rewound to its start, where
    // it stays paused: after the end the one second reported is 0, as the
    // result of a jump, and nothing moves any more.
    QVERIFY(QTest::qWaitFor([this] { return recorder->Count("playing", 0) == 2; }, 5000));
    QTest::qWait(1200);
    QCOMPARE(recorder->Count("playing", -2), 1);
    const int end = recorder->IndexOf("playing", -2);
    QList<Event> afterEnd;
    for (const Event &e : recorder->events.mid(end + 1))
        if (e.kind == "playing")
            afterEnd.append(e);
    QCOMPARE(afterEnd.size(), 1);
    QCOMPARE(afterEnd[0].a, 0);
    QCOMPARE(afterEnd[0].b, 1);  // afterSeek
    QVERIFY(!decoder->player->playing);
    QVERIFY(decoder->opened);
    QCOMPARE(decoder->seekTarget.load(), 3);  // the rewind is the decoder's own: the window's target stays
    QVERIFY(recorder->Of("error").isEmpty());
    QCOMPARE(recorder->Runs(), QSet<int>({run}));

    // Every picture is 32-bit RGB scaled into 320x240 keeping the shape;
    // the first one after the rewind is shown although paused.
    const QList<Event> paints = recorder->Of("paint");
    for (const Event &e : paints) {
        QCOMPARE(e.a, 320);
        QCOMPARE(e.b, 180);
        QCOMPARE(e.c, int(AV_PIX_FMT_RGB32));
    }
    // After the end exactly one picture: the start's, shown although paused.
    int paintsAfterEnd = 0;
    for (const Event &e : recorder->events.mid(end + 1))
        paintsAfterEnd += e.kind == "paint";
    QCOMPARE(paintsAfterEnd, 1);
    // 100 pictures in the lesson; at 2x one in two is kept.
    const int shown = paints.size() - 1;
    if (rate == 1.0)
        QVERIFY2(shown >= 85 && shown <= 100, qPrintable(QString::number(shown)));
    else
        QVERIFY2(shown >= 40 && shown <= 52, qPrintable(QString::number(shown)));
}

void tst_decoder::surfaceFormats_data()
{
    QTest::addColumn<bool>("gpu");
    QTest::newRow("painted") << false;
    QTest::newRow("gpu") << true;
}

void tst_decoder::surfaceFormats()
{
    QFETCH(bool, gpu);
    settings.vgpu = gpu;
    decoder->rate = 1.0;
    decoder->rateChanged = true;
    decoder->scaleWidth = 320;
    decoder->scaleHeight = 240;
    decoder->scaleChanged = true;
    QVERIFY(Begin(four));
    settings.vgpu = false;
    QVERIFY(QTest::qWaitFor([this] { return recorder->Of("paint").size() >= 5; }, 5000));

    // A new size while playing.
    decoder->scaleWidth = 160;
    decoder->scaleHeight = 160;
    decoder->scaleChanged = true;
    QVERIFY(QTest::qWaitFor([this] { return recorder->LastSecond() >= 2; }, 5000));
    const QList<Event> paints = recorder->Of("paint");
    if (gpu) {
        for (const Event &e : paints) {
            QCOMPARE(e.a, 640);
            QCOMPARE(e.b, 360);
            QCOMPARE(e.c, int(AV_PIX_FMT_YUV420P));
        }
        QVERIFY(decoder->scaleChanged);  // no scaler: the request stays pending
    } else {
        QCOMPARE(paints.first().a, 320);
        QCOMPARE(paints.last().a, 160);
        QCOMPARE(paints.last().b, 90);
        QCOMPARE(paints.last().c, int(AV_PIX_FMT_RGB32));
        QVERIFY(!decoder->scaleChanged);
    }
    QVERIFY(recorder->Of("error").isEmpty());
}

void tst_decoder::graphSettings_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("quality");
    QTest::addColumn<int>("amp");
    QTest::addColumn<int>("mono");
    QTest::addColumn<QByteArray>("scaler");
    QTest::addColumn<QByteArray>("volume");
    QTest::addColumn<QByteArray>("layout");
    QTest::addColumn<QByteArray>("outputs");
    QTest::newRow("stereo bicubic") << 2 << 1 << 0 << 0 << QByteArray("bicubic") << QByteArray("0.5")
                                    << QByteArray("0x3") << QByteArray("2c");
    QTest::newRow("bilinear amplified") << 2 << 2 << 2 << 0 << QByteArray("bilinear") << QByteArray("1.5")
                                        << QByteArray("0x3") << QByteArray("2c");
    QTest::newRow("neighbor mono") << 2 << 3 << 0 << 1 << QByteArray("neighbor") << QByteArray("0.5")
                                   << QByteArray("0x3") << QByteArray("1c");
    QTest::newRow("5.1") << 6 << 1 << 0 << 0 << QByteArray("bicubic") << QByteArray("0.5")
                         << QByteArray("0x3f") << QByteArray("6c");
}

void tst_decoder::graphSettings()
{
    QFETCH(int, channels);
    QFETCH(int, quality);
    QFETCH(int, amp);
    QFETCH(int, mono);
    QFETCH(QByteArray, scaler);
    QFETCH(QByteArray, volume);
    QFETCH(QByteArray, layout);
    QFETCH(QByteArray, outputs);

    QString lesson = four;
    if (channels != 2) {
        const QString src = media.filePath("surround.mkv");
        lesson = media.filePath("surround.orvi");
        if (!QFile::exists(lesson)) {
            QCOMPARE(TestMedia::Run("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                               "testsrc2=size=320x180:rate=25", "-f", "lavfi", "-i",
                                               "sine=frequency=440:sample_rate=48000", "-t", "2", "-c:v",
                                               "libx264", "-g", "50", "-pix_fmt", "yuv420p", "-c:a", "aac",
                                               "-af", "pan=5.1|c0=c0|c1=c0|c2=c0|c3=c0|c4=c0|c5=c0", src}),
                     0);
            QCOMPARE(TestMedia::Run(TestMedia::OrviTool(), {"pack", src, lesson}), 0);
        }
    }
    settings.vquality = quality;
    settings.aamp = amp;
    settings.amono = mono;
    decoder->volume = 0.5;
    decoder->volumeChanged = false;
    decoder->scaleWidth = 320;
    decoder->scaleHeight = 240;

    QMap<QByteArray, QByteArray> seen;
    QMetaObject::Connection read = connect(
        decoder, &Decoder::Started, decoder,
        [&seen, this] {
            for (const char *key : {"vscale/flags", "avolume/volume", "ain/channel_layout", "aformat/channel_layouts",
                                    "aformat/sample_fmts"}) {
                const QList<QByteArray> parts = QByteArray(key).split('/');
                seen[key] = decoder->FilterOption(parts[0], parts[1]);
            }
        },
        Qt::DirectConnection);
    const bool began = Begin(lesson);
    disconnect(read);
    settings = PlaySettings();
    decoder->volume = 1.0;
    QVERIFY(began);
    QVERIFY(recorder->Of("error").isEmpty());
    QCOMPARE(seen["vscale/flags"], scaler);
    QCOMPARE(seen["avolume/volume"], volume);
    QCOMPARE(seen["ain/channel_layout"], layout);
    QCOMPARE(seen["aformat/channel_layouts"], outputs);
    QCOMPARE(seen["aformat/sample_fmts"], QByteArray("s16"));  // the null sink prefers 16-bit
}

void tst_decoder::jumpLandsOnSeekPoint()
{
    decoder->rate = 1.0;
    decoder->rateChanged = true;
    QVERIFY(Begin(eight));
    QVERIFY(QTest::qWaitFor([this] { return recorder->LastSecond() >= 1; }, 5000));
    const int before = recorder->events.size();

    // A backward jump to 5 s, as the main window asks for it.
    decoder->seekTarget = 5;
    decoder->seekMode = 1;
    decoder->seekRequest = true;
    decoder->player->Flush();
    QVERIFY(QTest::qWaitFor(
        [&] {
            for (int i = before; i < recorder->events.size(); ++i)
                if (recorder->events[i].kind == "playing" && recorder->events[i].b)
                    return true;
            return false;
        },
        5000));
    int landed = -1;
    for (int i = before; i < recorder->events.size() && landed < 0; ++i)
        if (recorder->events[i].kind == "playing" && recorder->events[i].b)
            landed = recorder->events[i].a;
    // Seek points stand about every 2 s; a backward jump takes the one at or
    // before the target.
    const QSet<int> points = SeekPoints(eight);
    QVERIFY2(points.contains(landed), qPrintable(QString::number(landed)));
    QVERIFY(landed <= 5 && landed >= 3);
    QVERIFY(!decoder->seekRequest);
    QVERIFY(QTest::qWaitFor([this] { return recorder->LastSecond() >= 6; }, 5000));
}

void tst_decoder::audioLesson()
{
    const QString sound = TestMedia::Lesson(media.path(), 4, false);
    QVERIFY(!sound.isEmpty());
    decoder->rate = 1.0;
    decoder->rateChanged = true;
    decoder->scaleChanged = true;
    QVERIFY(Begin(sound));
    QCOMPARE(recorder->Of("started").first().a, 0);
    QCOMPARE(recorder->Of("started").first().b, 0);
    QVERIFY(QTest::qWaitFor([this] { return recorder->LastSecond() >= 1; }, 5000));

    // Sound alone seeks to the packet of the target time.
    const int before = recorder->events.size();
    decoder->seekTarget = 2;
    decoder->seekMode = 1;
    decoder->seekRequest = true;
    decoder->player->Flush();
    const Event *landed = nullptr;
    QVERIFY(QTest::qWaitFor(
        [&] {
            for (int i = before; i < recorder->events.size() && !landed; ++i)
                if (recorder->events[i].kind == "playing" && recorder->events[i].b)
                    landed = &recorder->events[i];
            return landed != nullptr;
        },
        3000));
    QCOMPARE(landed->a, 2);

    QVERIFY(QTest::qWaitFor([this] { return recorder->Find("playing", -2); }, 8000));
    QVERIFY(QTest::qWaitFor([this] { return recorder->LastSecond() == 0; }, 3000));
    QTest::qWait(500);
    QCOMPARE(recorder->LastSecond(), 0);
    QCOMPARE(recorder->Count("playing", -2), 1);
    QVERIFY(recorder->Of("paint").isEmpty());
    QVERIFY(decoder->scaleChanged);  // nothing to scale
    QVERIFY(recorder->Of("error").isEmpty());
}

void tst_decoder::audioJumpToEnd()
{
    // A jump to the very end of a lesson without pictures finds no packet
    // after it: the lesson ends there, once, without playing anything more.
    const QString sound = TestMedia::Lesson(media.path(), 4, false);
    QVERIFY(!sound.isEmpty());
    QVERIFY(Begin(sound));
    QVERIFY(QTest::qWaitFor([this] { return recorder->LastSecond() >= 1; }, 5000));

    const int before = recorder->events.size();
    decoder->seekTarget = 4;
    decoder->seekMode = 0;
    decoder->seekRequest = true;
    decoder->player->Flush();
    QVERIFY(QTest::qWaitFor([&] { return recorder->IndexOf("playing", -2, before) >= 0; }, 8000));
    const int end = recorder->IndexOf("playing", -2, before);
    for (int i = before; i < end; ++i)
        QVERIFY2(!(recorder->events[i].kind == "playing" && recorder->events[i].b),
                 qPrintable(QString("the jump landed on second %1").arg(recorder->events[i].a)));
    QCOMPARE(recorder->Count("playing", -2), 1);
    QVERIFY(recorder->Of("error").isEmpty());
}

void tst_decoder::resume_data()
{
    QTest::addColumn<int>("resume");
    QTest::addColumn<int>("first");
    QTest::newRow("far from the end") << 10 << 10;
    QTest::newRow("within 30 s of the end") << 12 << 0;
}

void tst_decoder::resume()
{
    QFETCH(int, resume);
    QFETCH(int, first);
    const QString longer = TestMedia::Lesson(media.path(), 42, true, QSize(160, 90));
    QVERIFY(!longer.isEmpty());
    decoder->seekMode = 0;
    QVERIFY(Begin(longer, resume));
    QVERIFY(QTest::qWaitFor([this] { return recorder->LastSecond() >= 0; }, 5000));
    const int landed = recorder->Of("playing").at(1).a;  // the first second after -1
    if (first == 0) {
        QCOMPARE(landed, 0);
        QCOMPARE(recorder->Of("playing").at(1).b, 0);
    } else {
        // The nearest seek point to the resume second.
        QVERIFY2(SeekPoints(longer).contains(landed) && qAbs(landed - first) <= 1, qPrintable(QString::number(landed)));
        QCOMPARE(recorder->Of("playing").at(1).b, 1);
    }
}

void tst_decoder::pauseStopsSeconds()
{
    QVERIFY(Begin(eight));
    QVERIFY(QTest::qWaitFor([this] { return recorder->LastSecond() >= 1; }, 5000));
    decoder->player->Play(false);
    // The decoder runs ahead of the sound by the player's queue; once that
    // is full nothing moves.
    QTest::qWait(800);
    const int paused = recorder->LastSecond();
    const int paints = recorder->Of("paint").size();
    QTest::qWait(1500);
    QCOMPARE(recorder->LastSecond(), paused);
    QCOMPARE(recorder->Of("paint").size(), paints);
    decoder->player->Play(true);
    QVERIFY(QTest::qWaitFor([&] { return recorder->LastSecond() > paused; }, 3000));
}

void tst_decoder::frameStep()
{
    // Pictures as decoded (the OpenGL surface's YUV), comparable with a
    // plain decode of the file. Groups of 50 pictures with B-frames.
    settings.vgpu = true;
    const QVector<QByteArray> reference = Pictures(four);
    QCOMPARE(reference.size(), 100);
    QVERIFY(Begin(four));
    QVERIFY(QTest::qWaitFor([this] { return recorder->LastSecond() >= 1; }, 5000));
    decoder->player->Play(false);
    QTest::qWait(300);

    // Forward and back inside a group, back to a seek point's picture and
    // across it into the group before, to the very first and the very last
    // picture, and past the end (held at the last).
    const QList<QPair<int, int>> steps = {{61, 61}, {62, 62}, {61, 61}, {60, 60}, {50, 50},
                                          {49, 49}, {0, 0},   {99, 99}, {98, 98}, {140, 99}};
    for (const auto &step : steps) {
        const int before = recorder->events.size();
        decoder->Step(step.first);
        const int want = step.second;
        QVERIFY2(QTest::qWaitFor([&] { return recorder->IndexOf("paint", 640, before) >= 0; }, 10000),
                 qPrintable(QString("no picture for a step to %1").arg(step.first)));
        const Event paint = recorder->events[recorder->IndexOf("paint", 640, before)];
        QCOMPARE(paint.picture, want);
        QVERIFY2(paint.sum == reference[want], qPrintable(QString("picture %1 differs").arg(want)));
        // One picture while paused, its time on the label, and no end of
        // the lesson.
        QTest::qWait(400);
        int paints = 0;
        QList<int> seconds;
        for (const Event &e : recorder->events.mid(before)) {
            paints += e.kind == "paint";
            if (e.kind == "playing")
                seconds.append(e.a);
        }
        QCOMPARE(paints, 1);
        QCOMPARE(seconds, QList<int>({want / 25}));
    }
    // Playing on goes on after the last step's picture.
    decoder->Step(30);
    QVERIFY(QTest::qWaitFor([this] { return recorder->LastSecond() == 1; }, 10000));
    const int before = recorder->events.size();
    decoder->player->Play(true);
    QVERIFY(QTest::qWaitFor([this] { return recorder->LastSecond() >= 2; }, 5000));
    for (const Event &e : recorder->events.mid(before))
        if (e.kind == "paint")
            QVERIFY(e.picture > 30);
    QVERIFY(recorder->Of("error").isEmpty());
    settings.vgpu = false;
}

void tst_decoder::repeatLoops_data()
{
    QTest::addColumn<bool>("video");
    QTest::addColumn<qint64>("a");
    QTest::addColumn<qint64>("b");
    QTest::addColumn<int>("pictures");  // of the lesson's start up to b, and of one pass
    QTest::addColumn<int>("pass");
    // Pictures start every 40 ms and groups every 2 s: the start lies
    // inside a group and the end beyond the next seek point.
    QTest::newRow("video") << true << qint64(1010000) << qint64(2530000) << 64 << 39;
    QTest::newRow("video, up to the end") << true << qint64(3000000) << qint64(9000000) << 100 << 25;
    QTest::newRow("sound") << false << qint64(1010000) << qint64(2530000) << 0 << 0;
}

void tst_decoder::repeatLoops()
{
    QFETCH(bool, video);
    QFETCH(qint64, a);
    QFETCH(qint64, b);
    QFETCH(int, pictures);
    QFETCH(int, pass);
    const QString lesson = video ? four : TestMedia::Lesson(media.path(), 4, false);
    const QVector<float> sound = Sound(lesson);
    QVERIFY(sound.size() > 4 * 44100);
    constexpr int kPasses = 20;
    Decoder bench;
    bench.Repeat(a, b);
    settings.vgpu = true;
    const Decoder::Counts counts = bench.Bench(lesson, settings, kPasses);
    settings.vgpu = false;

    // The lesson's samples up to b, then kPasses times exactly those from
    // a to b: no sample missing or doubled at either boundary, so the
    // passes neither leave gaps nor drift.
    const qint64 from = a * 44100 / 1000000;
    const qint64 to = qMin<qint64>(b * 44100 / 1000000, sound.size());
    QCOMPARE(counts.runs.size(), kPasses + 1);
    QCOMPARE(counts.runs[0], qMakePair(qint64(0), to));
    for (int i = 1; i <= kPasses; ++i)
        QCOMPARE(counts.runs[i], qMakePair(from, to));
    // The sound after the jump back is the lesson's own at a, as decoded
    // straight through (the decoder was primed before it).
    QCOMPARE(counts.loopHead.size(), 64);
    for (int i = 0; i < 64; ++i)
        QVERIFY2(qAbs(counts.loopHead[i] - sound[int(from) + i]) < 1e-4f,
                 qPrintable(QString("sample %1 after the jump: %2, not %3")
                                .arg(i).arg(counts.loopHead[i]).arg(sound[int(from) + i])));
    // Every picture of each pass once: those starting from a's to b.
    QCOMPARE(counts.videoFrames, qint64(pictures + kPasses * pass));
}

void tst_decoder::stopWhileReaderWaits()
{
    // Half of the file is on disk and the fetcher cannot reach any server,
    // so the reader waits at the gap.
    QVERIFY(BeginAtGap());
    QVERIFY(decoder->downloader->running != 0);
    // What the fetcher was given, read on its own thread.
    Downloader *fetcher = decoder->downloader;
    QList<int> hosts;
    QString remote;
    QMetaObject::invokeMethod(
        fetcher,
        [&] {
            hosts = fetcher->Hosts();
            remote = fetcher->Remote();
        },
        Qt::BlockingQueuedConnection);
    QCOMPARE(hosts.size(), 2);
    QVERIFY(remote.endsWith(".orvi"));
    // The playable part is reported from the index: less than the lesson.
    const QList<Event> downloading = recorder->Of("downloading");
    QVERIFY(!downloading.isEmpty());
    QVERIFY(downloading.last().a >= 1 && downloading.last().a < 8);

    QElapsedTimer timer;
    timer.start();
    Halt();
    QVERIFY(timer.elapsed() < 2000);
    QVERIFY(!decoder->downloader->running);
    QTest::qWait(100);
    QVERIFY(recorder->Of("error").isEmpty());
}

void tst_decoder::stopBeforeStartHolds()
{
    // Lesson A waits for bytes, so B's START stays queued behind it. The
    // window stops A for B, and B is left at once (Back): B must never
    // start, and the next lesson must play.
    QVERIFY(BeginAtGap());
    const int first = run;
    decoder->Stop();
    const int second = decoder->Queue(Place(four), 0, settings);
    decoder->Stop();
    QTRY_COMPARE_WITH_TIMEOUT(decoder->pendingStarts.load(), 0, 5000);
    QVERIFY(second > first);
    QCOMPARE(decoder->Run(), 0);
    QVERIFY(decoder->Stopping());
    QVERIFY(!decoder->player->running);
    QTest::qWait(200);
    QCOMPARE(recorder->Runs(), QSet<int>({first}));

    QVERIFY(Begin(four));
    QVERIFY(run > second);
    QCOMPARE(recorder->Of("started").size(), 1);
    QCOMPARE(recorder->Of("started").first().run, run);
    QCOMPARE(decoder->Run(), run);
}

void tst_decoder::endWithoutSeekPoint_data()
{
    QTest::addColumn<bool>("pictures");
    QTest::newRow("pictures without a seek point") << true;
    QTest::newRow("a video record without pictures") << false;
}

void tst_decoder::endWithoutSeekPoint()
{
    // A rewind cannot land on a seek point that is not there: the end is
    // still reported once, the lesson waits at its start, and played again
    // it ends again.
    QFETCH(bool, pictures);
    const QString crafted = media.filePath(pictures ? "nopoints.orvi" : "nopictures.orvi");
    QVERIFY(Repack(four, crafted, pictures));
    QVERIFY(Begin(crafted));
    QCOMPARE(recorder->Of("started").first().a, pictures ? 640 : 0);
    QVERIFY(QTest::qWaitFor([this] { return recorder->Find("playing", -2); }, 15000));
    QTest::qWait(1000);
    QCOMPARE(recorder->Count("playing", -2), 1);
    QCOMPARE(recorder->LastSecond(), 0);
    QVERIFY(!decoder->player->playing);

    decoder->player->Play(true);
    QVERIFY(QTest::qWaitFor([this] { return recorder->Count("playing", -2) == 2; }, 15000));
    QTest::qWait(500);
    QCOMPARE(recorder->Count("playing", -2), 2);
    QVERIFY(recorder->Count("playing", 3) >= 2);  // the whole lesson both times
    QVERIFY(recorder->Of("error").isEmpty());
}

void tst_decoder::jumpDuringFinalDrain()
{
    // A lesson small enough for the reader's first read, so that the one
    // wait near its end is the final drain: the whole file is read and the
    // player plays out what it holds. The player is held paused there, so
    // that the jump surely comes during that drain.
    const QString small = TestMedia::Lesson(media.path(), 4, true, QSize(160, 90));
    QVERIFY(!small.isEmpty());
    QVERIFY(QFileInfo(small).size() < 131072);
    QVERIFY(Begin(small));
    QVERIFY(QTest::qWaitFor(
        [this] {
            const int queued = decoder->player->Queued();
            return decoder->lastSecond == 3 && queued >= 5 && queued < 20;
        },
        15000));
    decoder->player->Play(false);
    QTest::qWait(200);
    QVERIFY(!recorder->Find("playing", -2));

    // A jump back, as the window asks for it, and playing goes on.
    const int before = recorder->events.size();
    decoder->seekTarget = 1;
    decoder->seekMode = 1;
    decoder->seekRequest = true;
    decoder->player->Flush();
    decoder->player->Play(true);
    // Carried out, and the lesson plays to its end once more before the
    // end is reported.
    QVERIFY(QTest::qWaitFor([this] { return recorder->Find("playing", -2); }, 15000));
    const int end = recorder->IndexOf("playing", -2, before);
    int landed = before;
    while (landed < end && !(recorder->events[landed].kind == "playing" && recorder->events[landed].b))
        ++landed;
    QVERIFY(landed < end);
    QVERIFY(recorder->events[landed].a <= 1);
    const int last = recorder->IndexOf("playing", 3, landed);
    QVERIFY(last > landed && last < end);
    QCOMPARE(recorder->Count("playing", -2), 1);
}

void tst_decoder::failures_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<int>("code");
    QTest::newRow("missing folder") << "folder" << 11;
    QTest::newRow("index cut short") << "index" << 602;
    QTest::newRow("not a lesson") << "magic" << 602;
}

void tst_decoder::failures()
{
    QFETCH(QString, damage);
    QFETCH(int, code);
    delete recorder;
    recorder = new Recorder(decoder);

    QFile in(four);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QByteArray bytes = in.readAll();
    if (damage == "index")
        bytes = bytes.left(200);  // ends inside the packet index, and is all there is
    else if (damage == "magic")
        bytes.replace(0, 4, "RIFF");
    const QString folder = damage == "folder" ? media.filePath("no/such/folder") : media.filePath("course");
    Decoder::Lesson lesson;
    lesson.file = folder + "/0000000000000000000bad00.orvi";
    lesson.size = bytes.size();
    if (damage != "folder") {
        QFile out(folder + "/0000000000000000000bad00.orvi");
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    }
    decoder->Queue(lesson, 0, settings);
    QVERIFY(QTest::qWaitFor([this] { return !recorder->Of("error").isEmpty(); }, 10000));
    QTRY_COMPARE_WITH_TIMEOUT(decoder->pendingStarts.load(), 0, 5000);
    const Event error = recorder->Of("error").first();
    QCOMPARE(error.a, code);
    if (code == 11)
        QCOMPARE(error.b, int(QFileDevice::OpenError));
    else
        QVERIFY(error.b < 0);  // an FFmpeg error
    QVERIFY(recorder->Of("started").isEmpty());
    QVERIFY(decoder->Stopping());
    QVERIFY(!decoder->player->running);
}

void tst_decoder::audioOutputFailure()
{
    if (!qEnvironmentVariableIsSet("TP_AUDIO_FAILURE")) {
        // Run this case again in a process whose sound server is missing, so
        // the output device cannot open.
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TP_AUDIO_FAILURE", media.path());
        env.insert("PULSE_SERVER", "unix:" + media.filePath("no-such-socket"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {"audioOutputFailure"});
        QVERIFY(child.waitForFinished(60000));
        const QByteArray output = child.readAllStandardOutput() + child.readAllStandardError();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
        return;
    }
    // A sound lesson: a video plays on without sound instead (the
    // session's tests show that).
    QVERIFY(media.isValid());
    const QString sound = TestMedia::Lesson(qEnvironmentVariable("TP_AUDIO_FAILURE"), 4, false);
    QVERIFY(!sound.isEmpty());
    QVERIFY(Begin(sound));
    QVERIFY(QTest::qWaitFor([this] { return !recorder->Of("error").isEmpty(); }, 10000));
    const Event error = recorder->Of("error").first();
    QCOMPARE(error.run, run);
    QCOMPARE(error.a, 4);
    QCOMPARE(error.b, int(QAudio::OpenError));
    QVERIFY(error.text.isEmpty());
    // The player told the decoder to stop: the run ends by itself.
    QTRY_COMPARE_WITH_TIMEOUT(decoder->pendingStarts.load(), 0, 5000);
    QCOMPARE(recorder->Of("error").size(), 1);
}

QTEST_GUILESS_MAIN(tst_decoder)
#include "tst_decoder.moc"
