#pragma once

#include "downloads/DownloadQueue.h"
#include "widgets/WPane.h"

#include <QHash>
#include <QIcon>

class BButton;
class QLabel;
class QVBoxLayout;
class WDownload;

// The download list page: one row per entry of the download queue, the
// queue's buttons (Reset Errors, Pause/Download, help) and its notices
// (scheduled downloading Off, an empty list). It takes the queue's state
// through the slots below, named after the queue's signals, and asks for
// the user's requests through its own signals; whoever builds both wires
// them (the window, in Win::Wire). Wire it before the queue gets its first
// window. GUI thread.
//
// Object names, for whoever looks the parts up: "refresh", "pause", "help",
// "offNotice", "emptyNotice", and each row "download<id>" with its row id.
class SDownloads : public WPane
{
    Q_OBJECT
public:
    // helpSite: the help site with its language path (as "domain").
    explicit SDownloads(const QString &helpSite);

    // The queue's state, as DownloadQueue's signals of the same meaning
    // tell it (Appended, Removed, Active, Progressed, Failed, Failures,
    // Cleared, Switched, StateChanged).
    void Append(const DownloadQueue::Entry &entry);
    void Remove(qint64 id);
    void Active(qint64 id, bool active);
    void Progress(qint64 id, double progress);
    void Fail(qint64 id, int code, int detail);
    void OfferReset();
    void Clear();
    void Switch(bool off);
    void State(bool paused, bool inWindow);

signals:
    // The user's requests: clear the errors, pause or go on, drop a row.
    void ResetRequested();
    void PauseRequested(bool paused);
    void DeleteRequested(qint64 id);

private:
    WDownload *Row(qint64 id) const;

    QIcon icons[4];        // play, pause, play_on, pause_on
    bool paused = false;   // as the queue last said
    QHash<qint64, WDownload *> rows;
    BButton *refreshButton;
    BButton *pauseButton;
    BButton *helpButton;
    QLabel *offNotice;
    QLabel *emptyNotice;
    QVBoxLayout *rowsLayout;
};
