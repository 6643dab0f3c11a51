// The seek bar's preview in the player screen: the pointer comes to rest
// over the bar of a video lesson, and the time until its picture shows
// above the pointer is measured, for moments never shown before (decoded)
// and again (kept). Prints one JSON line; used by preview.sh.
#include "player/Preview.h"
#include "player/WFoot.h"
#include "player/WMain.h"
#include "widgets/WSlider.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace {

struct Figures
{
    double median = 0;
    double p90 = 0;
    double max = 0;
};

Figures Of(QVector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    Figures f;
    if (ms.isEmpty())
        return f;
    f.median = ms[ms.size() / 2];
    f.p90 = ms[qMin(ms.size() - 1, ms.size() * 9 / 10)];
    f.max = ms.last();
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: preview_bench LESSON.orvi SECONDS\n");
        return 2;
    }
    const QString lesson = QString::fromLocal8Bit(argv[1]);
    const int seconds = QString::fromLatin1(argv[2]).toInt();

    WMain screen;
    screen.resize(1280, 720);
    screen.Init();
    screen.show();
    screen.Start(1280, 720);
    screen.Controls(true);
    WFoot *foot = screen.Foot();
    foot->Start(QStringLiteral("Bench"), seconds, Chapters());
    foot->show();
    // As the main window wires them.
    Preview previews;
    previews.Lesson(lesson);
    QObject::connect(foot, &WFoot::Hovered, &previews, [&](double second, const QPoint &global) {
        if (second < 0) {
            previews.Cancel();
            screen.PreviewPicture(QImage());
            return;
        }
        screen.PreviewAt(global);
        previews.Ask(second);
    });
    QObject::connect(&previews, &Preview::Picture, &screen,
                     [&](double, const QImage &image) { screen.PreviewPicture(image); });
    // The pointer comes to the bar a moment after the lesson started, when
    // its file is open.
    QThread::msleep(500);
    QApplication::processEvents();

    auto *bar = foot->findChild<WSlider *>(QStringLiteral("seekSlider"));
    if (!bar)
        return 1;
    // One moment in each group of pictures (a seek point every 2 s), in
    // an order that jumps about, then the same moments again.
    QVector<int> moments;
    for (int s = 1; s < seconds - 1; s += 2)
        moments.append(s);
    std::reverse(moments.begin() + moments.size() / 2, moments.end());
    QVector<double> fresh;
    QVector<double> again;
    for (int round = 0; round < 2; ++round) {
        for (int second : moments) {
            const qint64 before = screen.PreviewTip()->pixmap(Qt::ReturnByValue).cacheKey();
            const QPoint at(int(double(second) * bar->width() / seconds), bar->height() / 2);
            QMouseEvent move(QEvent::MouseMove, at, bar->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QElapsedTimer timer;
            timer.start();
            QApplication::sendEvent(bar, &move);
            while (timer.elapsed() < 5000) {
                QApplication::processEvents(QEventLoop::AllEvents, 1);
                const QPixmap shown = screen.PreviewTip()->pixmap(Qt::ReturnByValue);
                if (screen.PreviewTip()->isVisible() && !shown.isNull() && shown.cacheKey() != before)
                    break;
            }
            (round == 0 ? fresh : again).append(timer.nsecsElapsed() / 1e6);
            // The pointer leaves before the next moment.
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(bar, &leave);
            QApplication::processEvents();
        }
    }
    const Figures f = Of(fresh);
    const Figures a = Of(again);
    std::printf("{\"moments\": %d, \"decoded_ms\": {\"median\": %.1f, \"p90\": %.1f, \"max\": %.1f}, "
                "\"kept_ms\": {\"median\": %.1f, \"max\": %.1f}}\n",
                int(moments.size()), f.median, f.p90, f.max, a.median, a.max);
    return 0;
}
