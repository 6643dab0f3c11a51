/*
 * Keeps one JSON object per lid in the metas table. Save hands its write to WriteQueue and Load
 * asks that queue before the table, so a record not yet written is still read back; this works
 * only while both use KeyOf for the name.
 */
#include "UserRecord.h"

#include "base/MetaKeys.h"
#include "base/WriteQueue.h"

#include <QJsonDocument>
#include <QSqlQuery>
#include <QVariant>

namespace {

QString KeyOf(const QByteArray &lid)
{
    return QStringLiteral("user record ") + QString::fromLatin1(lid.toHex());
}

} // namespace

QJsonObject UserRecord::Load(const QByteArray &lid)
{
    // A record still waiting for the library is the newest.
    const QVariant waiting = WriteQueue::Instance().Value(KeyOf(lid));
    // Bytes that do not parse as a JSON object give an empty object, the same as no row.
    if (waiting.isValid())
        return QJsonDocument::fromJson(waiting.toByteArray()).object();
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT buf FROM metas WHERE id=? AND key=?"));
    query.addBindValue(lid);
    query.addBindValue(MetaKeys::kUser);
    if (!query.exec() || !query.next())
        return QJsonObject();
    return QJsonDocument::fromJson(query.value(0).toByteArray()).object();
}

bool UserRecord::Save(const QByteArray &lid, const QJsonObject &record)
{
    const QByteArray json = QJsonDocument(record).toJson(QJsonDocument::Compact);
    WriteQueue &queue = WriteQueue::Instance();
    queue.Put(
        KeyOf(lid),
        [lid, json] {
            QSqlQuery query;
            query.prepare(QStringLiteral("REPLACE INTO metas (id, key, buf) VALUES (?, ?, ?)"));
            query.addBindValue(lid);
            query.addBindValue(MetaKeys::kUser);
            query.addBindValue(json);
            query.exec();
            return query.lastError();
        },
        json);
    // True when no write for this lid is left waiting in the queue.
    return !queue.Waiting(KeyOf(lid));
}
