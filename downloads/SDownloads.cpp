#include "SDownloads.h"

#include "downloads/SDownloader.h"
#include "downloads/WDownload.h"
#include "widgets/BButton.h"
#include "base/CourseStore.h"

#include <QDesktopServices>
#include <QFileDevice>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSqlError>
#include <QUrl>
#include <QVBoxLayout>
#include <QVariant>

namespace {
constexpr int kEdgeDelay = 1000;  // ms past a window edge, so the coarse timer never fires just before it
SDownloads *instance = nullptr;   // the queue that Added reaches; GUI thread

QLabel *Notice(const QString &text, QWidget *parent)
{
    auto *notice = new QLabel(text, parent);
    notice->setWordWrap(true);
    notice->setAlignment(Qt::AlignCenter);
    notice->setStyleSheet(QStringLiteral("background: #402; border-top: 1px solid #102;"));
    // After the style sheet is applied: polishing gives a label with a
    // styled box the margins of its border, in place of ours.
    notice->ensurePolished();
    notice->setContentsMargins(15, 15, 15, 15);
    return notice;
}
} // namespace

SDownloads::SDownloads()
{
    // 1.
    icons[0] = QIcon(QStringLiteral(":/img/play.svg"));
    icons[1] = QIcon(QStringLiteral(":/img/pause.svg"));
    icons[2] = QIcon(QStringLiteral(":/img/play_on.svg"));
    icons[3] = QIcon(QStringLiteral(":/img/pause_on.svg"));

    // 2. Header buttons in the order refresh, pause, help.
    title->setText(tr("Download List"));
    refreshButton = new BButton(QStringLiteral("refresh"), tr("Reset Errors"), 18, 30);
    refreshButton->hide();
    pauseButton = new BButton(QStringLiteral("pause"), tr("Pause/Download"), 18, 30);
    helpButton = new BButton(QStringLiteral("help"), tr("Downloads Help"), 18, 30);
    rowLayout->addWidget(refreshButton);
    rowLayout->addWidget(pauseButton);
    rowLayout->addWidget(helpButton);
    connect(refreshButton, &QPushButton::clicked, this, &SDownloads::Reset);
    connect(pauseButton, &QPushButton::clicked, this, [this] { Pause(!paused, QByteArray()); });
    connect(helpButton, &QPushButton::clicked, this, [this] {
        QDesktopServices::openUrl(QUrl(QStringLiteral("https://") + helpSite + QStringLiteral("/player/help/downloads")));
    });

    // 3. Below the header, the Off notice above the empty notice.
    emptyNotice = Notice(tr("Downloads Empty."), this);
    offNotice = Notice(tr("Downloads Off."), this);
    const int below = layout->indexOf(scroll);
    layout->insertWidget(below, emptyNotice);
    layout->insertWidget(below, offNotice);

    // 4.
    auto *list = new QVBoxLayout(content);
    list->setContentsMargins(15, 15, 15, 15);
    list->setSpacing(0);
    auto *holder = new QWidget(content);
    rowsLayout = new QVBoxLayout(holder);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(15);
    list->addWidget(holder);
    list->addStretch(1);

    // 5.-6. Rows loaded at start-up have never failed.
    query.exec(QStringLiteral("SELECT * FROM downloads"));
    while (query.next())
        Append(new WDownload(query.value(QStringLiteral("id")).toInt(), query.value(QStringLiteral("lid")).toByteArray(),
                             query.value(QStringLiteral("cid")).toByteArray(),
                             query.value(QStringLiteral("mid")).toByteArray(), query.value(QStringLiteral("low")).toInt(),
                             query.value(QStringLiteral("size")).toLongLong(),
                             query.value(QStringLiteral("name")).toString()));
    query.finish();

    // 7. Nothing runs until Set opens a window.
    worker = new SDownloader(this, [this](int run, double progress, int code, int detail, bool last) {
        Report(run, progress, code, detail, last);
    });
    schedule.setSingleShot(true);
    schedule.setTimerType(Qt::VeryCoarseTimer);
    connect(&schedule, &QTimer::timeout, this, &SDownloads::Schedule);
    instance = this;
}

SDownloads::~SDownloads()
{
    if (instance == this)
        instance = nullptr;
    worker->Stop(false);
    delete worker;
}

void SDownloads::SetBuild(int build)
{
    worker->build = build;
}

void SDownloads::Append(WDownload *row)
{
    rows.append(row);
    connect(row, &WDownload::DeleteRequested, this, &SDownloads::Delete);
    rowsLayout->addWidget(row);
    emptyNotice->hide();
}

void SDownloads::Added(qint64 id)
{
    if (instance && instance->Add(id))
        instance->Next();
}

qint64 SDownloads::Add(const CourseItem &lesson)
{
    if (lesson.lid.isEmpty())
        return 0;
    const bool low = lesson.Low();
    QSqlQuery insert;
    insert.prepare(QStringLiteral("INSERT INTO downloads (lid, cid, mid, low, size, name) VALUES (?, ?, ?, ?, ?, ?)"));
    insert.addBindValue(lesson.lid);
    insert.addBindValue(lesson.cid);
    insert.addBindValue(lesson.id);
    insert.addBindValue(low ? 1 : 0);
    insert.addBindValue(lesson.sizes[low ? 1 : 0]);
    insert.addBindValue(lesson.name);
    if (!insert.exec())
        return 0;  // the unique index refuses a file that is queued already
    const qint64 row = insert.lastInsertId().toLongLong();
    if (Add(row))
        Next();
    return row;
}

bool SDownloads::Add(qint64 id)
{
    query.prepare(QStringLiteral("SELECT id, lid, cid, mid, low, size, name FROM downloads WHERE id=?"));
    query.addBindValue(id);
    if (!query.exec() || !query.next())
        return false;
    for (WDownload *row : qAsConst(rows))
        if (row->id == query.value(0).toInt())
            return false;
    Append(new WDownload(query.value(0).toInt(), query.value(1).toByteArray(), query.value(2).toByteArray(),
                         query.value(3).toByteArray(), query.value(4).toInt(), query.value(5).toLongLong(),
                         query.value(6).toString()));
    query.finish();
    return true;
}

bool SDownloads::LocalPath(WDownload *row, QString *path)
{
    // 3. The storage folder is the course's; a row whose course is gone
    // has none and waits for Reset (the course may be added again).
    query.prepare(QStringLiteral("SELECT path FROM courses WHERE lid=? AND cid=?"));
    query.addBindValue(row->lid);
    query.addBindValue(row->cid);
    if (!query.exec() || !query.next()) {
        query.finish();
        Fail(row, kCourseGone, 0);
        return false;
    }
    const QString folder = query.value(0).toString();
    query.finish();
    // 4. Never through a link and never outside the folder.
    *path = CourseStore::LessonPath(folder, row->mid, row->low != 0);
    if (path->isEmpty()) {
        Fail(row, 2, QFileDevice::OpenError);
        return false;
    }
    return true;
}

void SDownloads::Next()
{
    // 1.
    if (paused || !inWindow || worker->busy || rows.isEmpty())
        return;

    // 2. First row in list order that has not failed.
    for (WDownload *row : qAsConst(rows)) {
        if (row->error > 0)
            continue;
        QString path;
        if (!LocalPath(row, &path))
            continue;

        // 5. Scheme and server stay open for the worker.
        const QString url = QStringLiteral("http%1://dl%2.") + contentHost + QLatin1Char('/') +
                            CourseStore::Hex(row->lid) + QLatin1Char('/') + CourseStore::Hex(row->cid) +
                            QLatin1Char('/') + CourseStore::MediaName(row->mid, row->low != 0);

        // A row removed while its run was going is released once no
        // report of that run can reach it any more: a new run starts now.
        if (current && current != row && !rows.contains(current))
            current->deleteLater();
        current = row;
        const int number = ++run;

        // 6.
        worker->issued = number;
        worker->busy = true;
        worker->running = true;
        SDownloader *target = worker;
        const qint64 size = row->size;
        QMetaObject::invokeMethod(
            target, [target, number, url, path, size] { target->Start(number, url, path, size); },
            Qt::QueuedConnection);
        row->Pause(false);
        return;
    }
}

void SDownloads::Fail(WDownload *row, int code, int detail)
{
    row->Pause(true);
    row->error = code;
    row->Mark(code, detail);
    refreshButton->show();
}

void SDownloads::Report(int number, double progress, int code, int detail, bool last)
{
    if (number != run || !current)
        return;  // a report of an older run, or of a row already released
    WDownload *row = current;
    Update(progress, code, detail);
    if (last && !rows.contains(row)) {
        if (current == row)
            current = nullptr;
        row->deleteLater();
    }
}

void SDownloads::Update(double progress, int code, int detail)
{
    WDownload *row = current;
    if (!row)
        return;
    // 1.
    if (progress < 1) {
        row->Progress(progress);
        if (code != 0) {
            row->Pause(true);
            row->error = code;
            if (code > 0)
                row->Mark(code, detail);
        }
    }
    // 2.-3.
    if (progress >= 1)
        Delete(row);
    else if (code != 0)
        Next();
    // 4.
    if (code > 0 && progress < 1)
        refreshButton->show();
}

void SDownloads::Delete(WDownload *row)
{
    // 1. A failed delete leaves the row in the table for the next start.
    query.prepare(QStringLiteral("DELETE FROM downloads WHERE id=?"));
    query.addBindValue(row->id);
    query.exec();
    query.finish();

    // 2.
    row->hide();
    rows.removeOne(row);
    if (rows.isEmpty())
        emptyNotice->show();

    // 3. The worker's final report goes on with the queue and releases
    // the row; any other row goes at once.
    if (row == current && worker->busy) {
        worker->Stop(false);
        return;
    }
    if (row == current)
        current = nullptr;
    row->deleteLater();
    Next();
}

void SDownloads::Reset()
{
    for (WDownload *row : qAsConst(rows)) {
        row->error = 0;
        row->Unmark();
    }
    refreshButton->hide();
    Next();
}

void SDownloads::Set(int from, int till)
{
    // A stored window the settings could not have made is Off.
    if (from < 0 || from > 23 || till <= from || till > 24)
        from = -1;
    // 1.
    offNotice->setVisible(from == -1);
    pauseButton->setVisible(from != -1);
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

void SDownloads::Schedule()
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

void SDownloads::Pause(bool paused, const QByteArray &mid)
{
    // 1.
    this->paused = paused;
    // 2.-3. Playback waits only when the worker holds its very file.
    if (paused || !inWindow)
        worker->Stop(current && current->mid == mid);
    else
        Next();
    // 4.
    Icon();
}

void SDownloads::Icon()
{
    pauseButton->setIcon(icons[(paused ? 0 : 1) + (inWindow ? 2 : 0)]);
}
