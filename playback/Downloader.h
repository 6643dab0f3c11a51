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
class Downloader : public QThread
{
public:
    Downloader(Decoder *decoder, QFile *file);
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

    // Remote folder of the open course; set on the GUI thread when a course
    // is opened and read by the decoder when a run starts.
    QString RemotePath() const;
    void SetRemotePath(const QString &path);
    // Text for the loading overlay while the decoder waits; "" when fine.
    QString Status() const;
    void SetStatus(const QString &text);

    // Queued to this thread.
    void Download();
    void Stop();

private:
    mutable QMutex textLock;  // guards remotePath and statusText
    QString remotePath;
    QString statusText;
};
