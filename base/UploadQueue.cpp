#include "UploadQueue.h"

#include "base/Build.h"
#include "base/RecordFrame.h"
#include "base/WriteQueue.h"
#include "playback/ReplyGuard.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>
#include <QtEndian>

#include <cmath>

namespace {
constexpr int kIdBytes = 12;
constexpr int kMaxUpdateAnswer = 64;  // bytes; a longer update answer is not of the expected form

// The name of a kept record's writes in WriteQueue.
QString RecordKey(int serial)
{
    return QStringLiteral("upload record %1").arg(serial);
}
} // namespace

UploadQueue::UploadQueue(QNetworkAccessManager *network, QObject *parent) : QObject(parent), network(network)
{
}

QByteArray UploadQueue::Frame(int kind, const QByteArray &lid, const QByteArray &cid, const QByteArray &body)
{
    return RecordFrame::Frame(quint8(kTypeBase - kind), lid, cid, body);
}

QByteArray UploadQueue::ViewRecord(const QByteArray &id, const QVector<QPair<int, int>> &spans)
{
    QByteArray record = id.left(kIdBytes);
    for (const auto &span : spans) {
        for (const int seconds : {span.first, span.second}) {
            // Units of 5 s, rounded to nearest; 16 bits cover 91 hours.
            const quint16 units = quint16(qBound<long>(0, std::lround(seconds * 0.2), 0xFFFF));
            char bytes[2];
            qToBigEndian(units, bytes);
            record.append(bytes, 2);
        }
    }
    return record;
}

void UploadQueue::Add(int kind, const QByteArray &lid, const QByteArray &cid, const QByteArray &body, bool defer)
{
    RecordPtr record;
    Keep(record, kind, lid, cid, body);
    Finish(record, !defer);
}

void UploadQueue::Keep(RecordPtr &record, int kind, const QByteArray &lid, const QByteArray &cid,
                       const QByteArray &body)
{
    static int serials = 0;
    if (!record) {
        record = std::make_shared<Record>();
        record->serial = ++serials;
    }
    record->framed = Frame(kind, lid, cid, body);
    const QByteArray framed = record->framed;
    const RecordPtr kept = record;
    QPointer<UploadQueue> queue(this);
    WriteQueue::Instance().Put(
        RecordKey(record->serial),
        [kept, framed] {
            QSqlQuery query;
            if (kept->row > 0) {
                query.prepare(QStringLiteral("UPDATE uploads SET body = ? WHERE id = ?"));
                query.addBindValue(framed);
                query.addBindValue(kept->row);
                if (!query.exec())
                    return query.lastError();
                if (query.numRowsAffected() == 1) {
                    kept->written = kept->row;
                    return QSqlError();
                }
                // The row went (sent and accepted by an earlier start): a new one.
            }
            query.prepare(QStringLiteral("INSERT INTO uploads (body) VALUES (?)"));
            query.addBindValue(framed);
            if (!query.exec())
                return query.lastError();
            kept->written = query.lastInsertId().toInt();
            return QSqlError();
        },
        QVariant(), [queue, kept] {
            kept->row = kept->written;
            if (kept->send && queue) {
                kept->send = false;
                queue->Send(kept->row, kept->framed);
            }
        });
}

void UploadQueue::Finish(const RecordPtr &record, bool send)
{
    if (!record || !send)
        return;
    // Sent only once stored: the row's deletion after the service took it
    // then names the row that holds it.
    if (WriteQueue::Instance().Waiting(RecordKey(record->serial)) || record->row <= 0)
        record->send = true;
    else
        Send(record->row, record->framed);
}

void UploadQueue::Forget(int id)
{
    WriteQueue::Instance().Put(QStringLiteral("upload sent %1").arg(id), [id] {
        QSqlQuery remove;
        remove.prepare(QStringLiteral("DELETE FROM uploads WHERE id = ?"));
        remove.addBindValue(id);
        remove.exec();
        return remove.lastError();
    });
}

bool UploadQueue::Accepted(int status, const QByteArray &contentType)
{
    return status >= 200 && status <= 299 && !contentType.trimmed().toLower().startsWith("text/html");
}

void UploadQueue::Send(int id, const QByteArray &framed)
{
    QNetworkRequest request{QUrl(API)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
    QNetworkReply *reply = network->post(request, framed);
    // Only the status and the content type are used: a long answer is
    // not held while it comes.
    ReplyGuard::Watch(reply, ReplyGuard::kSmallAnswer);
    connect(reply, &QNetworkReply::finished, this, [reply, id] {
        // Anything but an accepted send keeps the row for the next start:
        // a failure, a redirect, or a portal's page in place of the service.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (!ReplyGuard::Complete(reply) ||
            !Accepted(status, reply->header(QNetworkRequest::ContentTypeHeader).toByteArray()))
            return;
        Forget(id);
    });
}

void UploadQueue::Resend()
{
    QSqlQuery query(QStringLiteral("SELECT * FROM uploads"));
    QVector<QPair<int, QByteArray>> rows;
    while (query.next())
        rows.append({query.value(QStringLiteral("id")).toInt(), query.value(QStringLiteral("body")).toByteArray()});
    for (const auto &row : rows)
        Send(row.first, row.second);
}

void UploadQueue::UpdateCheck()
{
    QString address = API;
    address.replace(address.indexOf(QLatin1Char('?')), 1, QStringLiteral("player/?"));
    QNetworkReply *reply = network->get(QNetworkRequest(QUrl(address)));
    // The answer is a few digits; a long body is not one and is not kept.
    ReplyGuard::Watch(reply, kMaxUpdateAnswer);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        if (!ReplyGuard::Complete(reply) || reply->bytesAvailable() > kMaxUpdateAnswer)
            return;
        const Update update = ParseUpdate(reply->readAll());
        if (update.latest > kBuild)
            emit Newer(update.minimum > kBuild);
    });
}

UploadQueue::Update UploadQueue::ParseUpdate(const QByteArray &answer)
{
    Update update;
    if (answer.size() > kMaxUpdateAnswer)
        return update;
    const QList<QByteArray> parts = answer.split('-');
    if (parts.size() != 2)
        return update;
    // Anything but a decimal number reads as 0.
    update.minimum = parts[0].trimmed().toInt();
    update.latest = parts[1].trimmed().toInt();
    return update;
}
