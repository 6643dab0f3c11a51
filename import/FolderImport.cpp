/*
 * Hands scans and imports to one worker thread and brings their answers back to the object's own
 * thread as queued calls. Each run takes the next number and a new cancel flag, and the queued
 * work carries that number along, so an answer is emitted just when its number is still the
 * latest. The package of an import is settled before that test, whichever run is current.
 */
#include "FolderImport.h"

#include "base/CourseStore.h"
#include "import/CourseMaker.h"
#include "import/FolderScan.h"
#include "library/CourseImport.h"

#include <QDir>

FolderImport::FolderImport(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<ImportPlan>();
    qRegisterMetaType<ImportProgress>();
    qRegisterMetaType<ImportOutcome>();
    // No parent: Qt does not move an object that has one to another thread, so the thread's
    // finished signal has to delete it.
    worker = new QObject;
    worker->moveToThread(&thread);
    connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
    thread.setObjectName(QStringLiteral("FolderImport"));
    thread.start();
}

FolderImport::~FolderImport()
{
    // quit ends only the event loop, so wait lasts until the work in hand returns. The flag
    // shortens an import; a scan does not read it. The queued work uses this object, so the thread
    // must end before the members go.
    Cancel();
    thread.quit();
    thread.wait();
}

void FolderImport::Start(int number)
{
    // A new run ends the one before: its packing stops, its answer is dropped.
    if (cancel)
        cancel->store(true);
    // A new flag, not the old one reset: the older import still holds its own and must go on
    // reading true.
    cancel = std::make_shared<std::atomic_bool>(false);
    pending = number;
}

void FolderImport::Done(int number)
{
    if (number == pending)
        pending = 0;
}

int FolderImport::Scan(const QString &folder)
{
    const int number = ++run;
    Start(number);
    QMetaObject::invokeMethod(worker, [this, number, folder] {
        const ImportPlan plan = FolderScan::Scan(folder);
        QMetaObject::invokeMethod(this, [this, number, plan] {
            if (number != run)
                return;
            Done(number);
            emit Scanned(number, plan);
        }, Qt::QueuedConnection);
    }, Qt::QueuedConnection);
    return number;
}

int FolderImport::Import(const ImportPlan &plan)
{
    const int number = ++run;
    Start(number);
    const Flag flag = cancel;
    QMetaObject::invokeMethod(worker, [this, number, plan, flag] {
        bool first = false;
        const ImportOutcome outcome = CourseMaker::Make(plan, *flag, [this, number](const ImportProgress &progress) {
            QMetaObject::invokeMethod(this, [this, number, progress] {
                if (number == run)
                    emit Progress(number, progress);
            }, Qt::QueuedConnection);
        }, &first);
        QMetaObject::invokeMethod(this, [this, number, flag, outcome, first] {
            Added(number, flag, outcome, first);
        }, Qt::QueuedConnection);
    }, Qt::QueuedConnection);
    return number;
}

void FolderImport::Added(int number, const Flag &flag, ImportOutcome outcome, bool first)
{
    // The package is complete in its storage folder; only the library row
    // is left, and that is the GUI thread's (the default connection).
    const QString storage = CourseStore::ImportedFolder(outcome.cid);
    if (outcome.ok && flag->load() && first) {
        // Cancelled while the package was moved in: a first import leaves nothing.
        QDir(storage).removeRecursively();
        outcome.ok = false;
        outcome.cancelled = true;
        outcome.error = CourseMaker::tr("Make Cancelled.");
    } else if (outcome.ok) {
        const QString error = CourseImport::Add(storage);
        if (!error.isEmpty()) {
            // A failed update keeps its folder, which held the course before this run.
            if (first)
                QDir(storage).removeRecursively();
            outcome.ok = false;
            outcome.error = error;
        }
    }
    if (number != run)
        return;
    Done(number);
    emit Finished(number, outcome);
}

void FolderImport::Cancel()
{
    // pending stays set, so Busy holds until the run's answer arrives.
    if (cancel)
        cancel->store(true);
}

bool FolderImport::Busy() const
{
    return pending != 0;
}
