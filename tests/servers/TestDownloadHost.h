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
    };
    static Fault Status(int status);
    static Fault Stall();
    static Fault Cut(qint64 bytes);
    static Fault Trickle(int bytesPerSecond);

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
