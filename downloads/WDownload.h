#pragma once

#include <QString>
#include <QWidget>

class BButton;
class QLabel;
class WLoad;

// One entry of the download list as the page shows it: close button, title,
// percentage, busy ring and error mark. The entry's data and state are the
// queue's (DownloadQueue::Entry); the row only shows what it is told.
class WDownload : public QWidget
{
    Q_OBJECT
public:
    // A row titled name (cut with an ellipsis past kElide px, whole in the
    // tooltip). Its parts are named "close", "title" and "percent", and
    // once made "busy" and "mark".
    explicit WDownload(const QString &name);

    // Hides the error mark, then spins the busy ring (false) or hides it
    // (true).
    void Pause(bool paused);
    // The whole percentage of progress (truncated), with "%".
    void Progress(double progress);
    // Shows the error mark with the text of code (none for HTTP statuses).
    void Mark(int code, int detail);
    void Unmark();

    static constexpr int kElide = 200;  // px of the title before it is cut with an ellipsis

signals:
    // The close button: the row is to leave the queue.
    void DeleteRequested();

private:
    BButton *closeButton;
    QLabel *title;
    QLabel *percent;
    WLoad *busy = nullptr;   // made on first use
    QLabel *mark = nullptr;  // made on first use
};
