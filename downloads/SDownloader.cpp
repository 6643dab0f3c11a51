#include "SDownloader.h"

#include "playback/LocalFile.h"
#include "playback/ReplyGuard.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <QUrlQuery>

namespace {
constexpr int kPoll = 10;  // ms between the GUI thread's looks at busy while it waits
// bytes the reply may hold before the worker has written them; beyond it
// the transfer waits for the disk instead of filling memory.
constexpr qint64 kReadBuffer = 1024 * 1024;
} // namespace

SDownloader::SDownloader(QObject *receiver, Reports reports, int build)
    : build(build), receiver(receiver), reports(std::move(reports))
{
    moveToThread(this);
    start(QThread::InheritPriority);
}

SDownloader::~SDownloader()
{
    {
        QMutexLocker lock(&sleepLock);
        running = false;
        wake.wakeAll();
    }
    quit();
    wait();
}

void SDownloader::run()
{
    // The manager and the file belong to this thread: made here, and
    // deleted here once the event loop has ended.
    network = new QNetworkAccessManager();
    network->setAutoDeleteReplies(true);
    file = new QFile();
    exec();
    if (reply)
        reply->abort();
    reply = nullptr;
    delete network;
    network = nullptr;
    delete file;
    file = nullptr;
}

double SDownloader::Progress() const
{
    return total > 0 ? double(file->pos()) / double(total) : 1.0;
}

void SDownloader::Report(double progress, int code, int detail, bool last)
{
    const int run = current;
    const Reports deliver = reports;
    QMetaObject::invokeMethod(
        receiver, [deliver, run, progress, code, detail, last] { deliver(run, progress, code, detail, last); },
        Qt::QueuedConnection);
}

void SDownloader::End(double progress, int code, int detail)
{
    // Closed before busy clears: a caller waiting on busy may then open the
    // same file itself.
    file->close();
    busy = false;
    Report(progress, code, detail, true);
}

bool SDownloader::Busy() const
{
    return busy;
}

void SDownloader::SetTransferTimeout(int ms)
{
    transferTimeout = ms;
}

void SDownloader::SetBackoff(int ms)
{
    backoff = ms;
}

void SDownloader::Begin(int run, const CourseStore::LessonFile &file, qint64 size)
{
    issued = run;
    busy = true;
    {
        QMutexLocker lock(&sleepLock);
        running = true;
    }
    QMetaObject::invokeMethod(
        this, [this, run, file, size] { Start(run, file, size); }, Qt::QueuedConnection);
}

void SDownloader::Start(int run, const CourseStore::LessonFile &lesson, qint64 size)
{
    // 1. Opened without following a link, so that no one can swap one in
    // between the queue's look at the path and this open.
    current = run;
    code = -1;
    writeError = 0;
    handOvers = 0;
    source = lesson;
    total = size;
    if (LocalFile::Open(*file, lesson.path, QIODevice::Unbuffered) != QFileDevice::NoError) {
        End(0, 2, QFileDevice::OpenError);
        return;
    }

    // 2.-4.
    const qint64 length = file->size();
    if (length >= total) {
        End(1.0, 0, 0);
        return;
    }

    // 5.
    if (!file->seek(length)) {
        End(Progress(), 2, file->error());
        return;
    }

    // 6. A volume that does not tell its free space is tried anyway.
    const LocalFile::Room room = LocalFile::Space(lesson.path, total - length);
    if (room.known && room.missing > 0) {
        End(Progress(), 1, 0);
        return;
    }
    reported = int(Progress() * 100);
    Report(Progress(), 0, 0, false);
    Download(0, 0);
}

void SDownloader::Stop(bool wait)
{
    {
        QMutexLocker lock(&sleepLock);
        running = false;
        wake.wakeAll();
    }
    const int run = issued;
    QMetaObject::invokeMethod(
        this,
        [this, run] {
            if (run == current && reply)
                reply->abort();  // its finished handler ends the file
        },
        Qt::QueuedConnection);
    while (wait && busy)
        QThread::msleep(kPoll);
}

void SDownloader::Download(int server, int attempt)
{
    if (!running) {
        End(Progress(), code, code == 3 ? writeError : int(file->error()));
        return;
    }
    // 1.-2. Always over TLS with the certificate checked; "r" still counts
    // the attempts on this server. The offset travels only in the query.
    QUrl address(source.Address(server));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("r"), QString::number(attempt));
    query.addQueryItem(QStringLiteral("v"), QString::number(build));
    query.addQueryItem(QStringLiteral("bytes"), QString::number(file->pos()));
    address.setQuery(query);
    const qint64 offset = file->pos();

    // 3. Hand-overs are ours to follow (status - 300), not the manager's.
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(transferTimeout);
    ReplyGuard::Identity(request);
    QNetworkReply *sent = network->get(request);
    sent->setReadBufferSize(kReadBuffer);
    reply = sent;
    // The body goes to the file, not to memory: only the header is bounded here.
    ReplyGuard::Watch(sent, -1);
    connect(sent, &QNetworkReply::metaDataChanged, this, [this, sent, offset] { Head(sent, offset); });
    connect(sent, &QNetworkReply::readyRead, this, [this, sent] { Received(sent); });
    connect(sent, &QNetworkReply::finished, this, [this, sent, server, attempt] { Finished(sent, server, attempt); });
}

void SDownloader::Head(QNetworkReply *source, qint64 offset)
{
    if (source->isFinished())
        return;
    // A 2xx that is not the rest of the file from offset is not data:
    // nothing of it reaches the file.
    const int status = source->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 200 && status <= 299 && !ReplyGuard::Covers(source, offset, total))
        ReplyGuard::Refuse(source);
}

void SDownloader::Received(QNetworkReply *source)
{
    // 1.-2.
    const int status = source->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status > 299) {
        // A refusal says all in its status: a long body of one is not
        // waited for.
        if (source->bytesAvailable() > ReplyGuard::kSmallAnswer)
            source->abort();
        return;
    }
    if (!running || source->error() != QNetworkReply::NoError)
        return;
    // Never past the file's size: whatever would go beyond it is not the
    // lesson's.
    const QByteArray bytes = source->read(qMax<qint64>(0, total - file->pos()));
    if (bytes.isEmpty()) {
        if (source->bytesAvailable() > 0)
            ReplyGuard::Refuse(source);
        return;
    }
    // 3. Written straight through (the file is unbuffered): a full disk
    // shows here, at the chunk that did not fit.
    qint64 written = file->write(bytes);
    // A short write (the disk filled up, the size limit reached midway)
    // leaves no error on the file: the rest, tried once more, either goes
    // or fails with the reason.
    if (written >= 0 && written < bytes.size() && file->error() == QFileDevice::NoError) {
        const qint64 rest = file->write(bytes.constData() + written, bytes.size() - written);
        if (rest > 0)
            written += rest;
    }
    if (written == bytes.size()) {
        handOvers = 0;
        // The row shows whole percentages: a chunk that does not change
        // the figure is not worth a trip through the GUI thread.
        const double progress = Progress();
        const int shown = int(progress * 100);
        if (shown != reported) {
            reported = shown;
            Report(progress, 0, 0, false);
        }
        return;
    }
    code = 3;
    writeError = file->error() != QFileDevice::NoError ? file->error() : QFileDevice::WriteError;
    source->abort();
}

bool SDownloader::Backoff()
{
    QMutexLocker lock(&sleepLock);
    const QDeadlineTimer deadline(backoff);
    while (running && !deadline.hasExpired())
        wake.wait(&sleepLock, deadline);
    return running;
}

void SDownloader::Finished(QNetworkReply *source, int server, int attempt)
{
    // 1. The manager deletes the reply.
    if (reply == source)
        reply = nullptr;
    const int status = source->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();

    // 2. Every next request waits the back-off first: the queue never
    // asks a server again at once, whatever the answer was.
    if (running && file->pos() < total) {
        if (status >= 300 && status <= 399) {
            // A hand-over, whether or not the manager calls it an error;
            // servers that only pass the file around end it.
            if (++handOvers > kMaxHandOvers) {
                code = status;
            } else if (Backoff()) {
                Download(status - 300, 0);
                return;
            }
        } else if (status < 300) {
            // A failure, an answer that was not the part asked for, or one
            // that ended short.
            if (Backoff()) {
                Download(server, attempt + 1);
                return;
            }
        } else if (status == 400) {
            // The partial file cannot be continued: from byte 0 at server 0.
            if (file->resize(0) && file->seek(0)) {
                if (Backoff()) {
                    Download(0, 0);
                    return;
                }
            } else {
                code = status;
            }
        } else {
            code = status;
        }
    }

    // 3.
    End(Progress(), code, code == 3 ? writeError : int(file->error()));
}
