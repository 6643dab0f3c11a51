// Time from Win::Start to the first painted picture of a 720p lesson, for a
// complete local file and for one fetched from the test download servers
// over loopback (2 MB read-ahead), and from a key jump to the first picture
// after it, and from switching to it while another lesson plays to its
// first two pictures (the first is shown at once; the second one shows
// that the lesson moves, and not only its opening picture). Prints the
// medians of RUNS runs as JSON.
//
//   start_bench [RUNS]
//
// Runs the real window (offscreen platform) against a real sound server:
// bench/start.sh starts one.
#include "SessionFixture.h"
#include "player/Session.h"
#include "support/TestMedia.h"

#include "playback/Decoder.h"
#include "playback/MVideo.h"
#include "playback/Player.h"
#include "player/WMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <cstdio>

using namespace SessionTest;

namespace {

const QByteArray kLesson = QByteArray::fromHex("b0b0b0b0b0b0b0b0b0b0b0b0");
const QByteArray kBefore = QByteArray::fromHex("b1b1b1b1b1b1b1b1b1b1b1b1");  // plays before a switch
constexpr int kSeconds = 30;
constexpr int kWaitMs = 20000;

// Spins the event loop until done() holds; answers the elapsed ms or -1.
template <class F> double WaitFor(const QElapsedTimer &clock, F done)
{
    while (clock.elapsed() < kWaitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (done())
            return clock.nsecsElapsed() / 1e6;
        QThread::usleep(200);
    }
    return -1;
}

double Median(QVector<double> values)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? qMax(1, atoi(argv[1])) : 7;

    Fixture f;
    QTemporaryDir media;
    if (!f.Serve())
        return 1;
    const QString lesson = TestMedia::Lesson(media.path(), kSeconds, true, QSize(1280, 720));
    QFile file(lesson);
    if (lesson.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "start_bench: cannot make the lesson\n");
        return 1;
    }
    const QByteArray bytes = file.readAll();
    QFile::copy(lesson, f.remote.filePath(kLesson.toHex() + ".orvi"));
    const QJsonArray descriptor{Lesson(kLesson, "vid", "Bench lesson", bytes.size(), kSeconds),
                                Lesson(kBefore, "vid", "Lesson before", bytes.size(), kSeconds)};
    if (!f.Library(descriptor) || !f.Open()) {
        std::fprintf(stderr, "start_bench: cannot open the course\n");
        return 1;
    }
    Win *win = f.win;
    const CourseItem item = f.Item(kLesson);
    bool started = false;
    QObject::connect(win->Playback()->Engine(), &Decoder::Started, [&started] { started = true; });

    QVector<double> startedAt;  // Started of every run, local runs first
    auto firstPicture = [&](bool local) -> double {
        win->Playback()->Stop(false, false);
        QFile::remove(f.LocalFile(kLesson));
        if (local) {
            QFile out(f.LocalFile(kLesson));
            if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
                return -1;
        }
        // Let the previous run end so that runs do not overlap.
        QElapsedTimer settle;
        settle.start();
        WaitFor(settle, [&] { return win->Playback()->Engine()->pendingStarts == 0; });
        started = false;
        QElapsedTimer clock;
        clock.start();
        win->Start(item, CourseItem());
        startedAt << WaitFor(clock, [&] { return started; });
        return WaitFor(clock, [&] { return started && win->Screen()->Video() && win->Screen()->Video()->Current(); });
    };

    QVector<double> local, remote, jump;
    for (int i = 0; i < runs; ++i) {
        local << firstPicture(true);
        // A jump while paused: the next picture shown is the one after it.
        QElapsedTimer wait;
        wait.start();
        WaitFor(wait, [&] { return win->Playback()->Engine()->lastSecond >= 1; });
        win->Playback()->Pause();
        QThread::msleep(200);
        QCoreApplication::processEvents();
        const AVFrame *before = win->Screen()->Video() ? win->Screen()->Video()->Current() : nullptr;
        QElapsedTimer clock;
        clock.start();
        win->Playback()->KeyJump(1);
        jump << WaitFor(clock, [&] { return win->Screen()->Video() && win->Screen()->Video()->Current() != before; });
    }
    for (int i = 0; i < runs; ++i)
        remote << firstPicture(false);

    // Switching: the lesson before plays for a while, then the lesson is
    // opened; its pictures as the presentation thread hands them over.
    QVector<double> switched, moving;
    const CourseItem before = f.Item(kBefore);
    for (const QByteArray &id : {kLesson, kBefore}) {
        QFile out(f.LocalFile(id));
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            return 1;
    }
    for (int i = 0; i < runs; ++i) {
        win->Playback()->Stop(false, false);
        QElapsedTimer wait;
        wait.start();
        WaitFor(wait, [&] { return win->Playback()->Engine()->pendingStarts == 0; });
        win->Start(before, CourseItem());
        WaitFor(wait, [&] { return win->Playback()->Engine()->lastSecond >= 2; });
        // Each picture the screen takes replaces the one before; the old
        // lesson's stay off the screen once the new one is opened.
        const AVFrame *last = win->Screen()->Video() ? win->Screen()->Video()->Current() : nullptr;
        auto changed = [&] {
            const AVFrame *now = win->Screen()->Video() ? win->Screen()->Video()->Current() : nullptr;
            const bool change = now && now != last;
            last = now;
            return change;
        };
        QElapsedTimer clock;
        clock.start();
        win->Start(item, CourseItem());
        switched << WaitFor(clock, changed);
        moving << WaitFor(clock, changed);
    }
    win->Playback()->Stop(false, false);

    std::printf("{\"runs\": %d, \"local_started_ms\": %.1f, \"local_first_picture_ms\": %.1f, "
                "\"remote_first_picture_ms\": %.1f, \"jump_picture_ms\": %.1f, "
                "\"switch_first_picture_ms\": %.1f, \"switch_second_picture_ms\": %.1f}\n",
                runs, Median(startedAt.mid(0, runs)), Median(local), Median(remote), Median(jump), Median(switched),
                Median(moving));
    f.Clear();
    f.Unserve();
    return 0;
}
