#include "Mpris.h"

#include "base/Build.h"
#include "player/Session.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QUrl>

#include <cmath>

namespace {
constexpr qlonglong kMicro = 1000000;  // MPRIS counts time in microseconds
constexpr int kMaxVolume = 100;        // the volume control's top
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");
const QString kTrackPrefix = QStringLiteral("/org/tesraplayer/TesraPlayer/lesson/");
} // namespace

const QString Mpris::kService = QStringLiteral("org.mpris.MediaPlayer2.") + QString::fromLatin1(kAppName);
const QString Mpris::kPath = QStringLiteral("/org/mpris/MediaPlayer2");

Mpris::Mpris(QObject *parent) : QObject(parent)
{
    new MprisRoot(this);
    new MprisPlayer(this);
    flush.setSingleShot(true);
    flush.setInterval(0);
    connect(&flush, &QTimer::timeout, this, &Mpris::Flush);

    sent = Properties();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    registered = bus.registerObject(kPath, this, QDBusConnection::ExportAdaptors);
    if (registered && !bus.registerService(kService)) {
        bus.unregisterObject(kPath);
        registered = false;
    }
}

Mpris::~Mpris()
{
    if (!registered)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(kService);
    bus.unregisterObject(kPath);
}

void Mpris::ShowTrack(const QByteArray &id, const QString &name, int length)
{
    if (id != trackId) {
        position = 0;
        opened = false;
    }
    trackId = id;
    title = name;
    seconds = length;
    Update();
}

void Mpris::ShowOpened()
{
    opened = HasLesson();
    Update();
}

void Mpris::ShowPlaying(bool on)
{
    playing = on;
    Update();
}

void Mpris::ShowPosition(int second)
{
    // Asked for, never announced: it moves all the time.
    position = second;
}

void Mpris::ShowSeek(int second)
{
    position = second;
    seeked = true;
    Update();
    emit Jumped(qlonglong(second) * kMicro);
}

void Mpris::ShowRate(int index, double factor)
{
    rateIndex = index;
    rate = factor;
    Update();
}

void Mpris::ShowVolume(int value)
{
    volume = value;
    Update();
}

void Mpris::ShowCourse(const QString &name, const QString &picture)
{
    album = name;
    art = picture;
    Update();
}

void Mpris::ShowNeighbours(bool previous, bool next)
{
    hasPrevious = previous;
    hasNext = next;
    Update();
}

void Mpris::Update()
{
    if (!flush.isActive())
        flush.start();
}

void Mpris::Flush()
{
    const QVariantMap now = Properties();
    QVariantMap changed;
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (sent.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    sent = now;
    // A jump is the one time the position is announced.
    if (seeked)
        changed.insert(QStringLiteral("Position"), Position());
    seeked = false;
    if (changed.isEmpty() || !registered)
        return;
    QDBusMessage signal = QDBusMessage::createSignal(kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    signal << kPlayerInterface << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

QVariantMap Mpris::Properties() const
{
    // Position is left out: it moves all the time, and the desktop asks
    // for it (and hears Seeked, and the position, after a jump).
    return QVariantMap{{QStringLiteral("PlaybackStatus"), Status()},
                       {QStringLiteral("Rate"), Rate()},
                       {QStringLiteral("Volume"), Volume()},
                       {QStringLiteral("Metadata"), Metadata()},
                       {QStringLiteral("CanGoNext"), CanGoNext()},
                       {QStringLiteral("CanGoPrevious"), CanGoPrevious()},
                       {QStringLiteral("CanPlay"), HasLesson()},
                       {QStringLiteral("CanPause"), HasLesson()},
                       {QStringLiteral("CanSeek"), CanSeek()}};
}

bool Mpris::CanSeek() const
{
    // A lesson still opening has no length to seek in (a course may not
    // give one), and the session refuses its jumps, as the slider's.
    return HasLesson() && opened;
}

QString Mpris::Status() const
{
    // Whatever the run means to do, nothing plays before it opened.
    if (!HasLesson() || !opened)
        return QStringLiteral("Stopped");
    return playing ? QStringLiteral("Playing") : QStringLiteral("Paused");
}

void Mpris::SetRate(double wanted)
{
    // A rate of 0 means pause; others take the rate control's nearest step,
    // and through it the same path (and the same warning) as the "]" key.
    // A value that is no number is no request; a huge one is the last step
    // (bounded before the step is worked out, which would overflow).
    if (!std::isfinite(wanted))
        return;
    wanted = qMin(wanted, Session::RateOf(Session::kLastRate));
    if (wanted <= 0) {
        Pause();
        return;
    }
    const int index = Session::IndexOf(wanted);
    if (index != rateIndex)
        emit RateWanted(index);
}

double Mpris::Rate() const
{
    // In tenths, as the rate control steps, without the binary fraction's noise.
    return std::round(rate * 10) / 10;
}

double Mpris::Volume() const
{
    return double(volume) / kMaxVolume;
}

void Mpris::SetVolume(double wanted)
{
    if (!std::isfinite(wanted))
        return;
    const int value = int(std::lround(qBound(0.0, wanted, 1.0) * kMaxVolume));
    if (value != volume)
        emit VolumeWanted(value);
}

qlonglong Mpris::Position() const
{
    if (!HasLesson())
        return 0;
    return qlonglong(qMax(0, position)) * kMicro;
}

qlonglong Mpris::Length() const
{
    return HasLesson() ? qlonglong(qMax(0, seconds)) * kMicro : 0;
}

QDBusObjectPath Mpris::Track() const
{
    return QDBusObjectPath(HasLesson() ? kTrackPrefix + QString::fromLatin1(trackId.toHex()) : kNoTrack);
}

QVariantMap Mpris::Metadata() const
{
    if (!HasLesson())
        return QVariantMap{{QStringLiteral("mpris:trackid"), QVariant::fromValue(Track())}};
    QVariantMap metadata{{QStringLiteral("mpris:trackid"), QVariant::fromValue(Track())},
                         {QStringLiteral("mpris:length"), Length()},
                         {QStringLiteral("xesam:title"), title}};
    if (!album.isEmpty())
        metadata.insert(QStringLiteral("xesam:album"), album);
    if (!art.isEmpty())
        metadata.insert(QStringLiteral("mpris:artUrl"), QUrl::fromLocalFile(art).toString(QUrl::FullyEncoded));
    return metadata;
}

void Mpris::Play()
{
    if (HasLesson() && !playing)
        emit ToggleWanted();
}

void Mpris::Pause()
{
    if (HasLesson() && playing)
        emit ToggleWanted();
}

void Mpris::PlayPause()
{
    if (HasLesson())
        emit ToggleWanted();
}

void Mpris::Stop()
{
    if (HasLesson())
        emit StopWanted();
}

void Mpris::Next()
{
    if (hasNext)
        emit LessonWanted(1);
}

void Mpris::Previous()
{
    if (hasPrevious)
        emit LessonWanted(-1);
}

void Mpris::Seek(qlonglong offset)
{
    if (!CanSeek())
        return;
    // Past the end is the next lesson; before the start is the start. The
    // offset is compared before it is added: any 64-bit value may come.
    // A file that gives no length has no end to go past.
    const qlonglong from = Position();
    if (offset > Length() - from) {
        if (Length() > 0)
            Next();
        return;
    }
    emit JumpWanted(int(qMax<qlonglong>(0, offset < -from ? 0 : from + offset) / kMicro));
}

void Mpris::SetPosition(const QDBusObjectPath &track, qlonglong at)
{
    // A request for a lesson that is no longer the current one is stale.
    if (!CanSeek() || track != Track() || at < 0 || at > Length())
        return;
    emit JumpWanted(int(at / kMicro));
}

MprisRoot::MprisRoot(Mpris *owner) : QDBusAbstractAdaptor(owner), owner(owner) {}

QString MprisRoot::Identity() const
{
    return QString::fromLatin1(kAppName);
}

QString MprisRoot::DesktopEntry() const
{
    return QString::fromLatin1(kDesktopId);
}

void MprisRoot::Raise()
{
    emit owner->RaiseWanted();
}

void MprisRoot::Quit()
{
    emit owner->QuitWanted();
}

MprisPlayer::MprisPlayer(Mpris *owner) : QDBusAbstractAdaptor(owner), owner(owner)
{
    connect(owner, &Mpris::Jumped, this, &MprisPlayer::Seeked);
}

double MprisPlayer::MinimumRate() const
{
    return Session::RateOf(0);
}

double MprisPlayer::MaximumRate() const
{
    return Session::RateOf(Session::kLastRate);
}
