// Whole playback runs: Decoder, filter graphs and Player against a real sound
// server, on lessons encoded at test time.
#include "support/TestData.h"
#include "support/TestMedia.h"

#include "playback/Decoder.h"
#include "playback/Downloader.h"
#include "playback/OrviFormat.h"
#include "playback/Player.h"

#include <QElapsedTimer>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

namespace {

// Everything a run reports, in arrival order on the test thread.
struct Event
{
    bool operator==(const Event &other) const
    {
        return kind == other.kind && ms == other.ms && a == other.a && b == other.b && c == other.c;
    }

    QString kind;  // "started", "playing", "loading", "downloading", "paint", "error"
    qint64 ms;     // since the recorder was made
    int a = 0;
    int b = 0;
    int c = 0;
    double fraction = 0;
    QString text;

    Event(const QString &kind, qint64 ms, int a = 0, int b = 0, int c = 0) : kind(kind), ms(ms), a(a), b(b), c(c) {}
};

class Recorder : public QObject
{
public:
    explicit Recorder(Decoder *decoder)
    {
        clock.start();
        connect(decoder, &Decoder::Started, this, [this](int, int w, int h) { Add("started", w, h); });
        connect(decoder, &Decoder::Playing, this, [this](int, int s, bool after) { Add("playing", s, after); });
        connect(decoder, &Decoder::Downloading, this, [this](int, int s) { Add("downloading", s); });
        connect(decoder, &Decoder::Loading, this, [this](int, double f, const QString &text) {
            Event e("loading", clock.elapsed());
            e.fraction = f;
            e.text = text;
            events.append(e);
        });
        connect(decoder, &Decoder::Error, this, [this](int, int code, int sub, const QString &text) {
            Event e("error", clock.elapsed(), code, sub);
            e.text = text;
            events.append(e);
        });
        connect(decoder, &Decoder::Paint, this, [this](int, AVFrame *frame) {
            Add("paint", frame->width, frame->height, frame->format);
            av_frame_free(&frame);  // the receiver owns the picture
        });
    }

    void Add(const QString &kind, int a = 0, int b = 0, int c = 0)
    {
        events.append(Event(kind, clock.elapsed(), a, b, c));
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
    OrviFormat::Info info;
    if (OrviFormat::Describe(context, &info))
        for (const OrviFormat::Entry &entry : info.entries)
            if (!entry.audio && entry.type == 2)
                seconds.insert(int(entry.timestamp / 1000000));
    avformat_close_input(&context);
    return seconds;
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
    void resume_data();
    void resume();
    void pauseStopsSeconds();
    void stopWhileReaderWaits();
    void failures_data();
    void failures();
    void audioOutputFailure();

private:
    Decoder::Lesson LessonOf(const QString &path) const;
    // Queues a run of the lesson at path (a file named by its id in the
    // course folder) and waits for Started or an error.
    bool Begin(const QString &path, int resume = 0);
    void Halt();

    TestData data;
    QTemporaryDir media;
    QString four;   // 4 s, 640x360
    QString eight;  // 8 s, 640x360
    PlaySettings settings;  // what the next run is queued with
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

Decoder::Lesson tst_decoder::LessonOf(const QString &path) const
{
    Decoder::Lesson lesson;
    lesson.id = QByteArray::fromHex(QFileInfo(path).completeBaseName().toLatin1());
    lesson.sizes[0] = QFileInfo(path).size();
    lesson.hosts[0] = 1;
    return lesson;
}

bool tst_decoder::Begin(const QString &source, int resume)
{
    // The course folder holds the lesson under its id, as a course does.
    static int serial = 0;
    const QString id = QString("%1").arg(++serial, 24, 10, QChar('0'));
    const QString folder = media.filePath("course");
    QDir().mkpath(folder);
    const QString path = folder + "/" + id + ".orvi";
    QFile::remove(path);
    if (!QFile::copy(source, path))
        return false;
    Decoder::Lesson lesson = LessonOf(path);
    lesson.sizes[0] = QFileInfo(source).size();
    lesson.folder = folder;
    delete recorder;
    recorder = new Recorder(decoder);
    decoder->Queue(lesson, resume, settings);
    return QTest::qWaitFor([this] { return !recorder->Of("started").isEmpty() || !recorder->Of("error").isEmpty(); },
                           20000);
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

    // Rewound to the start, paused, and the end reported once.
    QVERIFY(QTest::qWaitFor([this] { return recorder->Count("playing", 0) == 2; }, 5000));
    QTest::qWait(1200);
    QCOMPARE(recorder->Count("playing", -2), 1);
    QCOMPARE(recorder->LastSecond(), 0);
    QVERIFY(!recorder->events.isEmpty());
    const Event *rewound = nullptr;
    for (const Event &e : recorder->events)
        if (e.kind == "playing" && e.a == 0)
            rewound = &e;
    QCOMPARE(rewound->b, 1);  // carried afterSeek
    QVERIFY(!decoder->player->playing);
    QVERIFY(decoder->opened);
    QVERIFY(recorder->Of("error").isEmpty());

    // Every picture is 32-bit RGB scaled into 320x240 keeping the shape;
    // the first one after the rewind is shown although paused.
    const QList<Event> paints = recorder->Of("paint");
    for (const Event &e : paints) {
        QCOMPARE(e.a, 320);
        QCOMPARE(e.b, 180);
        QCOMPARE(e.c, int(AV_PIX_FMT_RGB32));
    }
    int end = 0;
    while (!(recorder->events[end].kind == "playing" && recorder->events[end].a == -2))
        ++end;
    QVERIFY(recorder->events.mid(end).indexOf(paints.last()) > 0);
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

void tst_decoder::stopWhileReaderWaits()
{
    // Half of the file is on disk and the fetcher cannot reach any server,
    // so the reader waits at the gap.
    const QString partial = media.filePath("partial.orvi");
    QFile::remove(partial);
    QFile in(eight);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QFile out(partial);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(in.read(in.size() / 2));
    out.close();

    delete recorder;
    recorder = new Recorder(decoder);
    Decoder::Lesson lesson;
    lesson.id = QByteArray::fromHex("00000000000000000000aaaa");
    lesson.sizes[0] = in.size();
    lesson.hosts[0] = 0x5;
    const QString path = media.filePath("course/00000000000000000000aaaa.orvi");
    lesson.folder = media.filePath("course");
    QFile::remove(path);
    QVERIFY(QFile::copy(partial, path));
    decoder->Queue(lesson, 0, settings);
    QVERIFY(QTest::qWaitFor(
        [this] {
            for (const Event &e : recorder->Of("loading"))
                if (e.fraction < 1.0)
                    return true;
            return false;
        },
        10000));
    QVERIFY(decoder->downloader->running);
    QCOMPARE(decoder->downloader->hosts.size(), 2);
    QVERIFY(decoder->downloader->remoteFile.endsWith("00000000000000000000aaaa.orvi"));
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
    lesson.folder = folder;
    lesson.id = QByteArray::fromHex("0000000000000000000bad00");
    lesson.sizes[0] = bytes.size();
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
    QVERIFY(media.isValid());
    four = TestMedia::Lesson(qEnvironmentVariable("TP_AUDIO_FAILURE"), 4, true);
    QVERIFY(!four.isEmpty());
    QVERIFY(Begin(four));
    QVERIFY(QTest::qWaitFor([this] { return !recorder->Of("error").isEmpty(); }, 10000));
    const Event error = recorder->Of("error").first();
    QCOMPARE(error.a, 4);
    QCOMPARE(error.b, int(QAudio::OpenError));
    QVERIFY(error.text.isEmpty());
    // The player told the decoder to stop: the run ends by itself.
    QTRY_COMPARE_WITH_TIMEOUT(decoder->pendingStarts.load(), 0, 5000);
    QCOMPARE(recorder->Of("error").size(), 1);
}

QTEST_GUILESS_MAIN(tst_decoder)
#include "tst_decoder.moc"
