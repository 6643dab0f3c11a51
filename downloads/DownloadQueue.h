#pragma once

#include "base/CourseStore.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSqlQuery>
#include <QString>
#include <QTimer>

#include <functional>

struct CourseItem;
class SDownloader;

// The scheduled download queue (GUI thread): the rows of the "downloads"
// table, fetched one at a time, in list order, by the worker, and only
// inside the daily window [from:00, till:00) while the queue is not paused.
// The window never crosses midnight (till is at most 24). Nothing runs until
// the first Set.
//
// Playback hands files over with Pause: Pause(true, mid) stops the worker
// and, when the worker holds that very file, returns only after the worker
// has closed it; Pause(false, "") lets the queue go on.
//
// Every file the worker handles is one run with its own number; reports of
// an older run are dropped. The queue shows nothing itself: what a row or
// the page should show is told through the signals below.
class DownloadQueue : public QObject
{
    Q_OBJECT
public:
    // One file on the queue: its "downloads" row and how it fared.
    struct Entry
    {
        qint64 id = 0;  // the row's id in "downloads"; 0 for none
        QByteArray lid, cid, mid;
        int low = 0;       // 0 = normal file, else the low-complexity variant
        qint64 size = 0;   // bytes of the complete file
        QString name;      // the lesson's title
        int error = 0;     // 0 never failed, -1 stopped or short, > 0 failed: skipped until Reset
    };

    // Result code of a row whose course is no longer in the library (the
    // worker's own codes are SDownloader's).
    static constexpr int kCourseGone = 4;

    // Starts the worker; the list is empty until Load. build is sent to the
    // download servers with every request.
    explicit DownloadQueue(int build, QObject *parent = nullptr);
    ~DownloadQueue() override;

    // Appends the stored rows, in table order and none failed (each as
    // Appended, so wire the page first). Once, at start-up.
    void Load();

    // Puts the variant the settings choose of lesson on the queue: inserts
    // its "downloads" row, appends it and goes on. Answers the new row's
    // id, or 0 when the table refused it (that file is queued already),
    // the lesson belongs to no course or to a local one (nothing serves
    // its files), or another program holds the library (then it is added
    // again every few seconds until the lock is gone). Rows of a course that became local leave the queue when
    // Next meets them.
    qint64 Add(const CourseItem &lesson);
    // Removes a row from the table and the list (the user's request, or its
    // file is complete). The file on disk stays.
    void Delete(qint64 id);
    // Clears every error state and starts again.
    void Reset();
    // Sets the paused flag; mid names a file the caller needs released.
    void Pause(bool paused, const QByteArray &mid);
    // The daily window; from = -1 switches scheduled downloading Off. A
    // window outside 0 <= from < till <= 24 counts as Off too.
    void Set(int from, int till);
    // Recomputes the in-window flag against the clock and re-arms the timer.
    void Schedule();
    // Starts the next eligible row when the queue may run.
    void Next();
    // The worker's reports arrive here; those of an older run are dropped.
    // last marks the run's final report.
    void Report(int run, double progress, int code, int detail, bool last);

    // The rows in queue order.
    const QList<Entry> &Entries() const { return entries; }
    // The window as last set: its first hour (-1 = Off) and its end.
    int From() const { return from; }
    int Till() const { return till; }
    bool Paused() const { return paused; }
    bool InWindow() const { return inWindow; }
    // The worker handles a file.
    bool Busy() const;
    // The number of the run started last.
    int Run() const { return run; }
    // The single-shot timer that calls Schedule at the next window edge.
    const QTimer &Timer() const { return schedule; }

    // The wall clock the window is measured against; tests set their own.
    void SetClock(const std::function<QDateTime()> &now);
    // The worker's transfer time-out and back-off in ms; tests shorten them.
    void SetTransferTimeout(int ms);
    void SetBackoff(int ms);

signals:
    // A row joined the end of the list.
    void Appended(const DownloadQueue::Entry &entry);
    // A row left the list (it is shown no more).
    void Removed(qint64 id);
    // The worker took the row (true), or let it go with a result (false).
    void Active(qint64 id, bool active);
    // The row's file reached progress (0..1).
    void Progressed(qint64 id, double progress);
    // The row failed with code (detail: the file error behind 2 and 3).
    void Failed(qint64 id, int code, int detail);
    // Some row failed: the user may clear the errors.
    void Failures();
    // Every error state was cleared.
    void Cleared();
    // Scheduled downloading was switched Off (true) or given a window.
    void Switched(bool off);
    // The paused and in-window flags, after every Pause.
    void StateChanged(bool paused, bool inWindow);

private:
    void Append(const Entry &entry);
    Entry *Find(qint64 id);
    // The report of the current run, handled for its row.
    void Update(double progress, int code, int detail);
    // Marks a row failed without the worker (no course, refused path).
    void Fail(Entry &entry, int code, int detail);
    // The file of a row in its course's folder (Found); Refused with the
    // row failed; Local when the course was imported from a folder.
    enum class Place { Found, Refused, Local };
    Place Locate(Entry &entry, CourseStore::LessonFile *file);
    // Removes a row from the table and the list, and nothing else.
    void Drop(qint64 id);

    int from = 0;           // first hour of the window; -1 = Off
    int till = 0;           // hour the window ends, at most 24
    bool inWindow = false;  // set by Schedule
    bool paused = false;
    QTimer schedule;        // single-shot, very coarse; calls Schedule
    // The row of the run started last, as it was then: it stays the
    // current one (also once removed from the list) until the next run.
    Entry current;
    int run = 0;            // number of that run
    SDownloader *worker;
    QSqlQuery query;
    QList<Entry> entries;   // queue order
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
};
