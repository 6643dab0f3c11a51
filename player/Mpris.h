#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QObject>
#include <QTimer>
#include <QVariantMap>

class CourseOpening;
class SCourse;
class Session;
class WMain;

// The desktop's media controls (lock screen, panel applets, headphone and
// keyboard media keys) over MPRIS 2: the player owns
// "org.mpris.MediaPlayer2.TesraPlayer" on the session bus and answers on
// "/org/mpris/MediaPlayer2". Every request goes through the session and the
// control bar's sliders, as keys and buttons do (the raised-rate warning
// included); every change of what it shows is sent as PropertiesChanged.
// Linux only. GUI thread.
class Mpris : public QObject
{
    Q_OBJECT
public:
    static const QString kService;
    static const QString kPath;

    Mpris(Session *session, WMain *main, CourseOpening *opening, SCourse *page, QObject *parent = nullptr);
    ~Mpris() override;

    // Whether the name and the object are on the bus (no bus, or the name
    // taken, leaves the player without desktop controls, silently).
    bool Registered() const { return registered; }

    // Something the controls show may have changed: the differences go out
    // once the current event is done.
    void Update();

    // The two interfaces' state and actions (the adaptors call these).
    QString Status() const;
    double Rate() const;
    void SetRate(double rate);
    double Volume() const;
    void SetVolume(double volume);
    qlonglong Position() const;  // microseconds
    QVariantMap Metadata() const;
    bool CanGoNext() const { return !Neighbour(1).isEmpty(); }
    bool CanGoPrevious() const { return !Neighbour(-1).isEmpty(); }
    bool HasLesson() const;
    bool CanSeek() const;
    void Play();
    void Pause();
    void PlayPause();
    void Stop();
    void Next();
    void Previous();
    void Seek(qlonglong offset);
    void SetPosition(const QDBusObjectPath &track, qlonglong position);

signals:
    // The desktop asks for the window or for quitting (the window decides).
    void RaiseWanted();
    void QuitWanted();
    // A jump landed at position (microseconds).
    void Seeked(qlonglong position);

private:
    // The lesson before (-1) or after (+1) the current item of the open
    // course's page, or an empty id.
    QByteArray Neighbour(int direction) const;
    QDBusObjectPath Track() const;
    qlonglong Length() const;  // microseconds
    QVariantMap Properties() const;
    void Flush();

    Session *session;
    WMain *main;
    CourseOpening *opening;
    SCourse *page;
    bool registered = false;
    QVariantMap sent;     // the Player interface's properties as last announced
    bool seeked = false;  // a jump landed since the last announcement
    QTimer flush;      // gathers the changes of one event into one signal
};

// org.mpris.MediaPlayer2: the application.
class MprisRoot : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ CanQuit)
    Q_PROPERTY(bool CanRaise READ CanRaise)
    Q_PROPERTY(bool HasTrackList READ HasTrackList)
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)
public:
    explicit MprisRoot(Mpris *owner);
    bool CanQuit() const { return true; }
    bool CanRaise() const { return true; }
    bool HasTrackList() const { return false; }
    QString Identity() const;
    QString DesktopEntry() const;
    QStringList SupportedUriSchemes() const { return {}; }
    QStringList SupportedMimeTypes() const { return {}; }

public slots:
    void Raise();
    void Quit();

private:
    Mpris *owner;
};

// org.mpris.MediaPlayer2.Player: the lesson and its playback.
class MprisPlayer : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(double Rate READ Rate WRITE SetRate)
    Q_PROPERTY(double MinimumRate READ MinimumRate)
    Q_PROPERTY(double MaximumRate READ MaximumRate)
    Q_PROPERTY(double Volume READ Volume WRITE SetVolume)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(bool CanGoNext READ CanGoNext)
    Q_PROPERTY(bool CanGoPrevious READ CanGoPrevious)
    Q_PROPERTY(bool CanPlay READ CanPlay)
    Q_PROPERTY(bool CanPause READ CanPause)
    Q_PROPERTY(bool CanSeek READ CanSeek)
    Q_PROPERTY(bool CanControl READ CanControl)
public:
    explicit MprisPlayer(Mpris *owner);
    QString PlaybackStatus() const { return owner->Status(); }
    double Rate() const { return owner->Rate(); }
    void SetRate(double rate) { owner->SetRate(rate); }
    double MinimumRate() const;
    double MaximumRate() const;
    double Volume() const { return owner->Volume(); }
    void SetVolume(double volume) { owner->SetVolume(volume); }
    qlonglong Position() const { return owner->Position(); }
    QVariantMap Metadata() const { return owner->Metadata(); }
    bool CanGoNext() const { return owner->CanGoNext(); }
    bool CanGoPrevious() const { return owner->CanGoPrevious(); }
    bool CanPlay() const { return owner->HasLesson(); }
    bool CanPause() const { return owner->HasLesson(); }
    bool CanSeek() const { return owner->CanSeek(); }
    bool CanControl() const { return true; }

public slots:
    void Next() { owner->Next(); }
    void Previous() { owner->Previous(); }
    void Pause() { owner->Pause(); }
    void PlayPause() { owner->PlayPause(); }
    void Stop() { owner->Stop(); }
    void Play() { owner->Play(); }
    void Seek(qlonglong offset) { owner->Seek(offset); }
    void SetPosition(const QDBusObjectPath &track, qlonglong position) { owner->SetPosition(track, position); }
    void OpenUri(const QString &) {}  // no schemes are offered

signals:
    void Seeked(qlonglong Position);

private:
    Mpris *owner;
};
