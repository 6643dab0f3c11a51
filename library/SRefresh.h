#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

// The descriptor refresh with the course service, made when a course opens.
// The request is framed like the other records the player posts to the
// endpoint (RecordFrame; content type application/octet-stream): one byte
// 0x31, one byte 2 (format version), lid (12 bytes), cid (12 bytes), then
// the stored sync stamp as a big-endian 64-bit integer. The answer's body is empty
// when the stored descriptor is current, or the JSON object
// {"crs": {"info": {...}, "data": [...]}, "sync": stamp} when the service
// holds a newer one.
class SRefresh
{
public:
    static constexpr quint8 kType = 0x31;

    static QByteArray Record(const QByteArray &lid, const QByteArray &cid, qint64 sync);
    // Posts the record to the endpoint with network; the reply is the
    // caller's to follow. It is ended while it arrives once it passes
    // kMaxAnswer, or when its header does not end in time (ReplyGuard).
    static QNetworkReply *Post(QNetworkAccessManager &network, const QByteArray &lid, const QByteArray &cid,
                               qint64 sync);

    struct Answer
    {
        enum Kind {
            Current,     // nothing newer: go on with the stored values
            Newer,       // info, data and sync hold the newer course
            Offline,     // no answer (network, TLS, time-out): the stored values
            Refused,     // an HTTP status of 300 or more, in status
            Unreadable,  // a 2xx answer that is not one of the forms above
        };
        Kind kind = Offline;
        int status = 0;
        QJsonObject info;
        QJsonArray data;
        qint64 sync = 0;
    };
    // Reads a finished reply.
    static Answer Read(QNetworkReply *reply);
    // Reads an answer from its status (0 when none came) and body.
    static Answer Read(int status, const QByteArray &body);

    static constexpr qint64 kMaxAnswer = 64LL * 1024 * 1024;  // bytes; a larger answer is unreadable
};
