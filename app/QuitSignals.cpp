#include "QuitSignals.h"

#include "base/Configs.h"
#include "base/MetaKeys.h"
#include "base/Metas.h"

#include <QMutexLocker>
#include <QSqlDatabase>
#include <QVariant>

#include <chrono>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int pipeEnds[2] = {-1, -1};  // [0] read by the watching thread, [1] written by the handler
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr char kEnd = 0;  // the owner's byte: watching ends
const QString kConnection = QStringLiteral("quit");  // the forced end's own connection to the library

// The next byte, waiting at most timeout ms (-1: without limit); -1 when
// none came.
int Next(int timeout)
{
    pollfd wait = {pipeEnds[0], POLLIN, 0};
    for (;;) {
        const int ready = ::poll(&wait, 1, timeout);
        if (ready < 0 && errno == EINTR)
            continue;  // the signal itself may land on this thread; its byte is read next
        if (ready <= 0)
            return -1;
        char byte = 0;
        const ssize_t got = ::read(pipeEnds[0], &byte, 1);
        if (got == 1)
            return byte;
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        return -1;
    }
}
} // namespace

QuitSignals::QuitSignals(QObject *parent) : QObject(parent)
{
    if (pipeEnds[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, pipeEnds) != 0)
        return;
    for (int end : pipeEnds) {
        ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
        ::fcntl(end, F_SETFD, FD_CLOEXEC);
    }
    watcher = std::thread(&QuitSignals::Watch, this);
    struct sigaction action = {};
    action.sa_handler = &QuitSignals::Handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
}

QuitSignals::~QuitSignals()
{
    if (!watcher.joinable())
        return;
    for (int signal : kSignals)
        ::signal(signal, SIG_DFL);
    const char end = kEnd;
    while (::write(pipeEnds[1], &end, 1) < 0 && errno == EINTR) {
    }
    watcher.join();
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void QuitSignals::Handler(int signal)
{
    // Async-signal-safe: one write, errno kept for the interrupted code.
    const int saved = errno;
    const char byte = char(signal);
    const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    static_cast<void>(written);
    errno = saved;
}

void QuitSignals::Watch()
{
    const int signal = Next(-1);
    if (signal <= 0)
        return;
    // The GUI thread ends the program as its close button does, unless it
    // is busy past the time it is given.
    Post(signal);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kQuitTime);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        const int more = left > 0 ? Next(int(left)) : -1;
        if (more == kEnd)
            return;  // the program ended on its own
        if (more < 0)
            break;
        Post(more);
    }
    Store();
    ::_exit(128 + signal);
}

void QuitSignals::Post(int signal)
{
    // Emitted on the thread this object lives on, as it always was.
    QMetaObject::invokeMethod(this, [this, signal] { emit Quit(signal); }, Qt::QueuedConnection);
}

void QuitSignals::Store()
{
    Kept now;
    {
        QMutexLocker locked(&lock);
        now = kept;
    }
    if (now.library.isEmpty())
        return;
    {
        QSqlDatabase library = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
        library.setDatabaseName(now.library);
        library.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kStoreTime));
        if (library.open()) {
            // The GUI thread may hold the file in a transaction of its own:
            // then the time-out gives up, and the last periodic save stands.
            library.transaction();
            if (!now.lesson.isEmpty() && now.second > 0)
                Metas::Store(library, now.lesson, MetaKeys::kItem, now.second);
            const std::pair<const char *, int> settings[] = {{"prate", now.rate}, {"pgain", now.volume}};
            for (const auto &setting : settings) {
                if (setting.second >= 0)
                    Configs::Store(library, QString::fromLatin1(setting.first), QByteArray::number(setting.second));
            }
            library.commit();
            library.close();
        }
    }
    QSqlDatabase::removeDatabase(kConnection);
}

void QuitSignals::KeepLibrary(const QString &file)
{
    QMutexLocker locked(&lock);
    kept.library = file;
}

void QuitSignals::KeepLesson(const QByteArray &id)
{
    QMutexLocker locked(&lock);
    if (id != kept.lesson)
        kept.second = 0;
    kept.lesson = id;
}

void QuitSignals::KeepSecond(int second)
{
    QMutexLocker locked(&lock);
    kept.second = second;
}

void QuitSignals::KeepRate(int index)
{
    QMutexLocker locked(&lock);
    kept.rate = index;
}

void QuitSignals::KeepVolume(int value)
{
    QMutexLocker locked(&lock);
    kept.volume = value;
}
