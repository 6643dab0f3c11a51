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
// pictures it names and every entry's values as the page's lines read
// them; with page, also the page built offscreen, searched, and the
// previous one freed. Widgets are slow under the sanitizers, so harnesses
// build the page for a sample of their inputs (Sampled).
void CoursePage(const QJsonObject &info, const QJsonArray &descriptor, bool page);
// The lesson container read as the decoder reads it: probed, opened
// through FFmpeg with the "orvi" input format over a reader of data, every
// packet read, then seeks of every mode, each followed by reading on.
void Orvi(const uint8_t *data, size_t size);
// An exam entry on the exam screen (one for the run, as in the window):
// shown, an attempt begun with the first option of every question built
// chosen while the list is scrolled for a few turns, and ended.
void ExamScreen(const QJsonObject &entry);
// A course page in a shown window as the learner meets it: built, bit 0
// of sampled marks its last video lesson, bit 1 opens its first segment,
// then scrolled to the end for a few event-loop turns and searched. Lines
// build as they come into view, so nothing waits for the whole course.
void CourseWindow(const QJsonObject &info, const QJsonArray &descriptor, uint sampled);
// True for one input in 512, fixed by its bytes so that findings reproduce.
bool Sampled(const QByteArray &bytes);

inline QByteArray Bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), int(size));
}

}  // namespace FuzzSupport
