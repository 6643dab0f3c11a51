#pragma once

#include "base/CourseStore.h"

#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <functional>

class QFile;
class QNetworkAccessManager;
class QNetworkReply;

// The download queue's worker: fetches one whole lesson file at a time into
// the course's storage folder, under the name and address the course store
// gives it (CourseStore::Lesson). It is a thread of its own with an event
// loop; the queue (GUI thread) reaches it only through its public methods
// (functors queued to this object, and the atomics below), and it answers
// only by queuing reports to the queue. Every file is one run with the
// number the queue gave it; the reports carry that number, so the queue can
// drop those of an older run.
//
// One request asks for the rest of the file from the local length (the
// "bytes" query key) and appends what arrives, never past the file's size.
// Only an answer that is that rest of the file is data (ReplyGuard::Covers):
// one that starts elsewhere or runs longer is a failed attempt. A hand-over
// (3xx) moves to the server the status names; a network failure is retried
// without limit; 400 restarts the file from byte 0; other statuses of 400
// and more end the file with that code. Every next request, hand-overs
// included, waits the back-off first, and a chain of more than
// kMaxHandOvers hand-overs without a byte ends the file with the status.
class SDownloader : public QThread
{
public:
    // How a run's reports reach the queue: run, progress 0..1, result code
    // (0 progress, -1 ended short, 1 no space, 2 open failed, 3 write
    // failed, else the HTTP status), its detail, and whether it is the run's
    // last. Called on receiver's thread.
    using Reports = std::function<void(int run, double progress, int code, int detail, bool last)>;

    // build is sent as "v" with every request.
    SDownloader(QObject *receiver, Reports reports, int build);
    // Stops the event loop and waits for it; the player keeps its worker for
    // the whole process, so this only runs at exit and in tests.
    ~SDownloader() override;

    // Calling (GUI) thread: run becomes the worker's (busy and running set)
    // and its Start is queued: size bytes of file, fetched into file.path.
    void Begin(int run, const CourseStore::LessonFile &file, qint64 size);
    // Calling (GUI) thread: clears running and queues an abort of this run's
    // request; with wait, polls busy every 10 ms until the worker has closed
    // the file.
    void Stop(bool wait);
    // A file is being handled (from Begin until the worker closed it).
    bool Busy() const;

    // Hand-overs followed one after the other without a byte in between;
    // one more ends the file: servers that only pass it around never serve it.
    static constexpr int kMaxHandOvers = 5;

    // ms without a byte before a request fails (transfer time-out), and ms
    // of back-off after a failed attempt; tests shorten them.
    void SetTransferTimeout(int ms);
    void SetBackoff(int ms);

protected:
    void run() override;

private:
    // Worker thread, queued by Begin: opens the local file and begins (or
    // reports at once: complete, no space, cannot open).
    void Start(int run, const CourseStore::LessonFile &lesson, qint64 size);
    // Worker thread: issues one request.
    void Download(int server, int attempt);
    // The answer's header: only the rest of the file from offset is data.
    void Head(QNetworkReply *source, qint64 offset);
    void Received(QNetworkReply *source);
    void Finished(QNetworkReply *source, int server, int attempt);
    // Waits the back-off; false when a stop cut it short.
    bool Backoff();
    // Closes the file, clears busy and sends the run's last report.
    void End(double progress, int code, int detail);
    void Report(double progress, int code, int detail, bool last);
    double Progress() const;

    const int build;  // sent as "v"
    // Both threads read and write these, so atomic.
    std::atomic<bool> busy{false};     // set by Begin, cleared here once the file is closed
    // Set by Begin, cleared by Stop (GUI thread); read here before each
    // chunk, at the end of each request and through the back-off. Written
    // under sleepLock, so that the back-off cannot miss the wake that goes
    // with a stop.
    std::atomic<bool> running{false};
    std::atomic<int> issued{0};        // the run Begin handed over last (GUI writes, both read)
    std::atomic<int> transferTimeout{30000};  // ms
    std::atomic<int> backoff{15000};          // ms
    QMutex sleepLock;     // guards the back-off's wait on wake against a change of running
    QWaitCondition wake;  // Stop ends the back-off at once

    // Worker thread only.
    QObject *receiver;  // the queue; reports are queued to its thread
    Reports reports;
    QNetworkAccessManager *network = nullptr;
    QNetworkReply *reply = nullptr;  // the request in flight, or null
    QFile *file = nullptr;           // the lesson file being filled; made in run()
    CourseStore::LessonFile source;  // its names and addresses
    qint64 total = 0;                // expected final length of the file
    int code = -1;                   // result of this file so far
    // The file's error when a write failed: later seeks of a retry clear
    // the file's own, and the row must still say why it stopped.
    int writeError = 0;
    int current = 0;                 // number of the run being handled
    int handOvers = 0;               // hand-overs since the last byte written
    int reported = -1;               // whole percentage of the last progress report
};
