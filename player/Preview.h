#pragma once

#include <QCache>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

// Small pictures for the seek bar's preview: the picture of the seek point
// at or before a moment of the current lesson, decoded on a thread of its
// own from the part of the file on disk and kept per lesson. Every request
// carries a number: only the newest one waiting is decoded, and answers to
// older ones are dropped. GUI thread, but for the worker inside.
class Preview : public QObject
{
    Q_OBJECT
public:
    static constexpr int kWidth = 192;  // the pictures fit into kWidth x kHeight
    static constexpr int kHeight = 108;
    static constexpr int kKept = 300;   // pictures kept per lesson (about 25 MB at most)

    explicit Preview(QObject *parent = nullptr);
    ~Preview() override;

    // The lesson whose pictures are asked for from now on (empty: none);
    // what was kept of the one before goes.
    void Lesson(const QString &file);
    // Asks for the picture at second of the lesson; Picture answers.
    void Ask(double second);
    // Asks for nothing any more: a pending answer is dropped.
    void Cancel();

signals:
    // The newest request's picture (second as asked), or a null image when
    // that part of the lesson is not on disk or cannot be read.
    void Picture(double second, const QImage &image);

private:
    void Work();  // the worker thread's loop
    void Answer(int run, double second, const QImage &image);

    QThread *worker;
    QMutex mutex;                // guards the request below and stop
    QWaitCondition wake;         // a request came, or stop
    QString file;                // under mutex: the lesson
    int fileRun = 0;             // under mutex: counts lesson changes, so the worker knows its grab is old
    double second = 0;           // under mutex: the newest request; -1 only opens the lesson
    int requested = 0;           // under mutex: its number; the worker has done up to done
    int done = 0;                // under mutex
    bool stop = false;           // under mutex
    std::atomic<int> latest{0};  // the number of the newest request; answers of others are dropped
};
