#include "playback/Downloader.h"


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

void Downloader::Fetch(int run, const QList<int> &hosts, const QString &server, const QString &remote)
{
    running = run;
    QMetaObject::invokeMethod(
        this, [this, run, hosts, server, remote] { Download(run, hosts, server, remote); }, Qt::QueuedConnection);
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

void Downloader::Download(int run, const QList<int> &hosts, const QString &server, const QString &remote)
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
    const QUrl url(host + remote + QStringLiteral("?bytes=%1&r=%2&v=%3").arg(size.load()).arg(attempt).arg(build));
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(TransferTimeout(attempt, count));
    ++attempt;

    QNetworkReply *current = network->get(request);
    reply = current;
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

void Downloader::Received(QNetworkReply *source, int run)
{
    if (Cancelled(run)) {
        source->abort();
        return;
    }
    const int status = source->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (source->error() != QNetworkReply::NoError || status > 299)
        return;

    SetStatus(QString());
    const QByteArray bytes = source->readAll();
    if (bytes.isEmpty())
        return;
    bool written;
    {
        QMutexLocker lock(&fileLock);
        // Checked again under the lock: the decoder cancels a run before it
        // closes the file, so a cancelled run never writes into the file of
        // the next one.
        if (Cancelled(run)) {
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
    wrote();
}

void Downloader::Finished(QNetworkReply *source, int run, const QString &host, int index, int count)
{
    source->deleteLater();
    if (reply == source)
        reply = nullptr;

    const int status = source->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError failure = source->error();
    if (Cancelled(run) || (failure == QNetworkReply::NoError && status < 300)) {
        // Complete, stopped, or a body that ended early without an error:
        // the decoder then waits at the gap until it is stopped.
        Finish(run);
        return;
    }

    if (status >= 300 && status <= 399) {
        // A redirecting host is not followed and not asked again.
        if (index < hosts.size())
            hosts.removeAt(index);
        Request();
        return;
    }

    if (status == 500) {
        // The partial file is no longer valid: start it again from zero.
        bool truncated;
        {
            QMutexLocker lock(&fileLock);
            if (Cancelled(run)) {
                Finish(run);
                return;
            }
            size = 0;
            truncated = file->resize(0);
        }
        if (!truncated) {
            error = 13;
            Finish(run);
            return;
        }
        Request();
        return;
    }

    if (status > 500) {
        error = status;
        Finish(run);
        return;
    }

    // Time-outs, connection failures and client errors: retried without
    // end, waiting longer with every full pass through the servers.
    if (attempt / (2 * count) >= kPassesBeforeStatus)
        SetStatus(QObject::tr("Error %1 while downloading from %2").arg(int(failure)).arg(host));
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
