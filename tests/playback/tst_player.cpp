// The presentation thread on its own: pictures and silence pushed by hand,
// presented against a real sound server's null sink. What a pause holds
// back, which picture a jump made while paused puts on screen, that a
// picture waits until the sound before it has been heard (less the time its
// surface takes to show it), and that a late one is dropped and counted.
#include "playback/Decoder.h"
#include "playback/Player.h"

#include <QAudioDeviceInfo>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QtTest>

#include <atomic>

extern "C" {
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
}

namespace {

constexpr int kRun = 7;  // the decoder run the player is told it presents

// A picture as the decoder hands it on; tag tells the pictures apart.
AVFrame *Picture(int tag)
{
    AVFrame *frame = av_frame_alloc();
    frame->width = 16;
    frame->height = 16;
    frame->pts = tag;
    return frame;
}

// ms of silence in the output's own format, as the audio graph hands it on.
AVFrame *Silence(const QAudioFormat &format, int ms)
{
    AVFrame *frame = av_frame_alloc();
    frame->nb_samples = format.sampleRate() * ms / 1000;
    frame->buf[0] = av_buffer_allocz(size_t(frame->nb_samples) * size_t(format.bytesPerFrame()));
    frame->data[0] = frame->buf[0]->data;
    return frame;
}

} // namespace

class tst_player : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pauseHoldsAPictureThatArrivesWhileWaiting();
    void pausedJumpShowsItsOwnPicture();
    void pictureWaitsUntilItsSoundIsHeard_data();
    void pictureWaitsUntilItsSoundIsHeard();
    void latePictureIsDroppedAndCounted();
    void picturesQueueOnlyAsFarAsTheSoundNeeds();

private:
    void Begin(bool playing);
    // Tags of the pictures painted so far, in order.
    QList<qint64> Painted();

    Decoder *decoder = nullptr;
    Player *player = nullptr;
    QMutex paintedLock;       // guards painted, paintedAt and runs: Paint may come on the player's thread
    QList<qint64> painted;
    QList<qint64> paintedAt;  // ms of the clock below at each Paint
    QElapsedTimer clock;
    QList<int> runs;          // the run number each Paint carried
};

void tst_player::init()
{
    decoder = new Decoder;
    player = decoder->player;
    painted.clear();
    paintedAt.clear();
    runs.clear();
    clock.start();
}

void tst_player::cleanup()
{
    delete decoder;  // stops the player
    decoder = nullptr;
}

void tst_player::Begin(bool playing)
{
    // What the decoder does when it starts a lesson's player.
    player->device = QAudioDeviceInfo::defaultOutputDevice();
    QVERIFY(!player->device.isNull());
    player->format = player->device.preferredFormat();
    player->decoderRun = kRun;
    player->running = true;
    player->playing = playing;
    player->start();
}

QList<qint64> tst_player::Painted()
{
    QMutexLocker lock(&paintedLock);
    return painted;
}

void tst_player::pauseHoldsAPictureThatArrivesWhileWaiting()
{
    connect(decoder, &Decoder::Paint, this, [this](int run, AVFrame *frame) {
        QMutexLocker lock(&paintedLock);
        painted << frame->pts;
        runs << run;
        av_frame_free(&frame);
    });
    Begin(true);
    // With nothing queued the player sleeps until a frame comes; the pause
    // made meanwhile must still hold when one does.
    QTest::qWait(200);
    player->Play(false);
    player->Push(Picture(1));
    QTest::qWait(500);
    QCOMPARE(Painted(), QList<qint64>());
    player->Play(true);
    QTRY_COMPARE(Painted(), QList<qint64>({1}));
    QCOMPARE(runs, QList<int>({kRun}));
}

void tst_player::pausedJumpShowsItsOwnPicture()
{
    // The first picture is held inside its Paint until the test lets it go,
    // so that a second jump can come while it is on its way.
    QSemaphore entered;
    QSemaphore release;
    std::atomic<bool> first{true};
    connect(
        decoder, &Decoder::Paint, this,
        [&, this](int run, AVFrame *frame) {
            if (first.exchange(false)) {
                entered.release();
                release.acquire();
            }
            QMutexLocker lock(&paintedLock);
            painted << frame->pts;
            runs << run;
            av_frame_free(&frame);
        },
        Qt::DirectConnection);
    Begin(false);
    QTest::qWait(200);  // the thread is up, waiting for the lesson to go on
    // A jump while paused: the picture at the new place is shown.
    player->Flush();
    player->ShowNext();
    player->Push(Picture(1));
    QVERIFY(entered.tryAcquire(1, 5000));
    // A second jump while that picture is being painted: its own picture
    // must follow although the lesson stays paused.
    player->Flush();
    player->ShowNext();
    player->Push(Picture(2));
    release.release();
    QTRY_COMPARE(Painted(), QList<qint64>({1, 2}));
    QTest::qWait(300);
    QCOMPARE(Painted(), QList<qint64>({1, 2}));
    QCOMPARE(runs, QList<int>({kRun, kRun}));
}

void tst_player::pictureWaitsUntilItsSoundIsHeard_data()
{
    QTest::addColumn<int>("leadMicros");
    QTest::addColumn<int>("earliest");  // ms between the two pictures, at least
    QTest::addColumn<int>("latest");    // and less than this
    QTest::newRow("surface that paints at once") << 0 << 570 << 5000;
    // A surface that takes 100 ms to put a picture on screen gets it that
    // much before its sound, and no sooner.
    QTest::newRow("surface 100 ms slow") << 100000 << 470 << 570;
}

void tst_player::pictureWaitsUntilItsSoundIsHeard()
{
    QFETCH(int, leadMicros);
    QFETCH(int, earliest);
    QFETCH(int, latest);
    connect(
        decoder, &Decoder::Paint, this,
        [this](int, AVFrame *frame) {
            QMutexLocker lock(&paintedLock);
            painted << frame->pts;
            paintedAt << clock.elapsed();
            av_frame_free(&frame);
        },
        Qt::DirectConnection);
    player->leadMicros = leadMicros;
    Begin(true);
    // The run's first picture goes out at once; the sound starts after it.
    // The second picture stands behind 600 ms of sound, which the device
    // takes 100 ms ahead of playing it: handing the sound over is not
    // hearing it.
    player->Push(Picture(1));
    for (int i = 0; i < 15; ++i)
        player->Push(Silence(player->format, 40));
    player->Push(Picture(2));
    for (int i = 0; i < 10; ++i)
        player->Push(Silence(player->format, 40));
    QTRY_COMPARE_WITH_TIMEOUT(Painted(), QList<qint64>({1, 2}), 5000);
    const qint64 waited = paintedAt[1] - paintedAt[0];
    // A null sink plays in real time from its first sample.
    QVERIFY2(waited >= earliest && waited < latest, qPrintable(QString::number(waited)));
    QCOMPARE(player->presented.load(), 2);
    QCOMPARE(player->dropped.load(), 0);
}

void tst_player::latePictureIsDroppedAndCounted()
{
    // Painting picture 3 holds the thread for 400 ms, while the device plays
    // on all it was given (never less than a block of the server's): the
    // picture 20 ms behind it is late by more than a picture's time (5 ms
    // here) when the thread comes back, and goes unseen. The hold lasts
    // until picture 4 is queued, so a slow feeder on a busy machine cannot
    // bring it in only after the thread came back.
    QAtomicInt pushed = 0;  // the feeder's last picture; read on the player's thread
    connect(
        decoder, &Decoder::Paint, this,
        [this, &pushed](int, AVFrame *frame) {
            const qint64 tag = frame->pts;
            {
                QMutexLocker lock(&paintedLock);
                painted << tag;
            }
            av_frame_free(&frame);
            if (tag == 3) {
                for (int i = 0; i < 500 && pushed.loadAcquire() < 4; ++i)
                    QThread::msleep(10);
                QThread::msleep(400);
            }
        },
        Qt::DirectConnection);
    player->frameMicros = 5000;
    Begin(true);
    // Pushed from a thread of its own: the queue takes 31 frames at most.
    QThread *feeder = QThread::create([this, &pushed] {
        for (int tag = 1; tag <= 12; ++tag) {
            player->Push(Picture(tag));
            player->Push(Silence(player->format, 20));
            pushed.storeRelease(tag);
        }
        for (int i = 0; i < 10; ++i)
            player->Push(Silence(player->format, 40));
    });
    feeder->start();
    // Every picture is either shown or dropped; on a busy machine later
    // ones may be late too, so only the count is certain.
    QTRY_COMPARE_WITH_TIMEOUT(player->presented + player->dropped, 12, 20000);
    feeder->wait();
    delete feeder;
    const QList<qint64> shown = Painted();
    QVERIFY2(!shown.contains(4), qPrintable(QString::number(shown.size())));
    QVERIFY(player->dropped >= 1);
    QCOMPARE(player->presented + player->dropped, 12);
    QCOMPARE(shown.size(), player->presented.load());
}

void tst_player::picturesQueueOnlyAsFarAsTheSoundNeeds()
{
    // Paused, nothing leaves the queue, so no sound before the pictures
    // reaches the output. Pictures are let in up to the room the sound
    // ahead needs, far fewer than the 31 frames of the queue; sound frames
    // still go in behind them; the next picture waits until a flush (a
    // jump) empties the queue.
    connect(decoder, &Decoder::Paint, this, [](int, AVFrame *frame) { av_frame_free(&frame); });
    Begin(false);
    const int room = player->PictureRoom();
    QVERIFY2(room >= 2 && room + 4 < 31, qPrintable(QString::number(room)));
    std::atomic<int> pushed{0};
    QThread *feeder = QThread::create([&, this] {
        for (int tag = 1; tag <= room; ++tag, ++pushed)
            player->Push(Picture(tag));
        for (int i = 0; i < 3; ++i, ++pushed)
            player->Push(Silence(player->format, 20));
        player->Push(Picture(room + 1));
        ++pushed;
    });
    feeder->start();
    QTRY_COMPARE(pushed.load(), room + 3);
    QTest::qWait(300);
    QCOMPARE(pushed.load(), room + 3);
    QCOMPARE(player->Queued(), room + 3);
    player->Flush();
    QTRY_COMPARE(pushed.load(), room + 4);
    QVERIFY(feeder->wait(5000));
    delete feeder;
    QCOMPARE(player->Queued(), 1);
    // Slower pictures each carry more sound: fewer of them are needed.
    const int atFull = player->PictureRoom();
    player->frameMicros = 80000;
    QVERIFY(player->PictureRoom() < atFull);
}

QTEST_GUILESS_MAIN(tst_player)
#include "tst_player.moc"
