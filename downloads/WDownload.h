#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>

class BButton;
class QLabel;
class WLoad;

// One entry of the download list: close button, title, percentage, busy
// ring and error mark, and the data of its "downloads" row.
class WDownload : public QWidget
{
    Q_OBJECT
public:
    WDownload(int id, const QByteArray &lid, const QByteArray &cid, const QByteArray &mid, int low,
              qint64 size, const QString &name);

    // Hides the error mark, then spins the busy ring (false) or hides it
    // (true).
    void Pause(bool paused);
    // The whole percentage of progress (truncated), with "%".
    void Progress(double progress);
    // Shows the error mark with the text of code (none for HTTP statuses).
    void Mark(int code, int detail);
    void Unmark();

    static constexpr int kElide = 200;  // px of the title before it is cut with an ellipsis

    int id;
    qint64 size;   // bytes of the complete file
    int low;       // 0 = normal file, else the low-complexity variant
    int error = 0; // 0 never failed, -1 stopped or short, > 0 failed: skipped until Reset
    QByteArray lid, cid, mid;

    // Codes of the rows' own failures, besides the worker's.
    static constexpr int kCourseGone = 4;  // the row's course is no longer in the library

    BButton *closeButton;
    QLabel *title;
    QLabel *percent;
    WLoad *busy = nullptr;   // made on first use
    QLabel *mark = nullptr;  // made on first use

signals:
    // The close button: the row is to leave the queue.
    void DeleteRequested(WDownload *row);
};
