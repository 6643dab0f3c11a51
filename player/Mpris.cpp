#include "Mpris.h"

#include "base/Build.h"
#include "library/CourseOpening.h"
#include "library/MImage.h"
#include "library/SCourse.h"
#include "playback/Decoder.h"
#include "player/Session.h"
#include "player/WFoot.h"
#include "player/WGain.h"
#include "player/WMain.h"
#include "player/WRate.h"
#include "widgets/WSlider.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QUrl>

#include <cmath>

namespace {
constexpr double kMinRate = 0.5;      // the rate slider's index 0
constexpr double kMaxRate = 4.0;      // its last index, 35
constexpr double kRateStep = 0.1;     // per index of the rate slider
constexpr qlonglong kMicro = 1000000;  // MPRIS counts time in microseconds
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");
const QString kTrackPrefix = QStringLiteral("/org/tesraplayer/TesraPlayer/lesson/");
} // namespace

const QString Mpris::kService = QStringLiteral("org.mpris.MediaPlayer2.") + QString::fromLatin1(kAppName);
const QString Mpris::kPath = QStringLiteral("/org/mpris/MediaPlayer2");

Mpris::Mpris(Session *session, WMain *main, CourseOpening *opening, SCourse *page, QObject *parent)
    : QObject(parent), session(session), main(main), opening(opening), page(page)
{
    new MprisRoot(this);
    new MprisPlayer(this);
    flush.setSingleShot(true);
    flush.setInterval(0);
    connect(&flush, &QTimer::timeout, this, &Mpris::Flush);

    // What the controls show follows the session and the two sliders; the
    // slider connections come after the session's, so the session has
    // acted on a change before it is announced.
    connect(session, &Session::Changed, this, &Mpris::Update);
    connect(opening, &CourseOpening::Loaded, this, &Mpris::Update);
    connect(opening, &CourseOpening::Picture, this, &Mpris::Update);
    connect(session, &Session::Seeked, this, [this](int second) {
        seeked = true;
        Update();
        emit Seeked(qlonglong(second) * kMicro);
    });
    connect(main->foot->rate->slider, &WSlider::valueChanged, this, &Mpris::Update);
    connect(main->foot->gain->slider, &WSlider::valueChanged, this, &Mpris::Update);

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

bool Mpris::HasLesson() const
{
    return !session->Media().IsNull();
}

bool Mpris::CanSeek() const
{
    // Jumps of a lesson still opening are refused by the session, as the
    // slider's are.
    return HasLesson();
}

QString Mpris::Status() const
{
    if (!HasLesson())
        return QStringLiteral("Stopped");
    return session->PlayingState() ? QStringLiteral("Playing") : QStringLiteral("Paused");
}

double Mpris::Rate() const
{
    // In tenths, as the slider steps, without the binary fraction's noise.
    return std::round((kMinRate + main->foot->rate->slider->value() * kRateStep) * 10) / 10;
}

void Mpris::SetRate(double rate)
{
    // A rate of 0 means pause; others take the slider's nearest step, and
    // through it the same path (and the same warning) as the "]" key.
    if (rate <= 0) {
        Pause();
        return;
    }
    WSlider *slider = main->foot->rate->slider;
    slider->setValue(qBound(slider->minimum(), int(std::lround((rate - kMinRate) / kRateStep)), slider->maximum()));
}

double Mpris::Volume() const
{
    const WSlider *slider = main->foot->gain->slider;
    return slider->maximum() > 0 ? double(slider->value()) / slider->maximum() : 0;
}

void Mpris::SetVolume(double volume)
{
    WSlider *slider = main->foot->gain->slider;
    slider->setValue(int(std::lround(qBound(0.0, volume, 1.0) * slider->maximum())));
}

qlonglong Mpris::Position() const
{
    if (!HasLesson() || !session->decoder->opened)
        return 0;
    return qlonglong(qMax(0, session->decoder->lastSecond.load())) * kMicro;
}

qlonglong Mpris::Length() const
{
    const CourseItem &media = session->Media();
    if (media.IsNull())
        return 0;
    // The file's own duration once the run opened it; the course's word before.
    const int seconds = session->decoder->opened && session->decoder->durationSeconds > 0
                            ? session->decoder->durationSeconds.load()
                            : media.duration;
    return qlonglong(qMax(0, seconds)) * kMicro;
}

QDBusObjectPath Mpris::Track() const
{
    const CourseItem &media = session->Media();
    return QDBusObjectPath(!media.IsNull() ? kTrackPrefix + QString::fromLatin1(media.id.toHex()) : kNoTrack);
}

QVariantMap Mpris::Metadata() const
{
    const CourseItem &media = session->Media();
    if (media.IsNull())
        return QVariantMap{{QStringLiteral("mpris:trackid"), QVariant::fromValue(Track())}};
    QVariantMap metadata{{QStringLiteral("mpris:trackid"), QVariant::fromValue(Track())},
                         {QStringLiteral("mpris:length"), Length()},
                         {QStringLiteral("xesam:title"), media.name}};
    const QString course = opening->Current().info.value(QLatin1String("name")).toString();
    if (!course.isEmpty())
        metadata.insert(QStringLiteral("xesam:album"), course);
    // The course picture, once it is in the course's picture store.
    if (!main->courseImage.isEmpty() && main->imageView) {
        const QFileInfo picture(static_cast<MImage *>(main->imageView)->Folder().filePath(main->courseImage));
        if (picture.isFile())
            metadata.insert(QStringLiteral("mpris:artUrl"),
                            QUrl::fromLocalFile(picture.absoluteFilePath()).toString(QUrl::FullyEncoded));
    }
    return metadata;
}

QByteArray Mpris::Neighbour(int direction) const
{
    // The open course's page, in page order; a closed course has none.
    if (!page || page->isHidden() || !opening->IsOpen() || !page->content)
        return QByteArray();
    return page->LessonAfter(session->Content().id, direction);
}

void Mpris::Play()
{
    if (HasLesson() && !session->PlayingState())
        session->Pause();
}

void Mpris::Pause()
{
    if (HasLesson() && session->PlayingState())
        session->Pause();
}

void Mpris::PlayPause()
{
    if (HasLesson())
        session->Pause();
}

void Mpris::Stop()
{
    if (HasLesson())
        session->Stop(false, false);
}

void Mpris::Next()
{
    const QByteArray next = Neighbour(1);
    if (!next.isEmpty())
        page->Open(next);
}

void Mpris::Previous()
{
    const QByteArray previous = Neighbour(-1);
    if (!previous.isEmpty())
        page->Open(previous);
}

void Mpris::Seek(qlonglong offset)
{
    if (!CanSeek())
        return;
    const qlonglong target = Position() + offset;
    // Past the end is the next lesson; before the start is the start.
    if (target > Length()) {
        Next();
        return;
    }
    session->Jump(int(qMax<qlonglong>(0, target) / kMicro));
}

void Mpris::SetPosition(const QDBusObjectPath &track, qlonglong position)
{
    // A request for a lesson that is no longer the current one is stale.
    if (!CanSeek() || track != Track() || position < 0 || position > Length())
        return;
    session->Jump(int(position / kMicro));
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
    connect(owner, &Mpris::Seeked, this, &MprisPlayer::Seeked);
}

double MprisPlayer::MinimumRate() const
{
    return kMinRate;
}

double MprisPlayer::MaximumRate() const
{
    return kMaxRate;
}
