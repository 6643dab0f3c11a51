#pragma once

#include "library/LibraryHost.h"

#include <QFrame>
#include <QNetworkAccessManager>
#include <QPoint>

class CourseOpening;
class MKeys;
class Mpris;
class QGridLayout;
class QJsonArray;
class QSizeGrip;
class QSqlError;
class SDownloads;
class Session;
class SSettings;
class UploadQueue;
class WHead;
class WMain;
class WSide;

// The player's one window: frameless, with its own title bar, the player
// screen and the side panel side by side (wide) or one above the other
// (narrow). It owns and wires the jobs behind it — the playback session,
// the course opening, the upload queue — and turns keys, mouse and window
// events into their actions. GUI thread.
class Win : public QFrame, public LibraryHost
{
    Q_OBJECT
public:
    Win();
    ~Win() override;

    // Brings the window forward: shown, not minimised, on top and active.
    void Raise();
    // Shows the side panel when hidden, hides it when shown.
    void SideTog();
    void ShowSide(bool shown);
    // Side-toggle icons for the side panel's visibility and the layout.
    void SideIcons();
    // A failure of the playing lesson: stop, show the side panel and the
    // error overlay.
    void Error(int code, int subcode, const QString &text);
    // An exam attempt is running; the window then refuses to close, to open
    // another item or to leave the course.
    bool ExamActive();

    // The library's requests (see LibraryHost).
    bool DbError(const QSqlError &error) override;
    void Course(const QByteArray &lid, const QByteArray &cid) override;
    void CloseCourse() override;
    void Home() override;
    void Start(const CourseItem &item, const CourseItem &gate) override;
    void Remove(const CourseItem &lesson) override;
    qint64 AddDownload(const CourseItem &lesson) override;

    // The same operations by the names the rest of the player knows them.
    void CourseLoad(int code, int subcode, const QString &text);
    void Stop(bool keepScreen, bool quitting);
    void Upload(int id, QByteArray body, bool defer);

    // Ends the program as the close button does, but whatever the screen
    // shows (a signal or the end of the desktop session asks): the lesson's
    // state is stored, threads stop, files close.
    void Quit();

    WMain *Screen() const { return main; }
    WSide *Side() const { return side; }
    WHead *Head() const { return head; }
    MKeys *Keys() const { return keys; }
    Session *Playback() const { return session; }
    CourseOpening *Opening() const { return opening; }
    UploadQueue *Uploads() const { return uploads; }
    QNetworkAccessManager *Network() { return &network; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Build();
    void Wire();
    // Wide or narrow by the window's width; acts only when that changes.
    void LayoutRule();
    void ScaleRequest();
    void Loaded();
    // The wait cursor and a disabled side panel while a course opens.
    void Busy(bool busy);
    void CloseRequest();
    void KeyPress(QKeyEvent *event);

    bool dragging = false;
    bool quitting = false;
    int narrow = -1;  // 1 narrow, 0 wide, -1 before the first layout
    QPoint pressPosition;
    QNetworkAccessManager network;  // shared by uploads, the update check and course pictures
    QSizeGrip *grip = nullptr;
    QGridLayout *grid = nullptr;
    WMain *main = nullptr;
    WSide *side = nullptr;
    SDownloads *downloads = nullptr;  // the download list page and its queue
    SSettings *settings = nullptr;    // the settings page
    WHead *head = nullptr;
    Session *session = nullptr;
    CourseOpening *opening = nullptr;
    UploadQueue *uploads = nullptr;
    Mpris *mpris = nullptr;  // the desktop's media controls (Linux)
    MKeys *keys = nullptr;   // the shortcut sheet
};
