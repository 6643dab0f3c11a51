#pragma once

#include "TestServer.h"

#include <QDir>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

// The numbered download servers of the content delivery host, "dl<N>." +
// the content host, behind a TestServer (plain HTTP through the proxy, or
// HTTPS through CONNECT). A GET of a served path answers the file from the
// offset in its "bytes" query key, with a Content-Length of the rest; an
// offset beyond the file's end answers 500 (the client's partial file
// cannot be continued). Paths outside the served folders answer 404.
//
// The misbehaving servers a client must survive are faults too: one that
// ignores the offset, one that sends more than asked, a header without end,
// a body larger than memory should hold (with any status), and the 3xx and
// 500 answers of a hand-over loop or a broken server.
//
// Faults are scripted per server number: a list used up by the next
// requests to that server, then a standing fault for the rest, then the
// default fault of all servers.
class TestDownloadHost : public QObject, public TestHost
{
    Q_OBJECT
public:
    // Routes "dl0." ... "dl<servers - 1>." + contentHost to this host.
    explicit TestDownloadHost(TestServer *server, const QString &contentHost = QStringLiteral(TP_CONTENT_HOST),
                              int servers = 20);

    // Serves requests whose path starts with prefix ("/<lid>/<cid>/") from
    // folder, by the file name that follows the prefix.
    void Serve(const QString &prefix, const QString &folder);

    struct Fault
    {
        int status = 0;     // answer this status with an empty body (3xx carry a Location)
        bool stall = false; // never answer
        bool drop = false;  // end the connection without an answer
        qint64 cut = -1;    // send this many bytes of the body, then drop the connection
        int rate = 0;       // bytes per second of the body; 0 = at once
        bool fromZero = false;  // ignore the offset: the whole file from byte 0, as a 200
        qint64 extra = 0;       // send this many bytes more than the rest, counted in Content-Length
        bool endlessHeader = false;  // a status line, then header lines without end
        qint64 huge = -1;       // with status (200 when 0): a body of this many bytes of junk
    };
    static Fault Status(int status);
    static Fault Stall();
    static Fault Cut(qint64 bytes);
    static Fault Trickle(int bytesPerSecond);
    static Fault FromZero();
    static Fault Extra(qint64 bytes);
    static Fault EndlessHeader();
    static Fault Huge(int status, qint64 bytes);

    void Script(int server, const QList<Fault> &faults);
    void SetStanding(int server, const Fault &fault);
    void SetDefault(const Fault &fault) { defaultFault = fault; }
    // Back to serving every request normally.
    void ClearFaults();

    // The server number of a host name "dl<N>.<content host>", or -1.
    static int Number(const QString &host);

    void Handle(TestReply *reply) override;

    QString contentHost;
    int served = 0;   // body bytes sent in total
    // While above 0, every body stops this many bytes before its end and
    // goes on once it is 0 again: a test holds a file incomplete until
    // what it waits for has happened, whatever the machine's speed.
    qint64 holdBack = 0;

private:
    Fault Next(int server);
    QString Path(const QString &requestPath) const;
    void Body(TestReply *reply, const QByteArray &bytes, const Fault &fault);
    static void DropLater(TestReply *reply);

    QHash<QString, QString> folders;  // prefix -> folder
    QHash<int, QList<Fault>> scripts;
    QHash<int, Fault> standing;
    Fault defaultFault;
};
