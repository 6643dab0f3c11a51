#pragma once

#include "base/CourseItem.h"
#include "downloads/WDownload.h"
#include "widgets/WPane.h"

#include <QByteArray>
#include <QDateTime>
#include <QIcon>
#include <QList>
#include <QSqlQuery>
#include <QTimer>

#include <functional>

class BButton;
class QLabel;
class QVBoxLayout;
class SDownloader;
class WDownload;

// The download list page and, at the same time, the scheduled download
// queue behind it (GUI thread). The rows of the "downloads" table are
// fetched one at a time, in list order, by the worker, and only inside the
// daily window [from:00, till:00) while the queue is not paused. The window
// never crosses midnight (till is at most 24).
//
// Playback hands files over with Pause: Pause(true, mid) stops the worker
// and, when the worker holds that very file, returns only after the worker
// has closed it; Pause(false, "") lets the queue go on.
class SDownloads : public WPane
{
    Q_OBJECT
public:
    SDownloads();
    ~SDownloads() override;

    // Starts the next eligible row when the queue may run.
    void Next();
    // Removes a row from the table and the list (close button, or its file
    // is complete).
    void Delete(WDownload *row);
    // Clears every error state and starts again.
    void Reset();
    // Sets the paused flag; mid names a file the caller needs released.
    void Pause(bool paused, const QByteArray &mid);
    // The daily window; from = -1 switches scheduled downloading Off. A
    // window outside 0 <= from < till <= 24 counts as Off too.
    void Set(int from, int till);
    // Recomputes the in-window flag against clock() and re-arms the timer.
    void Schedule();
    // A worker report on the current row (see SDownloader's result codes).
    void Update(double progress, int code, int detail);

    // The worker's reports arrive here; those of an older run are dropped.
    // last marks the run's final report, after which its row, if it was
    // removed meanwhile, is destroyed.
    void Report(int run, double progress, int code, int detail, bool last);

    // A row was inserted into "downloads" (by the course page): the queue of
    // this process, if one is built, appends it and goes on.
    static void Added(qint64 id);
    // Appends the stored row id to the list; false when there is none.
    bool Add(qint64 id);
    // Inserts the "downloads" row of the lesson's file that the settings
    // choose and appends it; the new row's id, or 0 when the table refused
    // it (the file is queued already) or the lesson has no course.
    qint64 Add(const CourseItem &lesson);

    // Result code of a row whose course is no longer in the library.
    static constexpr int kCourseGone = WDownload::kCourseGone;

    // Set by whoever builds the queue: the help site with its language path
    // (as "domain") and the build number sent with every request.
    QString helpSite;
    void SetBuild(int build);
    // The content delivery host; download server n is "dl<n>." + this.
    QString contentHost = QStringLiteral(TP_CONTENT_HOST);
    // The wall clock the window is measured against; tests set their own.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

    int from = 0;            // first hour of the window; -1 = Off
    int till = 0;            // hour the window ends, at most 24
    bool inWindow = false;   // set by Schedule
    bool paused = false;
    QTimer schedule;         // single-shot, very coarse; calls Schedule
    WDownload *current = nullptr;  // the row of the run started last
    int run = 0;                   // number of that run
    SDownloader *worker;
    QSqlQuery query;
    QIcon icons[4];          // play, pause, play_on, pause_on
    QList<WDownload *> rows; // queue order

    BButton *refreshButton;
    BButton *pauseButton;
    BButton *helpButton;
    QLabel *offNotice;
    QLabel *emptyNotice;
    QVBoxLayout *rowsLayout;

private:
    void Append(WDownload *row);
    // Marks a row failed without the worker (no course, refused path).
    void Fail(WDownload *row, int code, int detail);
    // Where the row's file is to be written, or false with the row failed.
    bool LocalPath(WDownload *row, QString *path);
    void Icon();
};
