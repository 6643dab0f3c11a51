#include "UserRecord.h"

#include <QJsonDocument>
#include <QSqlQuery>
#include <QVariant>

QJsonObject UserRecord::Load(const QByteArray &lid)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT buf FROM metas WHERE id=? AND key=1"));
    query.addBindValue(lid);
    if (!query.exec() || !query.next())
        return QJsonObject();
    return QJsonDocument::fromJson(query.value(0).toByteArray()).object();
}

bool UserRecord::Save(const QByteArray &lid, const QJsonObject &record)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("REPLACE INTO metas (id, key, buf) VALUES (?, 1, ?)"));
    query.addBindValue(lid);
    query.addBindValue(QJsonDocument(record).toJson(QJsonDocument::Compact));
    return query.exec();
}
