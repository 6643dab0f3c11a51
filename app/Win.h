#pragma once

#include "base/Notes.h"
#include "library/LibraryHost.h"

#include <QFrame>
#include <QHash>
#include <QNetworkAccessManager>
#include <QPoint>

class CourseOpening;
class DownloadQueue;
class FolderImport;
class MExam;
class MImage;
class MKeys;
class MNext;
class MNote;
class MText;
class Mpris;
class QGridLayout;
class QKeyEvent;
class QSizeGrip;
class QSqlError;
class SDownloads;
class SImport;
class Session;
class Snapshot;
class Preview;
class CaptionLoader;
class SSettings;
class SingleInstance;
class UploadQueue;
class WHead;
class WMain;
class WSide;

// The player's one window: frameless, with its own title bar, the player
// screen and the side panel side by side (wide) or one above the other
// (narrow). It owns the jobs behind it — the playback session, the course
// opening, the upload queue, the desktop's media controls — makes the
// screens they show on, and wires them in one place (Wire); keys, mouse and
// window events become requests to them. GUI thread.
class Win : public QFrame, public LibraryHost
{
    Q_OBJECT
public:
    // instance: the program's claim on being this user's one player; its
    // later starts reach this window, which then also ends the program on a
    // termination signal. Windows of tests go without.
    explicit Win(SingleInstance *instance = nullptr);
    ~Win() override;

    // Shows the side panel when hidden, hides it when shown.
    void SideTog();
    // Adds the course package in folder to the library and opens it.
    void OpenFolder(const QString &folder);

    // The library's requests (see LibraryHost).
    bool DbError(const QSqlError &error) override;
    void Course(const QByteArray &lid, const QByteArray &cid) override;
    void Resume(const QByteArray &lid, const QByteArray &cid, const QByteArray &item) override;
    void CloseCourse() override;
    void Home() override;
    void Start(const CourseItem &item, const CourseItem &gate) override;
    void Remove(const CourseItem &lesson) override;
    qint64 AddDownload(const CourseItem &lesson) override;

    // Ends the program as the close button does, but whatever the screen
    // shows (a signal or the end of the desktop session asks): the lesson's
    // state is stored, threads stop, files close.
    void Quit();

    WMain *Screen() const { return main; }
    WSide *Side() const { return side; }
    Session *Playback() const { return session; }
    CourseOpening *Opening() const { return opening; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Build();
    // The screens the window's jobs show on, given to the player screen.
    void Layers();
    // Every connection between the jobs, the screens and the process.
    void Wire(SingleInstance *instance);
    // The lesson's captions: loaded when a run starts, shown on the player
    // screen, their offset stored with the lesson.
    void WireCaptions();
    // Brings the window forward: shown, not minimised, on top and active.
    void Raise();
    void ShowSide(bool shown);
    // Side-toggle icons for the side panel's visibility and the layout.
    void SideIcons();
    // Wide or narrow by the window's width; acts only when that changes.
    void LayoutRule();
    void ScaleRequest();
    void Loaded();
    void CourseLoad(int code, int subcode, const QString &text);
    // The wait cursor and a disabled side panel while a course opens.
    void Busy(bool busy);
    // An exam attempt is running; the window then refuses to close, to open
    // another item or to leave the course (and says so).
    bool ExamActive();
    void CloseRequest();
    void KeyPress(QKeyEvent *event);
    // The keyboard focus is in a field the learner types in.
    static bool TextFocus();
    void Upload(int id, QByteArray body, bool defer);
    // B and N: a bookmark at once, or the note editor (the lesson pauses
    // while it is open), at the playing lesson's current second.
    void AddBookmark();
    void OpenNote();
    // The note editor over the player screen for note (its lesson paused
    // while it is open, when it plays).
    void EditNote(const Note &note);
    // The playing lesson's bookmarks and notes, on the seek bar.
    void ShowNotes();
    // The id of the lesson after (1) or before (-1) the current item on the
    // open course's page, or empty; and what the desktop's controls show of
    // it.
    QByteArray LessonAfter(int direction) const;
    void Neighbours();

    bool dragging = false;
    bool waking = false;  // the press showed the hidden control bar: its release does nothing either
    bool quitting = false;
    int narrow = -1;  // 1 narrow, 0 wide, -1 before the first layout
    QPoint pressPosition;
    QNetworkAccessManager network;  // shared by uploads, the update check and course pictures
    QSizeGrip *grip = nullptr;
    QGridLayout *grid = nullptr;
    WMain *main = nullptr;
    QWidget *idle = nullptr;  // the player screen's idle page
    WSide *side = nullptr;
    WHead *head = nullptr;
    MKeys *keys = nullptr;    // the shortcut sheet
    MNote *noteEditor = nullptr;  // the note editor over the player screen
    MNext *nextCountdown = nullptr;  // the countdown to the next lesson
    Note noteOpen;                // the note the editor is for (lesson and second)
    bool resumeAfterNote = false; // the lesson played when the editor opened
    QByteArray resumeItem;        // "Continue": the lesson to open once its course opened
    MImage *image = nullptr;  // the course's and sound lessons' pictures
    MText *text = nullptr;    // text pages
    MExam *exams = nullptr;   // the exam screen
    SDownloads *downloadList = nullptr;  // the download list page
    SSettings *settingsPage = nullptr;   // the settings page
    SImport *importPage = nullptr;       // the folder import's page
    FolderImport *imports = nullptr;     // imports folders of media as courses
    Session *session = nullptr;
    Snapshot *snapshots = nullptr;  // saves the picture on screen
    Preview *previews = nullptr;    // pictures of the seek bar's preview
    CaptionLoader *captionLoader = nullptr;
    // Per course (by cid), the caption language last chosen with C: a null
    // string for off; a course not in it starts with its first track.
    QHash<QByteArray, QString> captionLanguages;
    CourseOpening *opening = nullptr;
    UploadQueue *uploads = nullptr;
    DownloadQueue *downloads = nullptr;
    Mpris *mpris = nullptr;  // the desktop's media controls (Linux)
};
