#include "DownloadQueue.h"

#include "base/CourseItem.h"
#include "base/WriteQueue.h"
#include "downloads/SDownloader.h"

#include <QDate>
#include <QFileDevice>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QTime>
#include <QVariant>

namespace {
constexpr int kEdgeDelay = 1000;  // ms past a window edge, so the coarse timer never fires just before it
} // namespace

DownloadQueue::DownloadQueue(int build, QObject *parent) : QObject(parent)
{
    // Nothing runs until Set opens a window.
    const auto reports = [this](int number, double progress, int code, int detail, bool last) {
        Report(number, progress, code, detail, last);
    };
    worker = new SDownloader(this, reports, build);
    schedule.setSingleShot(true);
    schedule.setTimerType(Qt::VeryCoarseTimer);
    connect(&schedule, &QTimer::timeout, this, &DownloadQueue::Schedule);
}

void DownloadQueue::Load()
{
    // Rows loaded at start-up have never failed.
    query.exec(QStringLiteral("SELECT * FROM downloads"));
    while (query.next()) {
        Entry entry;
        entry.id = query.value(QStringLiteral("id")).toLongLong();
        entry.lid = query.value(QStringLiteral("lid")).toByteArray();
        entry.cid = query.value(QStringLiteral("cid")).toByteArray();
        entry.mid = query.value(QStringLiteral("mid")).toByteArray();
        entry.low = query.value(QStringLiteral("low")).toInt();
        entry.size = query.value(QStringLiteral("size")).toLongLong();
        entry.name = query.value(QStringLiteral("name")).toString();
        Append(entry);
    }
    query.finish();
}

DownloadQueue::~DownloadQueue()
{
    worker->Stop(false);
    delete worker;
}

bool DownloadQueue::Busy() const
{
    return worker->Busy();
}

void DownloadQueue::SetClock(const std::function<QDateTime()> &now)
{
    clock = now;
}

void DownloadQueue::SetTransferTimeout(int ms)
{
    worker->SetTransferTimeout(ms);
}

void DownloadQueue::SetBackoff(int ms)
{
    worker->SetBackoff(ms);
}

void DownloadQueue::Append(const Entry &entry)
{
    entries.append(entry);
    emit Appended(entry);
}

DownloadQueue::Entry *DownloadQueue::Find(qint64 id)
{
    for (Entry &entry : entries)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

qint64 DownloadQueue::Add(const CourseItem &lesson)
{
    // A local lesson's file is all in its storage folder; nothing serves it.
    if (lesson.lid.isEmpty() || lesson.local)
        return 0;
    const bool low = lesson.Low();
    query.prepare(QStringLiteral("INSERT INTO downloads (lid, cid, mid, low, size, name) VALUES (?, ?, ?, ?, ?, ?)"));
    query.addBindValue(lesson.lid);
    query.addBindValue(lesson.cid);
    query.addBindValue(lesson.id);
    query.addBindValue(low ? 1 : 0);
    query.addBindValue(lesson.sizes[low ? 1 : 0]);
    query.addBindValue(lesson.name);
    if (!query.exec()) {
        const QSqlError error = query.lastError();
        query.finish();
        if (WriteQueue::Busy(error)) {
            // Another program holds the library: the learner asked for the
            // file, so it is queued once the lock is gone.
            qWarning("downloads: the library is in use by another program; %s is queued once it is free",
                     qPrintable(lesson.name));
            QTimer::singleShot(WriteQueue::kRetryMaxMs, this, [this, lesson] { Add(lesson); });
        }
        return 0;  // the unique index refuses a file that is queued already
    }
    Entry entry;
    entry.id = query.lastInsertId().toLongLong();
    entry.lid = lesson.lid;
    entry.cid = lesson.cid;
    entry.mid = lesson.id;
    entry.low = low ? 1 : 0;
    entry.size = lesson.sizes[low ? 1 : 0];
    entry.name = lesson.name;
    query.finish();
    Append(entry);
    Next();
    return entry.id;
}

DownloadQueue::Place DownloadQueue::Locate(Entry &entry, CourseStore::LessonFile *file)
{
    // 3. The storage folder is the course's; a row whose course is gone
    // has none and waits for Reset (the course may be added again).
    query.prepare(QStringLiteral("SELECT path, info FROM courses WHERE lid=? AND cid=?"));
    query.addBindValue(entry.lid);
    query.addBindValue(entry.cid);
    if (!query.exec() || !query.next()) {
        query.finish();
        Fail(entry, kCourseGone, 0);
        return Place::Refused;
    }
    const QString folder = query.value(0).toString();
    const QJsonObject info = QJsonDocument::fromJson(query.value(1).toString().toUtf8()).object();
    query.finish();
    // A course imported from a folder (perhaps since the row was queued)
    // has no server to fetch from.
    if (CourseStore::Imported(info))
        return Place::Local;
    // 4.-5. Never through a link and never outside the folder; the address
    // keeps the server open for the worker.
    *file = CourseStore::Lesson(folder, entry.lid, entry.cid, entry.mid, entry.low != 0);
    if (file->path.isEmpty()) {
        Fail(entry, 2, QFileDevice::OpenError);
        return Place::Refused;
    }
    return Place::Found;
}

void DownloadQueue::Drop(qint64 id)
{
    // 1. A failed delete leaves the row in the table for the next start.
    query.prepare(QStringLiteral("DELETE FROM downloads WHERE id=?"));
    query.addBindValue(id);
    query.exec();
    query.finish();

    // 2.
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].id == id) {
            entries.removeAt(i);
            break;
        }
    emit Removed(id);
}

void DownloadQueue::Next()
{
    // 1.
    if (paused || !inWindow || worker->Busy() || entries.isEmpty())
        return;

    // 2. First row in list order that has not failed. Rows of local
    // courses leave the queue on the way.
    QList<qint64> local;
    for (int i = 0; i < entries.size(); ++i) {
        Entry &entry = entries[i];
        if (entry.error > 0)
            continue;
        CourseStore::LessonFile file;
        const Place place = Locate(entry, &file);
        if (place == Place::Local)
            local.append(entry.id);
        if (place != Place::Found)
            continue;
        // 6.
        current = entry;
        const int number = ++run;
        worker->Begin(number, file, entry.size);
        emit Active(entry.id, true);
        break;
    }
    for (const qint64 id : local)
        Drop(id);
}

void DownloadQueue::Fail(Entry &entry, int code, int detail)
{
    emit Active(entry.id, false);
    entry.error = code;
    emit Failed(entry.id, code, detail);
    emit Failures();
}

void DownloadQueue::Report(int number, double progress, int code, int detail, bool last)
{
    if (number != run || !current.id)
        return;  // a report of an older run, or of a row already let go
    const qint64 id = current.id;
    Update(progress, code, detail);
    // A row removed while its run was going is let go with the run's last
    // report.
    if (last && !Find(id) && current.id == id)
        current = Entry();
}

void DownloadQueue::Update(double progress, int code, int detail)
{
    const qint64 id = current.id;
    if (!id)
        return;
    // 1. A row removed meanwhile has no state left to change.
    if (progress < 1) {
        emit Progressed(id, progress);
        if (code != 0) {
            emit Active(id, false);
            if (Entry *entry = Find(id))
                entry->error = code;
            if (code > 0)
                emit Failed(id, code, detail);
        }
    }
    // 2.-3.
    if (progress >= 1)
        Delete(id);
    else if (code != 0)
        Next();
    // 4.
    if (code > 0 && progress < 1)
        emit Failures();
}

void DownloadQueue::Delete(qint64 id)
{
    // 1.-2.
    Drop(id);

    // 3. The worker's final report goes on with the queue and lets the
    // row go; any other row goes at once.
    if (id == current.id && worker->Busy()) {
        worker->Stop(false);
        return;
    }
    if (id == current.id)
        current = Entry();
    Next();
}

void DownloadQueue::Reset()
{
    for (Entry &entry : entries)
        entry.error = 0;
    emit Cleared();
    Next();
}

void DownloadQueue::Set(int from, int till)
{
    // A stored window the settings could not have made is Off.
    if (from < 0 || from > 23 || till <= from || till > 24)
        from = -1;
    // 1.
    emit Switched(from == -1);
    // 2.
    this->from = from;
    this->till = till;
    inWindow = false;
    schedule.stop();
    // 3.
    if (from != -1)
        Schedule();
    else
        worker->Stop(false);
}

void DownloadQueue::Schedule()
{
    if (from < 0)
        return;
    // 1.-3. Strictly after the start and strictly before the end.
    const QDateTime now = clock();
    const QDate today = now.date();
    const QDateTime start(today, QTime(from, 0));
    const QDateTime end = till >= 24 ? QDateTime(today.addDays(1), QTime(0, 0)) : QDateTime(today, QTime(till, 0));
    const qint64 toStart = now.msecsTo(start);
    const qint64 toEnd = now.msecsTo(end);
    inWindow = toStart < 0 && toEnd > 0;

    // 4. One second past the next edge.
    qint64 wait;
    if (inWindow)
        wait = toEnd;
    else if (toStart >= 0)
        wait = toStart;
    else
        wait = now.msecsTo(QDateTime(today.addDays(1), QTime(from, 0)));
    // A clock jump or a missing hour (daylight saving) must not make the
    // timer spin: at least the edge delay, at most a day and a second.
    wait = qBound<qint64>(0, wait, 24 * 3600 * 1000LL) + kEdgeDelay;
    schedule.start(int(wait));

    // 5.
    Pause(paused, QByteArray());
}

void DownloadQueue::Pause(bool paused, const QByteArray &mid)
{
    // 1.
    this->paused = paused;
    // 2.-3. Playback waits only when the worker holds its very file.
    if (paused || !inWindow)
        worker->Stop(current.id && current.mid == mid);
    else
        Next();
    // 4.
    emit StateChanged(paused, inWindow);
}
