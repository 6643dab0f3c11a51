#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>

// What every harness shares: a Qt application made once (offscreen, so that
// widgets can be built), FFmpeg and Qt quiet, and the fuzzer's bytes as a
// QByteArray.
namespace FuzzSupport {

// Makes the application on first use; later calls do nothing.
void Start();
// Start, then the library database opened and prepared as start-up does,
// in a private data folder made for this process (removed at exit).
void StartWithDatabase();
// An empty folder of this process, standing for a course's storage folder.
QString Folder();
// A course's info and descriptor interpreted as opening it does: the
// pictures it names, the page built offscreen (every line's values read),
// searched, and the previous page freed.
void CoursePage(const QJsonObject &info, const QJsonArray &descriptor);

inline QByteArray Bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), int(size));
}

}  // namespace FuzzSupport
