#pragma once

#include <QList>
#include <QMutex>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>

class QFile;
class QNetworkAccessManager;
class QNetworkReply;

// The progressive fetcher: appends the missing end of a lesson file while
// the decoder already reads it. The decoder begins a fetch run for every
// lesson run (Begin: a new number, error and status cleared, size set), and
// when the file is incomplete starts it (Fetch queues Download with the
// run's hosts and address by value); at the end of its run it cancels
// it (Cancel queues Stop) and waits until running no longer holds its
// number.
//
// Every fetch run carries its number, and so do the queued calls and the
// handlers of its requests: whatever belongs to a cancelled or an older run
// does nothing, so a late call or answer of one run can never act on the
// next one, nor write into its file.
//
// The fetcher knows no names of its own: the address of the file on server
// n is the server pattern with n filled in, followed by the remote part,
// both given with the run.
//
// One request asks for the whole rest of the file, from the offset in its
// "bytes" query key; the bytes are written as they arrive, and never past
// the lesson's size. An answer is data only when it is that rest of the
// file (ReplyGuard::Covers): one that starts elsewhere or runs longer is a
// failed attempt, and nothing of it is written. Hosts are tried in the
// (shuffled) list order, each list entry s standing for the servers 2s and
// 2s + 1 in alternate passes. Redirecting hosts are dropped, a status above
// 500 ends the fetch, and every other failure (time-outs, connection
// errors, client errors, 500, answers that are not the part asked for, an
// answer that leaves the file short) waits a back-off that grows with every
// full pass before the next attempt. A failure never shortens the file:
// what is on disk stays for this and every later run.
class Downloader : public QThread
{
public:
    // build is sent to the servers with every request.
    // written is called on this thread after every block written to file
    // (the decoder works out what became playable).
    Downloader(std::function<void()> written, QFile *file, int build);
    ~Downloader() override;

    // Read by the decoder without fileLock, so atomic.
    std::atomic<int> running{0};    // the number of the fetch run in progress; 0 when none
    std::atomic<int> error{0};      // 0, or the code that ended the current fetch run
    std::atomic<qint64> size{0};    // bytes in the local file = next offset to fetch; written under fileLock
    const std::function<void()> wrote;  // after each block written
    // Guards file access: this thread seeks and writes, the decoder seeks
    // and reads, never at the same time.
    QMutex fileLock;
    QFile *file;                    // the decoder's media file, under fileLock

    // Decoder thread: begins the fetch run of a file that holds have
    // bytes: numbers it, clears error and status text and sets size.
    // Answers the run's number.
    int Begin(qint64 have);
    // Decoder thread: fetches the rest of the file for run from hosts
    // (host-group numbers, in the order to try them), up to total bytes
    // (the lesson's size): marks it running and queues Download with its
    // data. server is download server n's address with %1 for n, remote
    // what follows it up to the query.
    void Fetch(int run, const QList<int> &hosts, const QString &server, const QString &remote, qint64 total);
    // Any thread: cancels every fetch run up to run and queues Stop(run).
    // The run has ended once running no longer holds its number.
    void Cancel(int run);

    // This thread only: the host list (as it stands, less the redirecting
    // hosts dropped) and the remote part of the fetch run being served.
    QList<int> Hosts() const { return hosts; }
    QString Remote() const { return remote; }

    // Text for the loading overlay while the decoder waits; "" when fine.
    QString Status() const;
    void SetStatus(const QString &text);

    // Queued to this thread by Fetch and Cancel.
    void Download(int run, const QList<int> &hosts, const QString &server, const QString &remote, qint64 total);
    void Stop(int run);

    // The rules of one attempt, as pure functions of the attempt number
    // (requests made before it) and the host list.
    // Download server number: 2 * hosts[attempt mod c] + (attempt div c) mod 2.
    static int HostNumber(const QList<int> &hosts, int attempt);
    // Transfer time-out in ms: one second per full pass through all 2c
    // servers, from 1 s up to 20 s.
    static int TransferTimeout(int attempt, int hostCount);
    // Back-off in ms after a failed request, with attempt the requests made
    // so far: 200 ms more every full pass, at most 2 s.
    static int Backoff(int attempt, int hostCount);
    // From this many full failed passes on the loading overlay explains the wait.
    static constexpr int kPassesBeforeStatus = 5;

protected:
    void run() override;

private:
    // True when run was cancelled, or a newer one has begun.
    bool Cancelled(int run) const;
    // Run has ended: running drops its number unless a newer run holds it.
    void Finish(int run);
    // The next attempt of the run being served.
    void Request();
    // Handlers of a request of run; host is the server it asked (the
    // server pattern filled in), index the list entry it used and count the
    // list's length then. Head checks the answer's header against the
    // offset the request asked from: only the rest of the file is data.
    void Head(QNetworkReply *source, int run, qint64 offset);
    void Received(QNetworkReply *source, int run);
    void Finished(QNetworkReply *source, int run, const QString &host, int index, int count);
    // Sleeps ms in 100 ms steps; false when run was cancelled meanwhile.
    bool Sleep(int ms, int run);
    // A failed attempt: the status text once enough passes failed, the
    // back-off, then the next attempt (or the end, when run was cancelled).
    void Retry(int run, int failure, const QString &host, int count);

    const int build;
    std::atomic<int> lastRun{0};       // the number Begin handed out last
    std::atomic<int> cancelledRun{0};  // every run numbered up to this one is cancelled; only grows
    // This thread only: the fetch run being served, with its data.
    int served = 0;                    // the run whose data the fields below hold
    int attempt = 0;                   // requests made in this run
    QList<int> hosts;
    QString server;
    QString remote;
    qint64 total = 0;                  // the lesson's size: the file never grows past it
    QNetworkAccessManager *network = nullptr;  // this thread only
    QNetworkReply *reply = nullptr;            // this thread only; the request in flight, of run served
    mutable QMutex textLock;  // guards statusText
    QString statusText;
};
