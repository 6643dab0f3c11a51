#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QObject>
#include <QTimer>
#include <QVariantMap>

// The desktop's media controls (lock screen, panel applets, headphone and
// keyboard media keys) over MPRIS 2: the player owns
// "org.mpris.MediaPlayer2.TesraPlayer" on the session bus and answers on
// "/org/mpris/MediaPlayer2". What it shows comes in through its Show slots;
// every request goes out as a signal, which the window connects to the
// same operations that keys and buttons use (the raised-rate warning
// included). Every change of what it shows is sent as PropertiesChanged.
// Linux only. GUI thread.
class Mpris : public QObject
{
    Q_OBJECT
public:
    static const QString kService;
    static const QString kPath;

    explicit Mpris(QObject *parent = nullptr);
    ~Mpris() override;

    // Whether the name and the object are on the bus (no bus, or the name
    // taken, leaves the player without desktop controls, silently).
    bool Registered() const { return registered; }

    // What the controls show. The lesson now open (an empty id: none), its
    // title and length in seconds.
    void ShowTrack(const QByteArray &id, const QString &title, int seconds);
    // The lesson now open has opened: its length is the file's own. Until
    // then nothing plays and nothing can be sought.
    void ShowOpened();
    void ShowPlaying(bool playing);
    // Where the lesson plays, in seconds, as it is reported.
    void ShowPosition(int second);
    // A jump landed at second: the position is announced with it.
    void ShowSeek(int second);
    // The rate (index 0..35 and factor) and the volume (0..100) now.
    void ShowRate(int index, double rate);
    void ShowVolume(int value);
    // The open course's name and the local file of its picture (either may
    // be empty).
    void ShowCourse(const QString &album, const QString &art);
    // Whether the open course has a lesson before and after the current item.
    void ShowNeighbours(bool previous, bool next);

    // The two interfaces' state and actions (the adaptors call these).
    QString Status() const;
    double Rate() const;
    void SetRate(double rate);
    double Volume() const;
    void SetVolume(double volume);
    qlonglong Position() const;  // microseconds
    QVariantMap Metadata() const;
    bool CanGoNext() const { return hasNext; }
    bool CanGoPrevious() const { return hasPrevious; }
    bool HasLesson() const { return !trackId.isEmpty(); }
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
    // The play/pause toggle, and stopping the lesson.
    void ToggleWanted();
    void StopWanted();
    // The lesson after (+1) or before (-1) the current item.
    void LessonWanted(int direction);
    // A jump to second of the lesson.
    void JumpWanted(int second);
    // A rate index (0..35) and a volume (0..100).
    void RateWanted(int index);
    void VolumeWanted(int value);
    // A jump landed at position (microseconds), for the Player interface.
    void Jumped(qlonglong position);

private:
    // Something the controls show may have changed: the differences go out
    // once the current event is done.
    void Update();
    QDBusObjectPath Track() const;
    qlonglong Length() const;  // microseconds
    QVariantMap Properties() const;
    void Flush();

    bool registered = false;
    QByteArray trackId;   // the lesson now open; empty when none
    QString title;
    int seconds = 0;      // its length
    bool opened = false;  // its run started: seconds is the file's
    bool playing = false;
    int position = 0;     // seconds, as last reported
    int rateIndex = 5;    // 1.0x
    double rate = 1.0;
    int volume = 50;
    QString album;        // the open course's name
    QString art;          // its picture's file
    bool hasPrevious = false;
    bool hasNext = false;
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
