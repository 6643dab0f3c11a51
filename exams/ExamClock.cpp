/*
 * Hands out the time in seconds and a Tick per second, from the system clock and timers or, after
 * SetManual, through Step. Beats enter the clock's list when built, and Start reads the clock,
 * which must still exist then.
 */
#include "ExamClock.h"

#include <QDateTime>

namespace {
constexpr int kBeat = 1000;  // ms between two beats
}

ExamClock::ExamClock(QObject *parent) : QObject(parent) {}

qint64 ExamClock::Now() const
{
    return manual ? now : QDateTime::currentSecsSinceEpoch();
}

void ExamClock::SetManual(qint64 seconds)
{
    manual = true;
    now = seconds;
    // The running flags stay set, so that Step goes on ticking the beats already started.
    for (const QPointer<ExamBeat> &beat : beats)
        if (beat)
            beat->timer.stop();
}

void ExamClock::Step(int seconds)
{
    for (int i = 0; i < seconds; ++i) {
        ++now;
        // A handler may start, stop or make beats: walk a copy.
        const QList<QPointer<ExamBeat>> current = beats;
        // Tested at each turn, since an earlier handler may have stopped or destroyed this beat.
        for (const QPointer<ExamBeat> &beat : current)
            if (beat && beat->running)
                emit beat->Tick();
    }
    beats.removeAll(QPointer<ExamBeat>());
}

ExamBeat::ExamBeat(ExamClock *clock, QObject *parent) : QObject(parent), clock(clock)
{
    timer.setTimerType(Qt::VeryCoarseTimer);
    timer.setInterval(kBeat);
    connect(&timer, &QTimer::timeout, this, &ExamBeat::Tick);
    clock->beats.append(this);
}

void ExamBeat::Start()
{
    running = true;
    if (!clock->manual)
        timer.start();
}

void ExamBeat::Stop()
{
    running = false;
    timer.stop();
}
