#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// How long the event loop went without answering: a timer ticking every
// 10 ms, whose largest gap between ticks (or since the last tick) is the
// longest the window was frozen. Printed by tests, not asserted: timing on
// a shared machine is no test.
class GapProbe
{
public:
    GapProbe()
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.elapsed();
            worst = qMax(worst, now - last);
            last = now;
        });
        clock.start();
        timer.start();
    }

    // ms
    qint64 Worst() const { return qMax(worst, clock.elapsed() - last); }

private:
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 worst = 0;
};
