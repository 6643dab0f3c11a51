#pragma once

#include <QList>
#include <QMutex>
#include <QString>
#include <QThread>

#include <atomic>

class Decoder;
class QFile;
class QNetworkAccessManager;
class QNetworkReply;

// The progressive fetcher: appends the missing end of a lesson file while
// the decoder already reads it. The decoder prepares a fetch run (clears the
// flags, sets size, hosts and remoteFile, sets running) and queues Download()
// to this thread; at the end of its run it sets stopRequest, queues Stop()
// and waits for running to clear.
//
// One request asks for the whole rest of the file, from the offset in its
// "bytes" query key; the bytes are written as they arrive. Hosts are tried
// in the (shuffled) list order, each list entry s standing for the servers
// 2s and 2s + 1 in alternate passes. Redirecting hosts are dropped, a 500
// restarts the file from zero, a status above 500 ends the fetch, and
// everything else (time-outs, connection errors, client errors) is retried
// after a back-off that grows with every full pass.
class Downloader : public QThread
{
public:
    // build is sent to the servers with every request.
    Downloader(Decoder *decoder, QFile *file, int build);
    ~Downloader() override;

    // Read by the decoder without fileLock, so atomic.
    std::atomic<bool> running{false};      // a fetch is in progress
    std::atomic<bool> stopRequest{false};  // stop as soon as possible
    std::atomic<int> error{0};             // 0, or the code that ended the fetch
    std::atomic<qint64> size{0};           // bytes in the local file = next offset to fetch
    // Reset by the decoder before Download() is queued, then used on this
    // thread only.
    int attempt = 0;
    QList<int> hosts;
    Decoder *decoder;
    QString remoteFile;
    // Guards file access: this thread seeks and writes, the decoder seeks
    // and reads, never at the same time.
    QMutex fileLock;
    QNetworkAccessManager *network = nullptr;  // this thread only
    QNetworkReply *reply = nullptr;            // this thread only; the request in flight
    QFile *file;                               // the decoder's media file, under fileLock

    // Text for the loading overlay while the decoder waits; "" when fine.
    QString Status() const;
    void SetStatus(const QString &text);

    // Queued to this thread.
    void Download();
    void Stop();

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
    // Handlers of the request in flight; host is its "https://dl<N>",
    // index the list entry it used and count the list's length then.
    void Received(QNetworkReply *source);
    void Finished(QNetworkReply *source, const QString &host, int index, int count);
    // Sleeps ms in 100 ms steps; false when a stop request cut it short.
    bool Sleep(int ms);

    const int build;
    mutable QMutex textLock;  // guards statusText
    QString statusText;
};
