#include "UserRecord.h"

#include "base/MetaKeys.h"

#include <QJsonDocument>
#include <QSqlQuery>
#include <QVariant>

QJsonObject UserRecord::Load(const QByteArray &lid)
{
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
    QSqlQuery query;
    query.prepare(QStringLiteral("REPLACE INTO metas (id, key, buf) VALUES (?, ?, ?)"));
    query.addBindValue(lid);
    query.addBindValue(MetaKeys::kUser);
    query.addBindValue(QJsonDocument(record).toJson(QJsonDocument::Compact));
    return query.exec();
}
