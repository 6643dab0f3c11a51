#pragma once

#include "TestCa.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QUrlQuery>

class QSslSocket;
class TestConnection;
class TestServer;

// One request as the test servers received it.
struct TestRequest
{
    QString host;       // lower case, without the port
    QString method;     // "GET", "POST", ...
    QString path;       // decoded, without the query ("/img/a.png")
    QUrlQuery query;
    QMap<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;
    bool tls = false;   // came over TLS (CONNECT or the direct HTTPS port)
    qint64 received = 0;  // ms since the epoch
    // When its connection was accepted, ms since the epoch: before the
    // CONNECT and the TLS handshake, whose time varies with the load.
    qint64 connected = 0;

    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
};

// The answer channel of one request. A host answers at once or later, in
// one piece or streamed, or fails the exchange; the connection reads its
// next request once the answer is complete. Deleted with its connection.
class TestReply : public QObject
{
    Q_OBJECT
public:
    // A whole answer (Content-Length set from body).
    void Send(int status, const QByteArray &body = QByteArray(),
              const QMap<QByteArray, QByteArray> &headers = {});
    // The same after delay milliseconds.
    void SendAfter(int delay, int status, const QByteArray &body = QByteArray(),
                   const QMap<QByteArray, QByteArray> &headers = {});
    // Streaming: the head with a Content-Length of length (-1: none, the
    // body then ends with the connection), then bytes, then Finish.
    void Begin(int status, qint64 length, const QMap<QByteArray, QByteArray> &headers = {});
    void Write(const QByteArray &bytes);
    void Finish();
    // Sends head as it is, then unit again and again as fast as the client
    // takes it: bytes in all after the head (then the answer is complete),
    // or without end when bytes is negative; a head without a
    // Content-Length closes the line at the end. Nothing of it is held here
    // beyond a few units: for a header that never ends, or a body larger
    // than any client should keep.
    void Flood(const QByteArray &head, const QByteArray &unit, qint64 bytes);
    // A status line, then header lines without end.
    void EndlessHeader();
    // Ends the connection at once, without (more of) an answer: the client
    // sees a network error.
    void Drop();

    bool done() const { return finished; }
    const TestRequest request;

private:
    friend class TestConnection;
    TestReply(TestConnection *connection, const TestRequest &request);
    QPointer<TestConnection> connection;
    bool finished = false;
    bool closeAfter = false;  // no Content-Length: the body ends with the connection
};

// Serves requests of one host name. Handle may answer through reply at
// once or keep it to answer later.
class TestHost
{
public:
    virtual ~TestHost() = default;
    virtual void Handle(TestReply *reply) = 0;
};

// The front of the test servers, all on 127.0.0.1: an HTTP proxy (plain
// requests with absolute addresses, and CONNECT, after which it does the
// TLS itself with a certificate of its own authority) and, optionally, a
// port that speaks HTTPS directly. Requests go to the host registered for
// their host name (or the fallback) and are logged. The product keeps its
// real host names: tests set this server as the application proxy, so no
// name is ever looked up. GUI thread.
class TestServer : public QObject
{
    Q_OBJECT
public:
    // hosts: the names the certificate must cover (wildcards allowed);
    // caFolder as for TestCa.
    explicit TestServer(const QStringList &hosts, const QString &caFolder = QString(), QObject *parent = nullptr);
    ~TestServer() override;

    // Makes the certificates and listens; port 0 picks a free one.
    bool Listen(quint16 proxyPort = 0, QString *error = nullptr);
    // Also serves HTTPS directly on this port (0 picks a free one).
    bool ListenTls(quint16 port = 0, QString *error = nullptr);
    // Routes this process's requests through the proxy and trusts the
    // test authority, in this process only.
    void Install();
    // Back to no application proxy (trust stays).
    static void Uninstall();

    void Route(const QString &host, TestHost *handler);
    void SetFallback(TestHost *handler) { fallback = handler; }

    quint16 proxyPort() const;
    quint16 tlsPort() const;

    TestCa ca;
    QList<TestRequest> log;  // every request in arrival order
    int inFlight = 0;        // requests received and not yet answered
    int maxInFlight = 0;     // the most at the same time since the last Clear
    int connections = 0;     // connections accepted
    qint64 flooded = 0;      // bytes TestReply::Flood put on the line, in all
    void Clear();

    // Requests to one host (and path prefix) in the log.
    QList<TestRequest> Requests(const QString &host, const QString &pathPrefix = QString()) const;

signals:
    void Requested(const TestRequest &request);

private:
    friend class TestConnection;
    friend class TestReply;
    class Listener;
    void Dispatch(TestReply *reply);
    void Answered();

    Listener *proxy = nullptr;
    Listener *direct = nullptr;
    QHash<QString, TestHost *> hosts;
    TestHost *fallback = nullptr;
    QStringList names;
};
