#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class ExamBeat;

// Where the exam screen gets its time: the wall clock in seconds since the
// Unix epoch (retake reference times) and one-second beats (the attempt
// timer and the retake countdown). A real clock reads the system time and
// beats with coarse GUI timers. A manual clock (SetManual) stands still
// until Step moves it: each second stepped advances Now by one and beats
// every running beat once, so tests drive a minute without sleeping it.
// GUI thread only.
class ExamClock : public QObject
{
    Q_OBJECT
public:
    explicit ExamClock(QObject *parent = nullptr);

    qint64 Now() const;
    // From now on Now answers seconds, and beats fire only through Step.
    void SetManual(qint64 seconds);
    // Manual clock: seconds steps of one second each.
    void Step(int seconds = 1);

private:
    friend class ExamBeat;
    bool manual = false;
    qint64 now = 0;                    // manual time, s since the epoch
    QList<QPointer<ExamBeat>> beats;   // every beat made on this clock
};

// A beat of one second (QTimer with Qt::VeryCoarseTimer on a real clock).
class ExamBeat : public QObject
{
    Q_OBJECT
public:
    ExamBeat(ExamClock *clock, QObject *parent);

    void Start();
    void Stop();
    bool Active() const { return running; }

signals:
    void Tick();

private:
    friend class ExamClock;
    ExamClock *clock;
    QTimer timer;
    bool running = false;
};
