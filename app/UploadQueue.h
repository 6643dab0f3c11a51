#pragma once

#include <QByteArray>
#include <QObject>
#include <QPair>
#include <QVector>

class QNetworkAccessManager;

// Records for the course service, and the update check. A record is framed
// (kind, format version, lid, cid, body), stored in the "uploads" table and
// sent; the row is deleted once the service accepted it, so a failed send
// keeps it for the next start, when every stored row is sent again.
// GUI thread (default database connection).
class UploadQueue : public QObject
{
    Q_OBJECT
public:
    explicit UploadQueue(QNetworkAccessManager *network, QObject *parent = nullptr);

    // Frames a new record of kind (negative) for the course lid/cid, stores
    // it and, unless defer, sends it; deferred rows go at the next start.
    void Add(int kind, const QByteArray &lid, const QByteArray &cid, const QByteArray &body, bool defer);
    // Sends a stored row (body already framed) as it is.
    void Send(int id, const QByteArray &framed);
    // Sends every stored row again.
    void Resend();
    // Asks the course service for the supported and the latest build;
    // emits Newer when the latest is newer than this build.
    void UpdateCheck();

    // The framing of a record: 109 - kind, the format version, lid, cid, body.
    static QByteArray Frame(int kind, const QByteArray &lid, const QByteArray &cid, const QByteArray &body);
    // The watched-spans record of a lesson: the first 12 bytes of its id,
    // then (start, end) of each span in units of 5 s, big-endian 16 bits.
    static QByteArray ViewRecord(const QByteArray &id, const QVector<QPair<int, int>> &spans);

signals:
    // A newer build exists; unsupported when this one is no longer served.
    void Newer(bool unsupported);

private:
    QNetworkAccessManager *network;
};
