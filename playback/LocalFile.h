#pragma once

#include <QFileDevice>
#include <QString>

class QFile;

// The safety rules of a lesson file that is about to be filled from the
// network, shared by the decoder (and its fetcher) and the download queue's
// worker: how it is opened, and whether its volume has room for the rest;
// and how a lesson file that is never filled is opened for reading.
class LocalFile
{
public:
    // Opens path for reading and writing into file, creating it (mode 0644)
    // when absent: never through a symbolic link (someone could plant one
    // in the course folder between a look at the path and this open), and
    // only a regular file. Answers QFileDevice::NoError, or why it failed:
    // OpenError when the path is refused, else the file's own error. On
    // failure nothing stays open.
    static QFileDevice::FileError Open(QFile &file, const QString &path, QIODevice::OpenMode mode);
    // Opens an existing path for reading only, by the same rules (no link,
    // a regular file); never creates it.
    static QFileDevice::FileError OpenRead(QFile &file, const QString &path);

    // Room on the volume holding path for needed more bytes.
    struct Room
    {
        bool known = false;  // the volume told its free space
        qint64 missing = 0;  // bytes short (0 when they fit); when unknown, needed + 1
        QString volume;      // the volume's display name
    };
    static Room Space(const QString &path, qint64 needed);
};
