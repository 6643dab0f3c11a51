/*
 * Num asks the write queue before the table, so a number given to SetNum reads back while its
 * write still waits. Both must build the queue's key with KeyOf.
 */
#include "Metas.h"

#include "base/WriteQueue.h"

#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace {

QString KeyOf(const QByteArray &id, int key)
{
    // Hex keeps binary ids distinct as text: bytes 01 AB under key 2 give "metas 01ab/2".
    return QStringLiteral("metas %1/%2").arg(QString::fromLatin1(id.toHex())).arg(key);
}

} // namespace

bool Metas::Num(const QByteArray &id, int key, qint64 *num)
{
    const QVariant waiting = WriteQueue::Instance().Value(KeyOf(id, key));
    if (waiting.isValid()) {
        *num = waiting.toLongLong();
        return true;
    }
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT num FROM metas WHERE id=? AND key=?"));
    query.addBindValue(id);
    query.addBindValue(key);
    if (!query.exec() || !query.next())
        return false;
    *num = query.value(0).toLongLong();
    return true;
}

void Metas::SetNum(const QByteArray &id, int key, qint64 num)
{
    WriteQueue::Instance().Put(
        KeyOf(id, key),
        [id, key, num] { return Store(QSqlDatabase::database(), id, key, num); },
        num);
}

QSqlError Metas::Store(const QSqlDatabase &library, const QByteArray &id, int key, qint64 num)
{
    QSqlQuery query(library);
    // REPLACE deletes the whole row of the same id and key first, so a buf stored there becomes
    // NULL: for keys kept in num only.
    query.prepare(QStringLiteral("REPLACE INTO metas (id, key, num) VALUES (?, ?, ?)"));
    query.addBindValue(id);
    query.addBindValue(key);
    query.addBindValue(num);
    query.exec();
    return query.lastError();
}
