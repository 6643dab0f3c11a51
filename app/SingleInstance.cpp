#include "SingleInstance.h"

#include "base/Build.h"

#include <QDataStream>
#include <QDir>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>

namespace {
constexpr quint32 kMagic = 0x54505331;  // "TPS1": a request of this player, version 1
constexpr char kTaken = 'K';            // the answer once a request was taken
constexpr int kConnectTime = 1000;      // ms; a socket that takes longer has no player behind it
constexpr int kLockTime = 3000;         // ms two starts at the same moment wait for each other
} // namespace

SingleInstance::SingleInstance(QObject *parent) : QObject(parent)
{
    // Only the user who started the player may hand it folders.
    server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server, &QLocalServer::newConnection, this, &SingleInstance::Accept);
}

QString SingleInstance::Name()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))
        .filePath(QString::fromLatin1(kAppName) + QStringLiteral(".socket"));
}

SingleInstance::Result SingleInstance::Claim(const QString &folder)
{
    const QString name = Name();
    // Two starts at the same moment: the second waits until the first
    // listens, then hands to it.
    QLockFile lock(name + QStringLiteral(".lock"));
    lock.tryLock(kLockTime);
    const Result handed = Hand(folder);
    if (handed != Serving)
        return handed;
    // Nobody answered: a socket file left by a player that ended without
    // closing it is stale.
    QLocalServer::removeServer(name);
    server.listen(name);  // failing that, this player runs on its own
    return Serving;
}

SingleInstance::Result SingleInstance::Hand(const QString &folder)
{
    QLocalSocket socket;
    socket.connectToServer(Name());
    if (!socket.waitForConnected(kConnectTime))
        return Serving;
    QByteArray request;
    QDataStream out(&request, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    out << kMagic << folder;
    socket.write(request);
    if (!socket.waitForBytesWritten(kAnswerTime))
        return Unanswered;
    // The running player answers once it holds the request, so the folder
    // is not lost if it ends at this moment.
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(kAnswerTime))
            return Unanswered;
    char answer = 0;
    socket.getChar(&answer);
    return answer == kTaken ? Handed : Unanswered;
}

void SingleInstance::Ready()
{
    ready = true;
    const QStringList waiting = pending;
    pending.clear();
    for (const QString &folder : waiting)
        emit Received(folder);
}

void SingleInstance::Accept()
{
    while (QLocalSocket *socket = server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
        // A peer that never finishes its request is let go.
        QTimer::singleShot(kAnswerTime, socket, [socket] { socket->abort(); });
        Read(socket);
    }
}

void SingleInstance::Read(QLocalSocket *socket)
{
    if (socket->bytesAvailable() > kMaxRequest) {
        socket->abort();
        return;
    }
    // The magic is checked as soon as it is there: a stranger's bytes read
    // as a string length could otherwise keep the socket waiting for the
    // rest of a request that never comes.
    if (socket->bytesAvailable() >= qint64(sizeof kMagic)) {
        QDataStream head(socket->peek(sizeof kMagic));
        quint32 magic = 0;
        head >> magic;
        if (magic != kMagic) {
            socket->abort();
            return;
        }
    }
    QDataStream in(socket);
    in.setVersion(QDataStream::Qt_5_15);
    in.startTransaction();
    quint32 magic = 0;
    QString folder;
    in >> magic >> folder;
    if (!in.commitTransaction())
        return;  // not all of it yet
    if (magic != kMagic) {
        socket->abort();
        return;
    }
    socket->putChar(kTaken);
    socket->flush();
    socket->disconnectFromServer();
    if (ready)
        emit Received(folder);
    else
        pending << folder;
}
