#pragma once

#include "app/SleepAssertion.h"

#include <QDir>
#include <QFrame>
#include <QNetworkAccessManager>
#include <QPoint>
#include <QPointer>

#include <functional>

class Decoder;
class QFontMetrics;
class QGridLayout;
class QJsonArray;
class QSizeGrip;
class QSqlError;
class WContent;
class WDialog;
class WHead;
class WMain;
class WMedia;
class WSide;

// The player's one window: frameless, with its own title bar, the player
// screen and the side panel side by side (wide) or one above the other
// (narrow). It owns the decoder and the shared network access manager and
// turns keys, mouse and window events into window actions and playback
// commands. GUI thread only.
class Win : public QFrame
{
    Q_OBJECT
public:
    Win();
    ~Win() override;

    // Shows the side panel when hidden, hides it when shown.
    void SideTog();
    // A failure of the playing lesson: stop, show the side panel and the
    // error overlay.
    void Error(int code, int subcode, const QString &text);
    // Shows the database error dialog when error carries one and returns
    // true; callers then abandon their operation.
    bool DbError(const QSqlError &error);

    // Opens a course of the library: reads its row, refreshes its
    // descriptor with the course service, builds its page, fetches its
    // pictures and records the opening. Returns at once while a course is
    // open or opening.
    void Course(const QByteArray &lid, const QByteArray &cid);
    // Ends an opening; a code other than 0 is a failure, shown on the error
    // overlay, and leaves no course open.
    void CourseLoad(int code, int subcode, const QString &text);
    // Makes sure the picture name is in the open course's image store (a
    // name that is not a plain file name is never fetched), then calls done.
    void Image(const QString &name, const std::function<void()> &done);
    // Fetches every picture the descriptor names; the requests run at once.
    void Images(const QJsonArray &descriptor);

    // Playback session.
    // Opens an item of the course page: a lesson plays, other items show.
    void Start(WContent *content);
    void Stop(bool keepScreen, bool quitting);
    void Started(WMedia *media, int width, int height);
    void Downloading(int seconds);
    void Playing(int second, bool afterSeek);
    void Jump(int second);
    void Gain(int value);
    void Rate(int index);
    // The play/pause toggle of the button, Space, the media key and a double click.
    void Pause();
    // Jumps 10 s back (-1) or forward (+1) from the last reported second.
    void KeyJump(int direction);
    // Deletes both files of a lesson, stopping it first when it plays.
    void Remove(WMedia *media);

    // Records for the course service. A new record (id < 0, of kind id)
    // is framed with the open course's lid and cid, stored in "uploads"
    // and, unless defer, sent; a stored row (id >= 0, body already framed)
    // is sent as it is. A row is deleted once the service accepted it.
    void Upload(int id, QByteArray body, bool defer);
    // The watched-spans record of a lesson: the first 12 bytes of its id,
    // then (start, end) of each span in units of 5 s, big-endian 16 bits.
    static QByteArray ViewRecord(const QByteArray &id, const QVector<QPair<int, int>> &spans);
    // Sends every stored upload row again.
    void ResendUploads();
    // Asks the course service for the supported and the latest build and
    // announces a newer one on the error overlay.
    void UpdateCheck();
    // An exam attempt is running; the window then refuses to close.
    bool ExamActive();
    // Side-toggle icons for the side panel's visibility and the layout.
    void SideIcons();

    // Metrics of ovfont sized so that an average character is about 78 px
    // wide; lists elide against multiples of it.
    static QFontMetrics *fmetrics;

    bool pinned = false;
    bool dragging = false;
    bool playingState = false;
    int narrow = -1;  // 1 narrow, 0 wide, -1 before the first layout
    QPoint pressPosition;
    QNetworkAccessManager network;  // shared by uploads, the update check and course pictures
    bool courseOpen = false;  // from the start of an opening until the course closes
    QDir courseDir;           // storage folder of the open course
    quint64 openings = 0;     // counts openings, so late answers of an earlier one are dropped
    QByteArray lid;  // the open course
    QByteArray cid;
    Decoder *decoder = nullptr;
    int run = 0;                // the decoder run of the current lesson; signals of other runs are dropped
    QString remoteFolder;       // the open course's path on the download servers
    WContent *currentContent = nullptr;
    WMedia *currentMedia = nullptr;
    WContent *currentPrerequisite = nullptr;
    QSizeGrip *grip;
    QGridLayout *grid;
    WMain *main;
    WSide *side;
    WHead *head;
    QWidget *idle;
    SleepAssertion sleepAssertion;
    bool currentVideo = false;  // the playing lesson has pictures
    int lastPosition = 0;       // seconds, as last reported by Playing
    int spanStart = 0;          // where the current watched span began
    QVector<QPair<int, int>> views;  // watched spans (start, end) in seconds
    QPointer<WDialog> rateWarning;   // the raised-rate warning while it is open

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool nativeEvent(const QByteArray &eventType, void *message, long *result) override;

private:
    // Wide or narrow by the window's width; acts only when that changes.
    void LayoutRule();
    // Keeps the display awake exactly while a video plays.
    void Assertion();
    void ScaleRequest();
    // Shows or hides the controls' play state.
    void PlayState(bool playing);
    void CloseRequest();
    void KeyPress(QKeyEvent *event);
};
