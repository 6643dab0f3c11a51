#include "WriteQueue.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>

namespace {

// SQLite's primary result codes of a lock held by another connection
// (extended codes carry them in their low byte).
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;

bool Exec(QSqlQuery &query, const char *statement)
{
    return query.exec(QString::fromLatin1(statement));
}

} // namespace

WriteQueue &WriteQueue::Instance()
{
    static WriteQueue *const queue = new WriteQueue();  // lives for the whole process, like CONFS
    return *queue;
}

WriteQueue::WriteQueue()
{
    retry.setSingleShot(true);
    connect(&retry, &QTimer::timeout, this, &WriteQueue::Commit);
    // The event loop has ended: the last values of the run (the volume,
    // the lesson's position) get their bounded last try.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { Flush(); });
}

bool WriteQueue::Busy(const QSqlError &error)
{
    bool number = false;
    const int code = error.nativeErrorCode().toInt(&number) & 0xff;
    return number && (code == kSqliteBusy || code == kSqliteLocked);
}

void WriteQueue::Put(const QString &key, const Job &job, const QVariant &value, const std::function<void()> &stored)
{
    Entry *entry = nullptr;
    for (Entry &waiting : jobs)
        if (waiting.key == key)
            entry = &waiting;
    if (!entry) {
        jobs.append(Entry());
        entry = &jobs.last();
        entry->key = key;
    }
    entry->job = job;
    entry->value = value;
    entry->stored = stored;
    // While a lock held elsewhere keeps the timer going, a try now would
    // only cost the GUI thread another wait: the timer's try takes it along.
    if (batches > 0 || (held && retry.isActive()))
        return;
    if (committing)
        retry.start(0);  // a job queued from inside a commit goes right after it
    else
        Commit();
}

QVariant WriteQueue::Value(const QString &key) const
{
    for (const Entry &entry : jobs)
        if (entry.key == key)
            return entry.value;
    return QVariant();
}

bool WriteQueue::Waiting(const QString &key) const
{
    for (const Entry &entry : jobs)
        if (entry.key == key)
            return true;
    return false;
}

bool WriteQueue::Commit()
{
    if (committing)
        return false;
    bool blocked = false;
    const bool done = Attempt(&blocked);
    Schedule(blocked);
    return done;
}

bool WriteQueue::Attempt(bool *blocked)
{
    *blocked = false;
    if (jobs.isEmpty())
        return true;
    QSqlDatabase db = QSqlDatabase::database(QSqlDatabase::defaultConnection, false);
    if (!db.isOpen())
        return false;
    committing = true;
    QSqlQuery control(db);
    // The write lock is taken at the start: a lock held elsewhere shows
    // here, before any statement ran, and a commit never has to wait for
    // another writer.
    if (!Exec(control, "BEGIN IMMEDIATE")) {
        *blocked = Busy(control.lastError());
        if (!*blocked)
            qWarning("library: a save could not start (%s); %d change(s) kept for a later try",
                     qPrintable(control.lastError().text()), int(jobs.size()));
        committing = false;
        return false;
    }
    QVector<int> ran;  // jobs whose statements took, by index
    for (int i = 0; i < jobs.size() && !*blocked; ++i) {
        Exec(control, "SAVEPOINT job");
        const QSqlError error = jobs[i].job();
        if (error.type() == QSqlError::NoError) {
            Exec(control, "RELEASE job");
            ran << i;
            continue;
        }
        // Only this job's statements go; the others still commit.
        Exec(control, "ROLLBACK TO job");
        Exec(control, "RELEASE job");
        *blocked = Busy(error);
        if (!*blocked && !jobs[i].logged) {
            jobs[i].logged = true;
            qWarning("library: %s not saved (%s); kept for a later try", qPrintable(jobs[i].key),
                     qPrintable(error.text()));
        }
    }
    if (*blocked || ran.isEmpty()) {
        Exec(control, "ROLLBACK");
        committing = false;
        return false;
    }
    if (!Exec(control, "COMMIT")) {
        // A failed commit leaves the transaction open (readers kept the
        // file in rollback-journal mode): it must end here, or every later
        // write would join it and be lost with it when the program ends.
        const QSqlError error = control.lastError();
        Exec(control, "ROLLBACK");
        *blocked = Busy(error);
        if (!*blocked)
            qWarning("library: a save could not be committed (%s); %d change(s) kept for a later try",
                     qPrintable(error.text()), int(jobs.size()));
        committing = false;
        return false;
    }
    QVector<std::function<void()>> stored;
    for (int k = ran.size() - 1; k >= 0; --k) {
        if (jobs[ran[k]].stored)
            stored.prepend(jobs[ran[k]].stored);
        jobs.remove(ran[k]);
    }
    committing = false;
    for (const auto &call : stored)
        call();
    return jobs.isEmpty();
}

void WriteQueue::Schedule(bool blocked)
{
    held = blocked && !jobs.isEmpty();
    if (jobs.isEmpty()) {
        retry.stop();
        retryMs = kRetryMs;
        return;
    }
    if (!blocked) {
        retry.start(kFailedRetryMs);
        return;
    }
    // A lock held on: each try costs the GUI thread up to kBusyMs, so the
    // tries thin out the longer it lasts.
    retry.start(retryMs);
    retryMs = qMin(retryMs * 2, kRetryMaxMs);
}

bool WriteQueue::Flush(int waitMs)
{
    if (jobs.isEmpty())
        return true;
    QSqlDatabase db = QSqlDatabase::database(QSqlDatabase::defaultConnection, false);
    bool blocked = false;
    bool done = false;
    if (db.isOpen()) {
        QSqlQuery pragma(db);
        pragma.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(waitMs));
        done = Attempt(&blocked);
        pragma.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(kBusyMs));
    }
    if (!done) {
        QStringList keys;
        for (const Entry &entry : jobs)
            keys << entry.key;
        qWarning("library: %s when quitting; not saved: %s",
                 blocked ? "still in use by another program" : "the changes could not be written",
                 qPrintable(keys.join(QStringLiteral(", "))));
    }
    Schedule(blocked);
    return done;
}

void WriteQueue::Clear()
{
    jobs.clear();
    retry.stop();
    retryMs = kRetryMs;
    held = false;
}

WriteQueue::Batch::Batch()
{
    ++Instance().batches;
}

WriteQueue::Batch::~Batch()
{
    WriteQueue &queue = Instance();
    if (--queue.batches == 0 && !queue.jobs.isEmpty() && !(queue.held && queue.retry.isActive()))
        queue.Commit();
}
