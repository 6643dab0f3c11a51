#include "playback/ReplyGuard.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>

namespace {
// The dynamic property that carries the verdict on the reply itself, so
// that whoever reads the reply later needs nothing else.
const char *const kVerdict = "replyGuardVerdict";

void Abort(QNetworkReply *reply, ReplyGuard::Verdict verdict)
{
    reply->setProperty(kVerdict, int(verdict));
    // A reply already finished keeps its error (none, maybe): the verdict
    // alone tells its reader that the answer went past what was allowed
    // (Complete).
    if (!reply->isFinished())
        reply->abort();
}
} // namespace

void ReplyGuard::Watch(QNetworkReply *reply, qint64 cap, int headerMs)
{
    // The timer is the reply's child: it lives on the reply's thread and
    // goes with it.
    auto *header = new QTimer(reply);
    header->setSingleShot(true);
    QObject::connect(header, &QTimer::timeout, reply, [reply] { Abort(reply, Verdict::HeaderLate); });
    header->start(headerMs);
    QObject::connect(reply, &QNetworkReply::encrypted, header, [header] {
        if (header->isActive())
            header->start();
    });
    QObject::connect(reply, &QNetworkReply::uploadProgress, header, [header](qint64 sent, qint64 total) {
        if (header->isActive() && total > 0 && sent == total)
            header->start();
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, header, cap] {
        header->stop();
        // A declared length beyond the cap is refused before its body.
        bool known = false;
        const qint64 declared = reply->rawHeader("Content-Length").toLongLong(&known);
        if (cap >= 0 && known && declared > cap)
            Abort(reply, Verdict::TooLarge);
    });
    // An answer that finishes (or fails) ends the watch on its header too.
    QObject::connect(reply, &QNetworkReply::finished, header, &QTimer::stop);
    if (cap < 0)
        return;
    // downloadProgress comes at most every 100 ms: on a fast line a whole
    // body arrives between two of them, and the last one comes once the
    // reply is finished. readyRead comes with every piece; a reply under a
    // cap is read whole once finished, so what is available is what came.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, cap] {
        if (reply->bytesAvailable() > cap)
            Abort(reply, Verdict::TooLarge);
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, cap](qint64 received, qint64) {
        if (received > cap)
            Abort(reply, Verdict::TooLarge);
    });
}

bool ReplyGuard::Complete(const QNetworkReply *reply)
{
    return reply->error() == QNetworkReply::NoError && Of(reply) == Verdict::Fine;
}

ReplyGuard::Verdict ReplyGuard::Of(const QNetworkReply *reply)
{
    const QVariant verdict = reply->property(kVerdict);
    return verdict.isValid() ? Verdict(verdict.toInt()) : Verdict::Fine;
}

void ReplyGuard::Refuse(QNetworkReply *reply)
{
    Abort(reply, Verdict::NotAsked);
}

void ReplyGuard::Identity(QNetworkRequest &request)
{
    request.setRawHeader("Accept-Encoding", "identity");
}

bool ReplyGuard::Covers(const QNetworkReply *reply, qint64 offset, qint64 total)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299 || offset < 0 || offset >= total)
        return false;
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != "identity")
        return false;

    // "bytes first-last/complete", complete may be "*".
    const QByteArray range = reply->rawHeader("Content-Range").trimmed();
    if (!range.isEmpty()) {
        static const QRegularExpression form(QStringLiteral("^bytes\\s+(\\d{1,18})-(\\d{1,18})/(\\d{1,18}|\\*)$"),
                                             QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match = form.match(QString::fromLatin1(range));
        if (!match.hasMatch())
            return false;
        const qint64 first = match.captured(1).toLongLong();
        const qint64 last = match.captured(2).toLongLong();
        const QString complete = match.captured(3);
        return first == offset && last >= first && last < total &&
               (complete == QLatin1String("*") || complete.toLongLong() == total);
    }
    // Without a range the answer is the rest of the file or not data: its
    // length must say so before the first byte is taken.
    if (status == 206)
        return false;
    bool known = false;
    const qint64 length = reply->rawHeader("Content-Length").trimmed().toLongLong(&known);
    return known && length == total - offset;
}
