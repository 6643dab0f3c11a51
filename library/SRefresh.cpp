#include "SRefresh.h"

#include "base/Build.h"
#include "base/RecordFrame.h"
#include "library/CourseImport.h"
#include "playback/ReplyGuard.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QtEndian>

#include <cmath>

QByteArray SRefresh::Record(const QByteArray &lid, const QByteArray &cid, qint64 sync)
{
    char stamp[8];
    qToBigEndian<qint64>(sync, stamp);
    return RecordFrame::Frame(kType, lid, cid, QByteArray(stamp, sizeof stamp));
}

QNetworkReply *SRefresh::Post(QNetworkAccessManager &network, const QByteArray &lid, const QByteArray &cid,
                              qint64 sync)
{
    QNetworkRequest request{QUrl(API)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    QNetworkReply *reply = network.post(request, Record(lid, cid, sync));
    // Ended as soon as it passes the cap, not read whole first.
    ReplyGuard::Watch(reply, kMaxAnswer);
    return reply;
}

SRefresh::Answer SRefresh::Read(QNetworkReply *reply)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A status of 300 or more counts whatever error Qt reports with it; a
    // failure without a status means no answer came (so does a header that
    // did not end in time).
    if (status.isValid() && status.toInt() >= 300)
        return Read(status.toInt(), QByteArray());
    // An answer past the cap was cut off while it came: unreadable.
    if (status.isValid() && ReplyGuard::Of(reply) == ReplyGuard::Verdict::TooLarge)
        return Read(status.toInt(), QByteArray("-"));
    if (reply->error() != QNetworkReply::NoError || !status.isValid())
        return Read(0, QByteArray());
    if (reply->bytesAvailable() > kMaxAnswer)
        return Read(status.toInt(), QByteArray("-"));
    return Read(status.toInt(), reply->readAll());
}

SRefresh::Answer SRefresh::Read(int status, const QByteArray &body)
{
    Answer answer;
    answer.status = status;
    if (status == 0) {
        answer.kind = Answer::Offline;
        return answer;
    }
    if (status >= 300) {
        answer.kind = Answer::Refused;
        return answer;
    }
    answer.kind = Answer::Unreadable;
    if (status < 200)
        return answer;
    if (body.trimmed().isEmpty()) {
        answer.kind = Answer::Current;
        return answer;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return answer;
    const QJsonObject root = document.object();
    const QJsonValue crs = root.value(QLatin1String("crs"));
    if (crs.isUndefined() || crs.isNull()) {
        answer.kind = Answer::Current;  // an object without a course: nothing newer
        return answer;
    }
    const QJsonValue info = crs.toObject().value(QLatin1String("info"));
    const QJsonValue data = crs.toObject().value(QLatin1String("data"));
    const QJsonValue sync = root.value(QLatin1String("sync"));
    // A partial course would overwrite a good stored one: all or nothing.
    if (!sync.isDouble() || !std::isfinite(sync.toDouble()) || std::fabs(sync.toDouble()) > 9.0e18)
        return answer;
    // Checked as an added package is: ids, item kinds, sizes, picture names.
    QString fault;
    if (!CourseImport::Check(info, data, QStringLiteral("refresh"), &fault))
        return answer;
    answer.kind = Answer::Newer;
    answer.info = info.toObject();
    answer.data = data.toArray();
    answer.sync = qint64(sync.toDouble());
    return answer;
}
