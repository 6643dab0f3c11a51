// The presentation thread on its own: pictures pushed by hand, presented
// against a real sound server's null sink. What a pause holds back, and
// which picture a jump made while paused puts on screen.
#include "playback/Decoder.h"
#include "playback/Player.h"

#include <QAudioDeviceInfo>
#include <QSemaphore>
#include <QtTest>

#include <atomic>

extern "C" {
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

} // namespace

class tst_player : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pauseHoldsAPictureThatArrivesWhileWaiting();
    void pausedJumpShowsItsOwnPicture();

private:
    void Begin(bool playing);
    // Tags of the pictures painted so far, in order.
    QList<qint64> Painted();

    Decoder *decoder = nullptr;
    Player *player = nullptr;
    QMutex paintedLock;       // guards painted and runs: Paint may come on the player's thread
    QList<qint64> painted;
    QList<int> runs;          // the run number each Paint carried
};

void tst_player::init()
{
    decoder = new Decoder;
    player = decoder->player;
    painted.clear();
    runs.clear();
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

QTEST_GUILESS_MAIN(tst_player)
#include "tst_player.moc"
