#pragma once

#include <QByteArray>
#include <QJsonObject>

// The user record of an issuing identifier: a JSON object (its "exams" key
// lists the passed exams as lower-case hexadecimal identifiers), one per
// lid. It lives in the library database as the metas row (id = lid,
// key = MetaKeys::kUser) whose buf holds the record as compact JSON, beside
// the MetaKeys::kItem rows of items. GUI thread only (default connection).
class UserRecord
{
public:
    // The record of lid; no row, or a row that is not a JSON object, reads
    // as an empty object.
    static QJsonObject Load(const QByteArray &lid);
    // Stores the whole record; answers whether the database took it at
    // once (else it waits in WriteQueue, and Load answers it meanwhile).
    static bool Save(const QByteArray &lid, const QJsonObject &record);
};
