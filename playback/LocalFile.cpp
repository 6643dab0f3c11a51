#include "LocalFile.h"

#include <QFile>
#include <QStorageInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Opens path with flags (never through a link) into file in mode; only a
// regular file is kept open.
QFileDevice::FileError OpenRegular(QFile &file, const QString &path, int flags, QIODevice::OpenMode mode)
{
    if (path.isEmpty())
        return QFileDevice::OpenError;
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_NOFOLLOW | O_CLOEXEC, 0644);
    struct stat status;
    if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        return QFileDevice::OpenError;
    }
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return file.error() != QFileDevice::NoError ? file.error() : QFileDevice::OpenError;
    }
    return QFileDevice::NoError;
}
} // namespace

QFileDevice::FileError LocalFile::Open(QFile &file, const QString &path, QIODevice::OpenMode mode)
{
    return OpenRegular(file, path, O_RDWR | O_CREAT, mode | QIODevice::ReadWrite);
}

QFileDevice::FileError LocalFile::OpenRead(QFile &file, const QString &path)
{
    return OpenRegular(file, path, O_RDONLY, QIODevice::ReadOnly);
}

LocalFile::Room LocalFile::Space(const QString &path, qint64 needed)
{
    const QStorageInfo storage(path);
    Room room;
    room.known = storage.isValid();
    // An unknown volume reports -1 bytes available: short by needed + 1.
    room.missing = qMax<qint64>(0, needed - storage.bytesAvailable());
    room.volume = storage.displayName();
    return room;
}
