#pragma once

#include <QObject>
#include <QSqlError>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QVector>

#include <functional>

// Every write of the player's state to the library (positions, records,
// settings, passed exams) goes through here, so that another program
// holding the file costs neither a frozen window nor a lost value.
//
// A write is a job under a key; a later job of the same key replaces the
// one still waiting (the latest value wins, a record stays one row). Jobs
// are committed together in one transaction that takes the write lock at
// once and waits no longer than the connection's busy time-out (a frame);
// a lock held elsewhere rolls the whole transaction back and a timer tries
// again. A job that fails for another reason is rolled back alone, logged,
// and kept for a later try. At quit one more try waits a bounded time and
// a log line names what could not be saved.
//
// GUI thread only (the default connection).
class WriteQueue : public QObject
{
    Q_OBJECT
public:
    // Runs its statements on the default connection; the error of the
    // first that failed, or no error.
    using Job = std::function<QSqlError()>;

    // The queue of the process; made on first use.
    static WriteQueue &Instance();

    // Queues job under key and, outside a Batch, tries to commit at once.
    // value: what a reader should see for key while the job waits (see
    // Value). stored: called once the job is committed.
    void Put(const QString &key, const Job &job, const QVariant &value = QVariant(),
             const std::function<void()> &stored = nullptr);
    // The value of the job still waiting under key; invalid when none waits.
    QVariant Value(const QString &key) const;
    bool Waiting(const QString &key) const;
    int Count() const { return int(jobs.size()); }

    // Tries to commit what waits; true when nothing is left.
    bool Commit();
    // The last try at quit: waits up to waitMs for a lock held elsewhere
    // and logs what could not be saved.
    bool Flush(int waitMs = kQuitWaitMs);
    // Forgets every waiting job (the library is closed or replaced).
    void Clear();

    // A lock held by another connection or process: worth a try soon.
    static bool Busy(const QSqlError &error);

    // Puts made while one lives are committed together when the outermost
    // one ends (a lesson's position and its record in one transaction).
    class Batch
    {
    public:
        Batch();
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;
    };

    static constexpr int kBusyMs = 15;         // the connection's busy time-out: under a frame of 60 Hz
    static constexpr int kRetryMs = 250;       // after a lock held elsewhere
    static constexpr int kRetryMaxMs = 4000;   // the longest pause between tries of a lock held on
    static constexpr int kFailedRetryMs = 30000;  // after a job failed for another reason
    static constexpr int kQuitWaitMs = 2000;   // the bounded wait of the try at quit

private:
    WriteQueue();

    struct Entry
    {
        QString key;
        Job job;
        QVariant value;
        std::function<void()> stored;
        bool logged = false;  // its failure was logged once already
    };
    // Answers whether the lock was held elsewhere.
    bool Attempt(bool *blocked);
    void Schedule(bool blocked);

    QVector<Entry> jobs;  // waiting, in the order of their first Put
    QTimer retry;         // single-shot
    int retryMs = kRetryMs;
    int batches = 0;      // Batch objects alive
    bool held = false;    // the last try found the lock held elsewhere
    bool committing = false;
};
