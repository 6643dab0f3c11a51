#pragma once

#include <QByteArray>
#include <QObject>
#include <QPair>
#include <QVector>

#include <memory>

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

    // A record that grows while a lesson plays: one row, rewritten by each
    // Keep. Its writes go through WriteQueue, so while another program
    // holds the library the newest body waits there and is stored once, in
    // the same row. GUI thread only.
    class Record
    {
    public:
        // Its stored row; 0 before it was first stored.
        int Row() const { return row; }

    private:
        friend class UploadQueue;  // the only one that changes it
        int serial = 0;     // names its writes in WriteQueue
        int row = 0;
        int written = 0;    // the row of the write not yet committed
        QByteArray framed;  // the newest body, framed
        bool send = false;  // to be sent once stored
    };
    using RecordPtr = std::shared_ptr<Record>;
    // Stores a record of kind for lid/cid without sending it, in record's
    // row (a new record when record is empty). A record kept this way while
    // a lesson plays survives a crash and goes at the next start.
    void Keep(RecordPtr &record, int kind, const QByteArray &lid, const QByteArray &cid, const QByteArray &body);
    // The record is final: with send, it is sent as soon as it is stored;
    // without, its row waits for the next start.
    void Finish(const RecordPtr &record, bool send);
    // Sends a stored row (body already framed) as it is; the row is deleted
    // once the service accepted it.
    void Send(int id, const QByteArray &framed);
    // The service took the record: a 2xx answer that is not a web page (a
    // captive portal answers every address with its own page).
    static bool Accepted(int status, const QByteArray &contentType);
    // Sends every stored row again.
    void Resend();
    // Asks the course service for the supported and the latest build;
    // emits Newer when the latest is newer than this build.
    void UpdateCheck();
    // The update check's answer "<minimum>-<latest>": the oldest build still
    // served and the newest one. Anything else, or a part that is not a
    // decimal number, reads as 0 (no newer build).
    struct Update
    {
        int minimum = 0;
        int latest = 0;
    };
    static Update ParseUpdate(const QByteArray &answer);

    // Kinds of record, as callers name them; the framed type byte is
    // kTypeBase - kind (110 and 111).
    static constexpr int kWatched = -1;     // the watched spans of a lesson (ViewRecord)
    static constexpr int kExamResult = -2;  // the result of an exam attempt
    static constexpr int kTypeBase = 109;

    // The framing of a record (RecordFrame): kTypeBase - kind, the format
    // version, lid, cid, body.
    static QByteArray Frame(int kind, const QByteArray &lid, const QByteArray &cid, const QByteArray &body);
    // The watched-spans record of a lesson: the first 12 bytes of its id,
    // then (start, end) of each span in units of 5 s, big-endian 16 bits.
    static QByteArray ViewRecord(const QByteArray &id, const QVector<QPair<int, int>> &spans);

signals:
    // A newer build exists; unsupported when this one is no longer served.
    void Newer(bool unsupported);

private:
    // The row the service took goes (through WriteQueue).
    static void Forget(int id);

    QNetworkAccessManager *network;
};
