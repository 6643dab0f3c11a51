// Plays one lesson full screen in the real window (xcb) on the painter or
// the OpenGL surface, for bench/smooth.sh, which watches the screen and the
// sound server from outside. Prints "playing" when the lesson has started
// and, at the end, the presentation thread's counts and the surface's
// measured delay (how far ahead of their sound pictures were handed over)
// as JSON.
//
//   smooth_bench LESSON.orvi SECONDS GPU(0|1)
#include "SessionFixture.h"

#include "base/Configs.h"
#include "app/Main.h"
#include "playback/Decoder.h"
#include "playback/MVideo.h"
#include "playback/Player.h"
#include "player/Session.h"
#include "player/WMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMutex>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace SessionTest;

namespace {
const QByteArray kLesson = QByteArray::fromHex("c0c0c0c0c0c0c0c0c0c0c0c0");
}

int main(int argc, char **argv)
{
    // The process and the application as the player starts them: windows
    // raster-only until the OpenGL surface is made, the style sheet, fonts.
    Main::PrepareProcess();
    QApplication app(argc, argv);
    Main::PrepareApplication(app);
    if (argc < 4) {
        std::fprintf(stderr, "usage: smooth_bench LESSON.orvi SECONDS GPU\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int seconds = atoi(argv[2]);
    const bool gpu = atoi(argv[3]) != 0;

    Fixture f;
    if (!f.Serve())
        return 1;
    const qint64 size = QFileInfo(path).size();
    if (!f.Library(QJsonArray{Lesson(kLesson, "vid", "Bench lesson", size, seconds + 10)}))
        return 1;
    CONFS->vgpu = gpu;
    CONFS->pgain = 100;  // full volume, as mpv plays
    QFile::copy(path, f.LocalFile(kLesson));
    if (!f.Open()) {
        std::fprintf(stderr, "smooth_bench: cannot open the course\n");
        return 1;
    }
    Win *win = f.win;
    win->showFullScreen();
    QTest::qWait(500);
    f.Start(kLesson);
    Player *player = win->Playback()->Engine()->player;
    // When each picture leaves the presentation thread and when the GUI
    // thread takes it: the spread of each, beside the screen's, shows where
    // unevenness comes from.
    QElapsedTimer clock;
    clock.start();
    QVector<double> handed, taken;
    QMutex handedLock;  // guards handed: written on the presentation thread
    QObject::connect(
        win->Playback()->Engine(), &Decoder::Paint, win,
        [&](int, AVFrame *) {
            QMutexLocker lock(&handedLock);
            handed << clock.nsecsElapsed() / 1e6;
        },
        Qt::DirectConnection);
    QObject::connect(win->Playback()->Engine(), &Decoder::Paint, win,
                     [&](int, AVFrame *) { taken << clock.nsecsElapsed() / 1e6; }, Qt::QueuedConnection);
    if (!QTest::qWaitFor([&] { return win->Screen()->Video() && win->Screen()->Video()->Drawn() > 0; }, 10000)) {
        std::fprintf(stderr, "smooth_bench: no picture\n");
        return 1;
    }
    // A run's start shows the side panel; the lesson then takes the whole
    // screen, as for a learner watching full screen (and as mpv --fs plays).
    if (win->Side()->isVisible())
        win->SideTog();
    std::printf("playing\n");
    std::fflush(stdout);
    // The application's own event loop, as the player runs: QTest::qWait
    // would hand events over only between its 10 ms sleeps.
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const auto p95 = [](QVector<double> times) {
        // 95th percentile of |interval - 40 ms| over the middle 20 s.
        QVector<double> off;
        for (int i = 1; i < times.size(); ++i)
            if (times[i - 1] > times.first() + 3000 && times[i] < times.first() + 23000)
                off << std::abs(times[i] - times[i - 1] - 40);
        std::sort(off.begin(), off.end());
        return off.isEmpty() ? -1.0 : off[int(0.95 * (off.size() - 1))];
    };
    QMutexLocker lock(&handedLock);
    std::printf("{\"presented\": %d, \"dropped\": %d, \"drawn\": %d, \"skipped\": %d, \"p95_handed_ms\": %.1f, "
                "\"p95_taken_ms\": %.1f, \"surface_delay_ms\": %.1f}\n",
                player->presented.load(), player->dropped.load(), win->Screen()->Video()->Drawn(),
                win->Screen()->Video()->Skipped(), p95(handed),
                p95(taken), win->Screen()->Video()->Delay() / 1000.0);
    lock.unlock();
    std::fflush(stdout);
    win->Playback()->Stop(false, false);
    f.Clear();
    f.Unserve();
    return 0;
}
