#include "Downloader.h"

#include <QFile>
#include <QNetworkReply>

Downloader::Downloader(Decoder *decoder, QFile *file) : decoder(decoder), file(file)
{
    moveToThread(this);
    start(QThread::InheritPriority);
}

Downloader::~Downloader()
{
    stopRequest = true;
    quit();
    wait();
}

QString Downloader::RemotePath() const
{
    QMutexLocker lock(&textLock);
    return remotePath;
}

void Downloader::SetRemotePath(const QString &path)
{
    QMutexLocker lock(&textLock);
    remotePath = path;
}

QString Downloader::Status() const
{
    QMutexLocker lock(&textLock);
    return statusText;
}

void Downloader::SetStatus(const QString &text)
{
    QMutexLocker lock(&textLock);
    statusText = text;
}

void Downloader::Download()
{
    if (stopRequest) {
        running = false;
        return;
    }
    if (hosts.isEmpty())
        error = 580;
    running = error == 0;
    // No request is made yet: the fetch stays idle until it is stopped, and
    // the decoder waits at the gap as it does for a transfer that ended
    // short.
}

void Downloader::Stop()
{
    if (reply) {
        reply->abort();
        return;
    }
    running = false;
}
