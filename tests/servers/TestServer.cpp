#include "TestServer.h"

#include <QNetworkProxy>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace {

constexpr int kMaxHead = 64 * 1024;  // bytes; a longer request head is refused

QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 411: return "Length Required";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

} // namespace

// One client connection: a proxy connection (plain requests, or CONNECT
// and then TLS) or a direct TLS connection. Requests are read one at a
// time; the next is read once the current answer is complete.
class TestConnection : public QObject
{
public:
    TestConnection(TestServer *server, qintptr descriptor, bool directTls)
        : QObject(server), server(server), connected(QDateTime::currentMSecsSinceEpoch())
    {
        socket = new QSslSocket(this);
        socket->setSocketDescriptor(descriptor);
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        socket->setLocalCertificate(server->ca.certificate);
        socket->setPrivateKey(server->ca.key);
        connect(socket, &QSslSocket::readyRead, this, &TestConnection::Read);
        connect(socket, &QSslSocket::disconnected, this, &TestConnection::Gone);
        connect(socket, QOverload<const QList<QSslError> &>::of(&QSslSocket::sslErrors), socket,
                [this](const QList<QSslError> &) { socket->ignoreSslErrors(); });
        if (directTls) {
            tls = true;
            socket->startServerEncryption();
        }
    }

    void WriteRaw(const QByteArray &bytes)
    {
        if (socket->state() == QAbstractSocket::ConnectedState)
            socket->write(bytes);
    }

    // Bytes written and not yet sent; -1 once the line is gone.
    qint64 Unsent() const
    {
        if (socket->state() != QAbstractSocket::ConnectedState)
            return -1;
        return socket->bytesToWrite() + socket->encryptedBytesToWrite();
    }

    // The current answer is complete: read the next request, or close.
    void Done(bool close)
    {
        current = nullptr;
        if (close) {
            socket->disconnectFromHost();
            return;
        }
        QTimer::singleShot(0, this, &TestConnection::Read);
    }

    void Abort()
    {
        current = nullptr;
        socket->abort();
        deleteLater();
    }

private:
    void Gone()
    {
        if (current && !current->finished) {
            current->finished = true;
            server->Answered();
        }
        deleteLater();
    }

    void Read()
    {
        if (current)
            return;  // one request at a time
        if (socket->state() != QAbstractSocket::ConnectedState)
            return;
        if (tls && !socket->isEncrypted())
            return;  // readyRead comes again after the handshake
        buffer += socket->readAll();
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            if (buffer.size() > kMaxHead)
                socket->abort();
            return;
        }
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        TestRequest request;
        request.method = QString::fromLatin1(first.value(0));
        const QByteArray target = first.value(1);
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        qint64 length = 0;
        if (request.headers.contains("content-length")) {
            bool ok = false;
            length = request.headers.value("content-length").toLongLong(&ok);
            if (!ok || length < 0) {
                socket->abort();
                return;
            }
        }
        if (buffer.size() < end + 4 + length)
            return;  // the body is not all here yet
        request.body = buffer.mid(end + 4, int(length));
        buffer.remove(0, int(end + 4 + length));

        if (request.method == QLatin1String("CONNECT") && !tls) {
            // The tunnel: the host comes from the target, the TLS is ours.
            connectHost = QString::fromLatin1(target.left(target.lastIndexOf(':'))).toLower();
            socket->write("HTTP/1.1 200 Connection established\r\n\r\n");
            tls = true;
            socket->startServerEncryption();
            return;
        }

        const QUrl url = target.startsWith('/') ? QUrl(QStringLiteral("http://x") + QString::fromLatin1(target))
                                                : QUrl(QString::fromLatin1(target));
        request.path = url.path(QUrl::FullyDecoded);
        request.query = QUrlQuery(url.query(QUrl::FullyEncoded));
        request.tls = tls;
        if (!target.startsWith('/'))
            request.host = url.host().toLower();
        else if (!connectHost.isEmpty())
            request.host = connectHost;
        else
            request.host = QString::fromLatin1(request.header("host")).section(QLatin1Char(':'), 0, 0).toLower();
        request.received = QDateTime::currentMSecsSinceEpoch();
        request.connected = connected;
        const bool close = request.header("connection").toLower() == "close" ||
                           request.header("proxy-connection").toLower() == "close";
        current = new TestReply(this, request);
        current->closeAfter = close;
        server->Dispatch(current);
    }

    TestServer *server;
    const qint64 connected;  // ms since the epoch
    QSslSocket *socket;
    QByteArray buffer;
    QString connectHost;  // the tunnel's host after CONNECT
    bool tls = false;
    QPointer<TestReply> current;
};

class TestServer::Listener : public QTcpServer
{
public:
    Listener(TestServer *server, bool directTls) : QTcpServer(server), server(server), directTls(directTls) {}

protected:
    void incomingConnection(qintptr descriptor) override
    {
        ++server->connections;
        new TestConnection(server, descriptor, directTls);
    }

private:
    TestServer *server;
    bool directTls;
};

TestReply::TestReply(TestConnection *connection, const TestRequest &request)
    : QObject(connection), request(request), connection(connection)
{
}

void TestReply::Send(int status, const QByteArray &body, const QMap<QByteArray, QByteArray> &headers)
{
    if (finished)
        return;
    Begin(status, body.size(), headers);
    Write(body);
    Finish();
}

void TestReply::SendAfter(int delay, int status, const QByteArray &body, const QMap<QByteArray, QByteArray> &headers)
{
    QTimer::singleShot(delay, this, [this, status, body, headers] { Send(status, body, headers); });
}

void TestReply::Begin(int status, qint64 length, const QMap<QByteArray, QByteArray> &headers)
{
    if (finished || !connection)
        return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) + "\r\n";
    QMap<QByteArray, QByteArray> all = headers;
    if (length >= 0)
        all.insert("Content-Length", QByteArray::number(length));
    else
        closeAfter = true;
    all.insert("Connection", closeAfter ? "close" : "keep-alive");
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        head += it.key() + ": " + it.value() + "\r\n";
    connection->WriteRaw(head + "\r\n");
}

void TestReply::Write(const QByteArray &bytes)
{
    if (!finished && connection)
        connection->WriteRaw(bytes);
}

void TestReply::Finish()
{
    if (finished)
        return;
    finished = true;
    if (TestServer *server = connection ? static_cast<TestServer *>(connection->parent()) : nullptr)
        server->Answered();
    if (connection)
        connection->Done(closeAfter);
}

void TestReply::Flood(const QByteArray &head, const QByteArray &unit, qint64 bytes)
{
    if (finished || !connection || unit.isEmpty())
        return;
    connection->WriteRaw(head);
    // A body of no declared length ends with the connection.
    if (!head.toLower().contains("\r\ncontent-length:"))
        closeAfter = true;
    // Topped up whenever the socket has sent most of what it holds, so that
    // the server's own memory stays small whatever the client does.
    constexpr qint64 kHeld = 1024 * 1024;
    auto *timer = new QTimer(this);
    auto sent = std::make_shared<qint64>(0);
    connect(timer, &QTimer::timeout, this, [this, timer, unit, bytes, sent] {
        const qint64 unsent = connection ? connection->Unsent() : -1;
        if (finished || unsent < 0) {
            timer->stop();
            return;
        }
        while (connection && connection->Unsent() < kHeld && (bytes < 0 || *sent < bytes)) {
            const QByteArray part = bytes < 0 ? unit : unit.left(int(qMin<qint64>(unit.size(), bytes - *sent)));
            connection->WriteRaw(part);
            *sent += part.size();
            static_cast<TestServer *>(connection->parent())->flooded += part.size();
        }
        if (bytes >= 0 && *sent >= bytes) {
            timer->stop();
            Finish();
        }
    });
    timer->start(1);
}

void TestReply::EndlessHeader()
{
    const QByteArray line = "X-Padding: " + QByteArray(1000, 'p') + "\r\n";
    Flood("HTTP/1.1 200 OK\r\n", line.repeated(64), -1);
}

void TestReply::Drop()
{
    if (finished)
        return;
    finished = true;
    if (connection) {
        static_cast<TestServer *>(connection->parent())->Answered();
        connection->Abort();
    }
}

TestServer::TestServer(const QStringList &hosts, const QString &caFolder, QObject *parent)
    : QObject(parent), ca(caFolder), names(hosts)
{
}

TestServer::~TestServer()
{
    // Connections go with this object; their replies with them.
    delete proxy;
    delete direct;
}

bool TestServer::Listen(quint16 proxyPort, QString *error)
{
    if (ca.certificate.isNull() && !ca.Make(names, error))
        return false;
    proxy = new Listener(this, false);
    if (!proxy->listen(QHostAddress::LocalHost, proxyPort)) {
        if (error)
            *error = proxy->errorString();
        return false;
    }
    return true;
}

bool TestServer::ListenTls(quint16 port, QString *error)
{
    if (ca.certificate.isNull() && !ca.Make(names, error))
        return false;
    direct = new Listener(this, true);
    if (!direct->listen(QHostAddress::LocalHost, port)) {
        if (error)
            *error = direct->errorString();
        return false;
    }
    return true;
}

void TestServer::Install()
{
    ca.Trust();
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxyPort()));
}

void TestServer::Uninstall()
{
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
}

quint16 TestServer::proxyPort() const
{
    return proxy ? proxy->serverPort() : 0;
}

quint16 TestServer::tlsPort() const
{
    return direct ? direct->serverPort() : 0;
}

void TestServer::Route(const QString &host, TestHost *handler)
{
    hosts.insert(host.toLower(), handler);
}

void TestServer::Clear()
{
    log.clear();
    maxInFlight = inFlight;
}

QList<TestRequest> TestServer::Requests(const QString &host, const QString &pathPrefix) const
{
    QList<TestRequest> found;
    for (const TestRequest &request : log)
        if (request.host == host.toLower() && request.path.startsWith(pathPrefix))
            found.append(request);
    return found;
}

void TestServer::Dispatch(TestReply *reply)
{
    log.append(reply->request);
    ++inFlight;
    maxInFlight = qMax(maxInFlight, inFlight);
    emit Requested(reply->request);
    TestHost *handler = hosts.value(reply->request.host, fallback);
    if (!handler) {
        reply->Send(502, "no test host for " + reply->request.host.toLatin1());
        return;
    }
    handler->Handle(reply);
}

void TestServer::Answered()
{
    inFlight = qMax(0, inFlight - 1);
}
