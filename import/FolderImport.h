#pragma once

#include "import/ImportPlan.h"

#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>

// The job that turns a learner's folder into a course: scans it and packs
// its lessons on a thread of its own (CourseMaker), then adds the package
// to the library on the GUI thread (CourseImport::Add). Every Scan and
// Import is a run with its number; answers of an older run are dropped
// (an import of an older run still gets its package added or, when it was
// cancelled, removed, so the library and the storage folders agree).
// Lives on the GUI thread.
class FolderImport : public QObject
{
    Q_OBJECT
public:
    explicit FolderImport(QObject *parent = nullptr);
    ~FolderImport() override;            // cancels and waits
    // Scans folder on the worker thread; answers Scanned(run, plan).
    int Scan(const QString &folder);
    // Imports the plan (of the last Scan) into the library; Progress(run, ...) then Finished(run, ...).
    int Import(const ImportPlan &plan);
    void Cancel();                       // the running import stops; nothing half-made stays
    bool Busy() const;

signals:
    void Scanned(int run, const ImportPlan &plan);
    void Progress(int run, const ImportProgress &progress);
    void Finished(int run, const ImportOutcome &outcome);

private:
    using Flag = std::shared_ptr<std::atomic_bool>;
    void Start(int number);
    void Done(int number);
    void Added(int number, const Flag &cancel, ImportOutcome outcome, bool first);

    QThread thread;
    QObject *worker = nullptr;           // lives on thread; runs the queued work in order
    // GUI thread only; the worker gets each run's number and cancel flag by value.
    int run = 0;
    int pending = 0;                     // the run whose answer is awaited, 0 none
    Flag cancel;                         // of the current run
};
