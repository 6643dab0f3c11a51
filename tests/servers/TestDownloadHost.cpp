#include "TestDownloadHost.h"

#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <memory>

namespace {
constexpr int kTick = 20;       // ms between the chunks of a trickle
constexpr int kCutDelay = 300;  // ms from the last byte of a cut body to the dropped line
constexpr qint64 kChunk = 256 * 1024;  // bytes written per event-loop turn when not trickling
} // namespace

TestDownloadHost::TestDownloadHost(TestServer *server, const QString &contentHost, int servers)
    : QObject(server), contentHost(contentHost.toLower())
{
    for (int n = 0; n < servers; ++n)
        server->Route(QStringLiteral("dl%1.").arg(n) + this->contentHost, this);
}

void TestDownloadHost::Serve(const QString &prefix, const QString &folder)
{
    folders.insert(prefix, folder);
}

TestDownloadHost::Fault TestDownloadHost::Status(int status)
{
    Fault fault;
    fault.status = status;
    return fault;
}

TestDownloadHost::Fault TestDownloadHost::Stall()
{
    Fault fault;
    fault.stall = true;
    return fault;
}

TestDownloadHost::Fault TestDownloadHost::Cut(qint64 bytes)
{
    Fault fault;
    fault.cut = bytes;
    return fault;
}

TestDownloadHost::Fault TestDownloadHost::Trickle(int bytesPerSecond)
{
    Fault fault;
    fault.rate = bytesPerSecond;
    return fault;
}

TestDownloadHost::Fault TestDownloadHost::FromZero()
{
    Fault fault;
    fault.fromZero = true;
    return fault;
}

TestDownloadHost::Fault TestDownloadHost::Extra(qint64 bytes)
{
    Fault fault;
    fault.extra = bytes;
    return fault;
}

TestDownloadHost::Fault TestDownloadHost::EndlessHeader()
{
    Fault fault;
    fault.endlessHeader = true;
    return fault;
}

TestDownloadHost::Fault TestDownloadHost::Huge(int status, qint64 bytes)
{
    Fault fault;
    fault.status = status;
    fault.huge = bytes;
    return fault;
}

void TestDownloadHost::Script(int server, const QList<Fault> &faults)
{
    scripts[server] = faults;
}

void TestDownloadHost::SetStanding(int server, const Fault &fault)
{
    standing.insert(server, fault);
}

void TestDownloadHost::ClearFaults()
{
    scripts.clear();
    standing.clear();
    defaultFault = Fault();
}

int TestDownloadHost::Number(const QString &host)
{
    static const QRegularExpression pattern(QStringLiteral("^dl(\\d+)\\."));
    const QRegularExpressionMatch match = pattern.match(host);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

TestDownloadHost::Fault TestDownloadHost::Next(int server)
{
    QList<Fault> &script = scripts[server];
    if (!script.isEmpty())
        return script.takeFirst();
    return standing.value(server, defaultFault);
}

QString TestDownloadHost::Path(const QString &requestPath) const
{
    for (auto it = folders.cbegin(); it != folders.cend(); ++it) {
        if (!requestPath.startsWith(it.key()))
            continue;
        const QString name = requestPath.mid(it.key().size());
        // Only plain file names of the folder are served.
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String("..") ||
            name == QLatin1String("."))
            return QString();
        return QDir(it.value()).absoluteFilePath(name);
    }
    return QString();
}

void TestDownloadHost::Handle(TestReply *reply)
{
    const TestRequest &request = reply->request;
    const Fault fault = Next(Number(request.host));
    if (fault.stall)
        return;
    if (fault.drop) {
        reply->Drop();
        return;
    }
    if (fault.endlessHeader) {
        reply->EndlessHeader();
        return;
    }
    if (fault.huge >= 0) {
        const int status = fault.status ? fault.status : 200;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + " Status\r\nContent-Length: " +
                          QByteArray::number(fault.huge) + "\r\n";
        if (status >= 300 && status < 400)
            head += "Location: https://elsewhere." + contentHost.toLatin1() + "/\r\n";
        reply->Flood(head + "\r\n", QByteArray(64 * 1024, 'j'), fault.huge);
        return;
    }
    if (fault.status) {
        QMap<QByteArray, QByteArray> headers;
        if (fault.status >= 300 && fault.status < 400)
            headers.insert("Location", "https://elsewhere." + contentHost.toLatin1() + "/");
        reply->Send(fault.status, QByteArray(), headers);
        return;
    }
    if (request.method != QLatin1String("GET")) {
        reply->Send(405);
        return;
    }
    QFile file(Path(request.path));
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly)) {
        reply->Send(404);
        return;
    }
    bool ok = true;
    const qint64 offset = request.query.hasQueryItem(QStringLiteral("bytes"))
                              ? request.query.queryItemValue(QStringLiteral("bytes")).toLongLong(&ok)
                              : 0;
    if (!ok || offset < 0) {
        reply->Send(400);
        return;
    }
    if (offset > file.size()) {
        reply->Send(500);
        return;
    }
    file.seek(fault.fromZero ? 0 : offset);
    QByteArray body = file.readAll();
    if (fault.extra > 0)
        body += QByteArray(int(fault.extra), 'x');
    Body(reply, body, fault);
}

void TestDownloadHost::Body(TestReply *reply, const QByteArray &bytes, const Fault &fault)
{
    const qint64 limit = fault.cut >= 0 ? qMin<qint64>(fault.cut, bytes.size()) : bytes.size();
    reply->Begin(200, bytes.size(), {{"Content-Type", "application/octet-stream"}});
    // The body goes out a chunk per tick: at the trickle's rate, or at
    // once in chunks small enough that encrypting one never holds the
    // event loop (and with it every other connection) for long. The timer
    // belongs to the reply, so a client that goes away ends it.
    const int tick = fault.rate > 0 ? kTick : 0;
    const qint64 chunk = fault.rate > 0 ? qMax<qint64>(1, qint64(fault.rate) * kTick / 1000) : kChunk;
    auto *timer = new QTimer(reply);
    auto sent = std::make_shared<qint64>(0);
    QPointer<TestReply> target(reply);
    auto step = [this, target, timer, bytes, limit, sent, chunk] {
        if (!target || target->done()) {
            timer->stop();
            return;
        }
        const qint64 until = holdBack > 0 ? qMax<qint64>(0, limit - holdBack) : limit;
        if (*sent >= until)
            return;  // held back: the timer goes on until holdBack is cleared
        const qint64 count = qMin(chunk, until - *sent);
        target->Write(bytes.mid(int(*sent), int(count)));
        *sent += count;
        served += int(count);
        if (*sent < limit)
            return;
        timer->stop();
        if (limit < bytes.size())
            DropLater(target);
        else
            target->Finish();
    };
    connect(timer, &QTimer::timeout, reply, step);
    timer->start(tick);
}

void TestDownloadHost::DropLater(TestReply *reply)
{
    // Dropping at once would discard what is still in the socket's buffer:
    // the client is to receive the bytes sent so far, then lose the line.
    QTimer::singleShot(kCutDelay, reply, [reply] { reply->Drop(); });
}
