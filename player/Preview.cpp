/*
 * Decodes preview pictures on a worker thread, which sleeps until a request number is ahead of the
 * last one done. Callers overwrite a single request under the mutex, and the answer returns to
 * this object's thread as a queued call, where it is dropped if a newer number exists.
 */
#include "Preview.h"

#include "playback/PictureGrab.h"

#include <memory>

Preview::Preview(QObject *parent) : QObject(parent)
{
    worker = QThread::create([this] { Work(); });
    worker->start();
}

Preview::~Preview()
{
    {
        QMutexLocker lock(&mutex);
        stop = true;
        wake.wakeAll();
    }
    // Waits with the mutex released, since the worker needs it to wake and see stop.
    worker->wait();
    delete worker;
}

void Preview::Lesson(const QString &path)
{
    QMutexLocker lock(&mutex);
    if (path == file)
        return;
    file = path;
    ++fileRun;
    // The worker opens the new lesson (reads its index, readies the
    // decoder) before the first picture is asked for.
    second = -1;
    latest = ++requested;
    wake.wakeAll();
}

void Preview::Ask(double at)
{
    QMutexLocker lock(&mutex);
    second = at;
    latest = ++requested;
    wake.wakeAll();
}

void Preview::Cancel()
{
    QMutexLocker lock(&mutex);
    latest = ++requested;
    // Nothing is left waiting for the worker, and the new number outdates a picture already being
    // decoded.
    done = requested;
}

void Preview::Work()
{
    std::unique_ptr<PictureGrab> grab;
    QCache<int, QImage> kept(kKept);  // by seek point, of grab's lesson
    int grabRun = -1;
    QMutexLocker lock(&mutex);
    for (;;) {
        while (!stop && done == requested)
            wake.wait(&mutex);
        if (stop)
            return;
        const int run = requested;
        const double at = second;
        // Marked done before decoding, so requests made meanwhile wake the loop again: if 5, 6 and
        // 7 come during 4, only 7 is decoded next.
        done = run;
        if (grabRun != fileRun) {
            grabRun = fileRun;
            grab.reset(file.isEmpty() ? nullptr : new PictureGrab(file));
            kept.clear();
        }
        lock.unlock();
        QImage image;
        if (at < 0) {
            if (grab)
                grab->SeekPointAt(0);
            lock.relock();
            continue;
        }
        const int key = grab ? grab->SeekPointAt(at) : -1;
        if (key >= 0 && kept.contains(key)) {
            image = *kept.object(key);
        } else if (key >= 0) {
            image = grab->Exact(key, QSize(kWidth, kHeight));
            if (!image.isNull())
                kept.insert(key, new QImage(image));
        }
        QMetaObject::invokeMethod(this, [this, run, at, image] { Answer(run, at, image); }, Qt::QueuedConnection);
        lock.relock();
    }
}

void Preview::Answer(int run, double at, const QImage &image)
{
    if (run == latest)
        emit Picture(at, image);
}
