#pragma once

#include "import/FolderImport.h"
#include "widgets/WPane.h"

class QLabel;
class QProgressBar;
class QPushButton;

// The side-panel page of a folder import: what the folder holds while it is
// looked at, the question whether to import it, then the file being packed
// and the whole import as two bars with the time left, and a Cancel
// button; the files left out are named when it ends. It shows the job's state through its slots
// and asks through its signals; answers of an older run than the one it
// shows are dropped.
class SImport : public WPane
{
    Q_OBJECT
public:
    SImport();

    // A scan of folder started as run.
    void Scanning(int run, const QString &folder);
    // The scan of run ended: asks whether to import (or says why not).
    void Plan(int run, const ImportPlan &plan);
    // The import started as run.
    void Importing(int run);
    void Progress(int run, const ImportProgress &progress);
    // The import of run ended: a failure or the files left out are said in
    // a dialog; a cancelled import says nothing.
    void Finish(int run, const ImportOutcome &outcome);

    // "m:ss" or "h:mm:ss"; empty while the time is not known yet.
    static QString Left(int seconds);
    // An import is between its start and its end.
    bool Running() const { return running; }

signals:
    // The learner said yes to the plan shown.
    void ImportRequested(const ImportPlan &plan);
    // Cancel was pressed while an import ran.
    void CancelRequested();
    // The import of the run shown put the course (lid, cid) in the library.
    void Imported(const QByteArray &lid, const QByteArray &cid);
    // The page has nothing more to show (the question was declined, the
    // scan found nothing, the import ended): the caller goes back.
    void Done();

private:
    void Clear();

    int run = 0;           // the run shown
    bool running = false;  // an import (not a scan) is under way
    QLabel *folderLabel;   // object name "folder"
    QLabel *state;         // object name "state": looking, the plan, or the file being packed
    QProgressBar *fileBar;     // object name "fileBar"
    QLabel *overallLabel;      // object name "overall": percentage and time left
    QProgressBar *overallBar;  // object name "overallBar"
    QPushButton *cancel;       // object name "cancel"
};
