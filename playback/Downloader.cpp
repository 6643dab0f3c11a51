#include "playback/Downloader.h"

#include "playback/ReplyGuard.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {
constexpr int kStep = 100;            // ms; a stop request is seen within one step
constexpr int kMaxTimeout = 20000;    // ms
constexpr int kMaxBackoffPass = 9;    // passes; the back-off stops growing here
} // namespace

Downloader::Downloader(std::function<void()> written, QFile *file, int build)
    : wrote(std::move(written)), file(file), build(build)
{
    moveToThread(this);
    start(QThread::InheritPriority);
}

Downloader::~Downloader()
{
    cancelledRun = lastRun.load();
    quit();
    wait();
}

void Downloader::run()
{
    // The manager belongs to this thread: made here, and deleted here once
    // the event loop has ended, together with any reply it still holds.
    network = new QNetworkAccessManager();
    exec();
    reply = nullptr;
    delete network;
    network = nullptr;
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

int Downloader::HostNumber(const QList<int> &hosts, int attempt)
{
    const int count = hosts.size();
    return 2 * hosts[attempt % count] + (attempt / count) % 2;
}

int Downloader::TransferTimeout(int attempt, int hostCount)
{
    // Bounded before multiplying, so that no attempt count overflows.
    const int passes = qMin(attempt / (2 * hostCount), kMaxTimeout / 1000);
    return qMin(1000 + 1000 * passes, kMaxTimeout);
}

int Downloader::Backoff(int attempt, int hostCount)
{
    const int passes = qMin(attempt / (2 * hostCount), kMaxBackoffPass);
    return (2 * passes + 2) * kStep;
}

int Downloader::Begin(qint64 have)
{
    const int run = ++lastRun;
    error = 0;
    SetStatus(QString());
    QMutexLocker lock(&fileLock);
    size = have;
    return run;
}

void Downloader::Fetch(int run, const QList<int> &hosts, const QString &server, const QString &remote, qint64 total)
{
    running = run;
    QMetaObject::invokeMethod(
        this, [this, run, hosts, server, remote, total] { Download(run, hosts, server, remote, total); },
        Qt::QueuedConnection);
}

void Downloader::Cancel(int run)
{
    int cancelled = cancelledRun;
    while (cancelled < run && !cancelledRun.compare_exchange_weak(cancelled, run)) {
    }
    QMetaObject::invokeMethod(this, [this, run] { Stop(run); }, Qt::QueuedConnection);
}

bool Downloader::Cancelled(int run) const
{
    return run <= cancelledRun || run < lastRun;
}

void Downloader::Finish(int run)
{
    running.compare_exchange_strong(run, 0);
}

void Downloader::Download(int run, const QList<int> &hosts, const QString &server, const QString &remote,
                          qint64 total)
{
    if (Cancelled(run)) {
        Finish(run);
        return;
    }
    served = run;
    attempt = 0;
    this->hosts = hosts;
    this->server = server;
    this->remote = remote;
    this->total = total;
    Request();
}

void Downloader::Request()
{
    const int run = served;
    if (Cancelled(run)) {
        Finish(run);
        return;
    }
    if (hosts.isEmpty())
        error = 580;
    if (error) {
        Finish(run);
        return;
    }

    const int count = hosts.size();
    const int index = attempt % count;
    const QString host = server.arg(HostNumber(hosts, attempt));
    // The offset travels in the query; no Range header is sent.
    const qint64 offset = size;
    const QUrl url(host + remote + QStringLiteral("?bytes=%1&r=%2&v=%3").arg(offset).arg(attempt).arg(build));
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(TransferTimeout(attempt, count));
    ReplyGuard::Identity(request);
    ++attempt;

    QNetworkReply *current = network->get(request);
    reply = current;
    // The body goes to the file, not to memory: only the header is bounded here.
    ReplyGuard::Watch(current, -1);
    connect(current, &QNetworkReply::metaDataChanged, this,
            [this, current, run, offset] { Head(current, run, offset); });
    connect(current, &QNetworkReply::readyRead, this, [this, current, run] { Received(current, run); });
    connect(current, &QNetworkReply::finished, this,
            [this, current, run, host, index, count] { Finished(current, run, host, index, count); });
}

void Downloader::Stop(int run)
{
    // Only the request of this very run: a late Stop of an earlier run
    // leaves the next run's request alone.
    if (reply && served == run) {
        reply->abort();  // its finished handler ends the run
        return;
    }
    Finish(run);
}

void Downloader::Head(QNetworkReply *source, int run, qint64 offset)
{
    if (Cancelled(run) || source->isFinished())
        return;
    // A 2xx that is not the rest of the file from offset is not data:
    // nothing of it reaches the file.
    const int status = source->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 200 && status <= 299 && !ReplyGuard::Covers(source, offset, total))
        ReplyGuard::Refuse(source);
}

void Downloader::Received(QNetworkReply *source, int run)
{
    if (Cancelled(run)) {
        source->abort();
        return;
    }
    const int status = source->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299) {
        // A refusal says all in its status: a long body of one is not held.
        if (source->bytesAvailable() > ReplyGuard::kSmallAnswer)
            source->abort();
        return;
    }
    if (source->error() != QNetworkReply::NoError)
        return;

    SetStatus(QString());
    // Never past the lesson's size: whatever would go beyond it is not the
    // lesson's. The reply is ended only once what belongs is written, as
    // its end may start the next attempt.
    const QByteArray bytes = source->read(qMax<qint64>(0, total - size));
    bool written = true;
    if (!bytes.isEmpty()) {
        QMutexLocker lock(&fileLock);
        // Checked again under the lock: the decoder cancels a run before it
        // closes the file, so a cancelled run never writes into the file of
        // the next one.
        if (Cancelled(run)) {
            lock.unlock();
            source->abort();
            return;
        }
        // Flushed at once, so that what size counts is on disk for the
        // decoder's reads and for whoever opens the file next.
        written = file->seek(size) && file->write(bytes) == bytes.size() && file->flush();
        if (written)
            size += bytes.size();
    }
    if (!written) {
        error = 13;
        Cancel(run);
        source->abort();
        return;
    }
    if (!bytes.isEmpty())
        wrote();
    if (size >= total && source->bytesAvailable() > 0)
        ReplyGuard::Refuse(source);
}

void Downloader::Finished(QNetworkReply *source, int run, const QString &host, int index, int count)
{
    source->deleteLater();
    if (reply == source)
        reply = nullptr;

    const int status = source->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError failure = source->error();
    // Stopped, a write that failed, or the whole lesson on disk.
    if (Cancelled(run) || error || size >= total) {
        Finish(run);
        return;
    }

    if (status >= 300 && status <= 399) {
        // A redirecting host is not followed and not asked again. With no
        // host left the next attempt ends the fetch at once.
        if (index < hosts.size())
            hosts.removeAt(index);
        if (hosts.isEmpty()) {
            Request();
            return;
        }
    } else if (status > 500) {
        error = status;
        Finish(run);
        return;
    }

    // Everything else failed this attempt: time-outs, connection failures,
    // client errors, a 500, an answer that was not the part asked for or
    // that left the file short. The bytes on disk stay; the next attempt
    // asks again from there after the back-off, which grows with every
    // full pass through the servers.
    Retry(run, int(failure), host, count);
}

void Downloader::Retry(int run, int failure, const QString &host, int count)
{
    count = qMax(1, count);
    if (attempt / (2 * count) >= kPassesBeforeStatus)
        SetStatus(QObject::tr("Error %1 while downloading from %2").arg(failure).arg(host));
    if (!Sleep(Backoff(attempt, count), run)) {
        Finish(run);
        return;
    }
    Request();
}

bool Downloader::Sleep(int ms, int run)
{
    for (int slept = 0; slept < ms; slept += kStep) {
        if (Cancelled(run))
            return false;
        msleep(kStep);
    }
    return !Cancelled(run);
}
