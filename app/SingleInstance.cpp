#include "SingleInstance.h"

#include "base/Build.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QLockFile>
#include <QSocketNotifier>

#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
constexpr quint32 kMagic = 0x54505331;  // "TPS1": a request of this player, version 1
constexpr char kTaken = 'K';            // the answer once a request was taken
constexpr int kConnectTime = 1000;      // ms a start waits for the running player to take its connection
constexpr int kLockTime = 3000;         // ms two starts at the same moment wait for each other
constexpr int kMaxPeers = 16;           // connections read at once; more wait in the listen queue
constexpr int kAcceptBurst = 64;        // connections taken per wake-up, so the window keeps answering

// A folder only this user can reach: a real folder (a link could be turned
// elsewhere), owned by this user, mode 0700.
bool Private(const QByteArray &folder)
{
    struct stat info = {};
    return ::lstat(folder.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & 0777) == 0700;
}
} // namespace

SingleInstance::SingleInstance(QObject *parent) : QObject(parent)
{
    pause.setSingleShot(true);
    pause.setInterval(kAcceptPause);
    connect(&pause, &QTimer::timeout, this, [this] {
        if (notifier)
            notifier->setEnabled(true);
    });
}

SingleInstance::~SingleInstance()
{
    Close();
}

QString SingleInstance::Folder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.startsWith('/') && Private(runtime))
        return QFile::decodeName(runtime);
    // Missing, relative, shared or someone else's: a folder of our own,
    // made private before anything goes in. One that exists already is
    // taken only when it passes the same checks.
    QString temp = QDir::tempPath();
    if (!QDir::isAbsolutePath(temp))
        temp = QStringLiteral("/tmp");
    const QByteArray own =
        QFile::encodeName(temp + QLatin1Char('/') + QString::fromLatin1(kAppName) + QLatin1Char('-') +
                          QString::number(::geteuid()));
    if (::mkdir(own.constData(), 0700) == 0)
        ::chmod(own.constData(), 0700);  // whatever the umask took away
    return Private(own) ? QFile::decodeName(own) : QString();
}

QString SingleInstance::Name()
{
    const QString folder = Folder();
    if (folder.isEmpty())
        return QString();
    const QString name = folder + QLatin1Char('/') + QString::fromLatin1(kAppName) + QStringLiteral(".socket");
    // A longer path would be cut short by the socket address.
    if (QFile::encodeName(name).size() >= int(sizeof(sockaddr_un::sun_path)))
        return QString();
    return name;
}

SingleInstance::Result SingleInstance::Claim(const QString &folder)
{
    const QString name = Name();
    if (name.isEmpty())
        return Alone;
    // Two starts at the same moment: the second waits until the first
    // listens, then hands to it.
    QLockFile lock(name + QStringLiteral(".lock"));
    lock.tryLock(kLockTime);
    const Result handed = Hand(name, folder);
    if (handed != Serving)
        return handed;
    path = name;
    Listen();  // failing that, this player runs on its own
    return Serving;
}

SingleInstance::Result SingleInstance::Hand(const QString &name, const QString &folder)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(kConnectTime)) {
        // No socket, or one nobody listens on (left by a player that
        // ended without closing it): this start serves. A socket that is
        // there but slow to take the connection is a busy player: a
        // second one on the same library would be worse than none.
        const QLocalSocket::LocalSocketError error = socket.error();
        return error == QLocalSocket::ServerNotFoundError || error == QLocalSocket::ConnectionRefusedError
                   ? Serving
                   : Unanswered;
    }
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

bool SingleInstance::Listen()
{
    // The listening socket is this class's own rather than QLocalServer's:
    // that one closes for good, and deletes its file, at the first failed
    // accept (a process out of descriptors), after which the next start
    // would open a second player on the same library.
    Close();
    const QByteArray file = QFile::encodeName(path);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, file.constData(), sizeof address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    ::unlink(file.constData());  // a stale socket: nobody answered on it
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
        ::chmod(file.constData(), 0600) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        ::close(fd);
        return false;
    }
    listener = fd;
    notifier = new QSocketNotifier(listener, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &SingleInstance::Accept);
    return true;
}

void SingleInstance::Close()
{
    pause.stop();
    if (notifier) {
        // Close may run inside the notifier's own signal.
        notifier->setEnabled(false);
        notifier->deleteLater();
        notifier = nullptr;
    }
    if (listener < 0)
        return;
    ::close(listener);
    listener = -1;
    ::unlink(QFile::encodeName(path).constData());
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
    for (int taken = 0; taken < kAcceptBurst; ++taken) {
        // Peers beyond the few being read wait in the listen queue, so a
        // flood of connections cannot use up the player's descriptors.
        if (findChildren<QLocalSocket *>(QString(), Qt::FindDirectChildrenOnly).size() >= kMaxPeers) {
            notifier->setEnabled(false);
            return;
        }
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            switch (errno) {
            case EAGAIN:
            case EINTR:
            case ECONNABORTED:
            case EPROTO:
                return;  // nothing waits, or the peer left before it was taken
            case EMFILE:
            case ENFILE:
            case ENOBUFS:
            case ENOMEM:
                // Out of descriptors or memory: the connection stays queued
                // and is taken once some are free again.
                notifier->setEnabled(false);
                pause.start();
                return;
            default:
                // The listening socket itself failed: it is made anew.
                Listen();
                return;
            }
        }
        auto *socket = new QLocalSocket(this);
        if (!socket->setSocketDescriptor(fd)) {
            ::close(fd);
            delete socket;
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
        // A peer that never finishes its request is let go.
        QTimer::singleShot(kAnswerTime, socket, [socket] { Drop(socket); });
        // A place among the peers being read comes free.
        connect(socket, &QObject::destroyed, this, [this] {
            if (notifier && !pause.isActive())
                notifier->setEnabled(true);
        });
        Read(socket);
    }
}

void SingleInstance::Read(QLocalSocket *socket)
{
    if (socket->bytesAvailable() > kMaxRequest) {
        Drop(socket);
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
            Drop(socket);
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
        Drop(socket);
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

void SingleInstance::Drop(QLocalSocket *socket)
{
    socket->abort();
    socket->deleteLater();
}
