#include "Session.h"

#include "base/Build.h"
#include "base/Configs.h"
#include "base/CourseStore.h"
#include "base/MetaKeys.h"
#include "base/Metas.h"
#include "base/Watched.h"
#include "base/UploadQueue.h"
#include "base/WriteQueue.h"
#include "playback/Decoder.h"
#include "playback/Player.h"

#include <QFile>
#include <QMetaMethod>
#include <QVariant>

#include <cmath>

extern "C" {
#include <libavutil/frame.h>
}

namespace {
constexpr int kKeyJump = 10;      // seconds per arrow key
constexpr int kMinSpan = 5;       // s; shorter watched spans are not recorded
constexpr int kPrerequisite = 5;  // error overlay code of an exam not passed yet
constexpr int kMaxVolume = 100;
constexpr int kRateWarning = 6;   // rate index from which the warning asks (1.1x)
const QString kAssertionName = QStringLiteral("Palying Video");
} // namespace

Session::Session(QObject *parent) : QObject(parent), decoder(new Decoder(kBuild))
{
    connect(decoder, &Decoder::Started, this, &Session::Started);
    connect(decoder, &Decoder::Downloading, this, &Session::Downloading);
    connect(decoder, &Decoder::Loading, this, &Session::Loading);
    connect(decoder, &Decoder::Playing, this, &Session::Playing);
    connect(decoder, &Decoder::Paint, this, &Session::Paint);
    connect(decoder, &Decoder::Error, this, &Session::Error);
    connect(decoder, &Decoder::Silent, this, &Session::Silent);
}

Session::~Session()
{
    delete decoder;
}

void Session::SetUploads(UploadQueue *queue)
{
    uploads = queue;
}

void Session::SetGuard(const std::function<bool()> &examRunning)
{
    guard = examRunning;
}

void Session::Save()
{
    if (!currentContent.IsLesson())
        return;
    unsaved = 0;
    QVector<QPair<int, int>> spans = views;
    if (lastPosition - spanStart > kMinSpan)
        spans.append({spanStart, lastPosition});
    // One transaction for both; while another program holds the library
    // they wait in WriteQueue, the newest position and spans winning.
    WriteQueue::Batch batch;
    // Leaving a lesson while it loads, or after a failure before its first
    // picture, keeps the position stored before.
    if (positionKnown)
        Metas::SetNum(currentContent.id, MetaKeys::kItem, lastPosition);
    // The spans stay on this machine as well: the course's progress is
    // counted from them (the records go once the service took them).
    if (!spans.isEmpty() && !Watched::Add(runLid, runCid, currentContent.id, spans))
        qWarning("library: the lesson's watched spans could not be stored");
    // A course kept only on this machine reports to no one.
    if (!spans.isEmpty() && uploads && !currentContent.local) {
        uploads->Keep(pendingRecord, UploadQueue::kWatched, runLid, runCid,
                      UploadQueue::ViewRecord(currentContent.id, spans));
    }
}

void Session::Start(const CourseItem &wanted, const CourseItem &wantedGate)
{
    // Copies: a caller may hand in the session's own items, which Stop clears.
    const CourseItem item = wanted;
    const CourseItem gate = wantedGate;
    // 1. The same item, a second run already waiting, or a running exam.
    if (item.IsNull() || (!currentContent.IsNull() && item.id == currentContent.id) || (guard && guard()) ||
        decoder->pendingStarts > 1)
        return;
    // 2.-3. The screen is cleared; a gated item shows why it does not open.
    Stop(false, false);
    emit Progress(0, QString());
    if (!gate.IsNull()) {
        emit Failed(kPrerequisite, 0, QString());
        currentPrerequisite = gate;
        return;
    }
    // 4.-5. Pages and exams have screens of their own.
    currentContent = item;
    emit Current(item);
    if (!item.IsLesson()) {
        emit Cleared();
        if (item.IsPage())
            emit PageOpened(item.name, item.Body());
        else if (item.kind == CourseItem::Kind::Exam)
            emit ExamOpened(item);
        emit Activity();
        return;
    }
    // 6. A lesson: its file is released by the download queue, and the run
    // is queued from where it stopped last time.
    emit Holding(true, item.id);
    currentMedia = item;
    // Known from the item, so that the run's first Playing already keeps
    // the display awake; Started corrects it from the file.
    currentVideo = item.kind != CourseItem::Kind::Audio;
    const CourseStore::LessonFile file =
        CourseStore::Lesson(item.folder.absolutePath(), item.lid, item.cid, item.id, item.Low());
    Decoder::Lesson lesson;
    lesson.file = file.path;
    lesson.size = item.sizes[file.low ? 1 : 0];
    lesson.hosts = item.hosts[file.low ? 1 : 0];
    lesson.server = file.server;
    lesson.remote = file.remote;
    lesson.fetch = !item.local;
    qint64 resume = 0;
    if (CONFS->pcont)
        Metas::Num(item.id, MetaKeys::kItem, &resume);
    settings = CONFS->Play();
    runFile = lesson.file;
    runLid = item.lid;
    runCid = item.cid;
    run = decoder->Queue(lesson, int(resume), settings);
    emit Track(item.id, item.name, item.duration);
}

void Session::Stop(bool keepScreen, bool quitting)
{
    emit Activity();
    if (!decoder->Stopping() && decoder->player->running)
        decoder->player->Play(false);
    SetPlaying(false);
    if (!keepScreen)
        emit Idle();
    if (currentContent.IsNull()) {
        Clear();
        return;
    }
    emit Current(CourseItem());
    if (currentContent.IsLesson()) {
        // The record kept while the lesson played becomes final and, unless
        // the program is quitting, goes now; else at the next start.
        Save();
        if (uploads)
            uploads->Finish(pendingRecord, !quitting);
        pendingRecord.reset();
        views.clear();
        spanStart = 0;
        lastPosition = 0;
        positionKnown = false;
        emit Position(0);

        decoder->Stop();
        run = 0;  // whatever the stopped run still sends is dropped
        if (quitting) {
            decoder->quit();
            decoder->wait();
        }
        emit Holding(false, QByteArray());
    }
    Clear();
}

void Session::Clear()
{
    shownPicture = -1;
    stepGoal = -1;
    if (repeatFrom >= 0)
        SetRepeat(-1, -1);
    const bool hadMedia = !currentMedia.IsNull();
    currentMedia = CourseItem();
    currentVideo = false;
    currentContent = CourseItem();
    currentPrerequisite = CourseItem();
    if (hadMedia)
        emit Track(QByteArray(), QString(), 0);
}

void Session::Fail(int code, int subcode, const QString &text)
{
    // Stopping ends the session, but the overlay's Retry and Redownload
    // still need the lesson that failed.
    const CourseItem failed = currentMedia;
    Stop(false, false);
    currentMedia = failed;
    if (!failed.IsNull())
        emit Track(failed.id, failed.name, failed.duration);
    emit SideWanted();
    emit Failed(code, subcode, text);
}

void Session::Remove(const CourseItem &wanted)
{
    const CourseItem lesson = wanted;  // a copy: Stop clears the session's own
    if (!lesson.IsLesson())
        return;
    if (!currentMedia.IsNull() && lesson.id == currentMedia.id)
        Stop(false, false);
    // Only the course's own files: a link planted in the folder stays.
    for (const bool low : {false, true}) {
        const QString file = CourseStore::LessonPath(lesson.folder.absolutePath(), lesson.id, low);
        if (!file.isEmpty())
            QFile::remove(file);
    }
}

void Session::Retry()
{
    // The failed lesson had opened: no exam keeps it closed.
    Start(currentMedia, CourseItem());
}

void Session::Redownload()
{
    const CourseItem media = currentMedia;
    // Nothing serves a local lesson again: its file, damaged or not, is the
    // only copy there is, and stays.
    if (!media.local)
        Remove(media);
    Start(media, CourseItem());
}

void Session::OpenGate()
{
    // The course page knows whether an earlier exam keeps this one closed.
    if (!currentPrerequisite.IsNull())
        emit GateWanted(currentPrerequisite.id);
}

void Session::Started(int startedRun, int width, int height)
{
    // A run that was stopped before this arrived belongs to a lesson that
    // is no longer the one to show.
    if (startedRun != run || currentMedia.IsNull())
        return;
    const CourseItem media = currentMedia;
    currentVideo = width > 0 && height > 0;
    Assertion();
    duration = qMax(0, decoder->durationSeconds.load());
    emit LessonStarted(media.name, duration, media.chapters);
    emit Screen(width, height, settings, media.picture);
    emit Activity();
    emit Track(media.id, media.name, duration > 0 ? duration : media.duration);
}

void Session::Downloading(int fromRun, int seconds)
{
    if (fromRun == run)
        emit Available(duration > 0 ? double(seconds) / duration : 0);
}

void Session::Loading(int fromRun, double fraction, const QString &text)
{
    if (fromRun == run)
        emit Progress(fraction, text);
}

void Session::Paint(int fromRun, AVFrame *frame)
{
    static const QMetaMethod picture = QMetaMethod::fromSignal(&Session::Picture);
    if (fromRun != run || !isSignalConnected(picture)) {
        av_frame_free(&frame);
        return;
    }
    // The next step starts from the picture on screen.
    const int place = Decoder::PictureOf(frame);
    if (place >= 0) {
        shownPicture = place;
        stepGoal = -1;
    }
    emit Picture(frame);
}

void Session::Lead(int micros)
{
    // The next pictures leave the presentation thread as early as the
    // surface is slow to show them.
    decoder->player->leadMicros = micros;
}

void Session::Error(int fromRun, int code, int subcode, const QString &text)
{
    if (fromRun == run)
        Fail(code, subcode, text);
}

void Session::Silent(int fromRun)
{
    if (fromRun == run)
        emit Muted();
}

void Session::Playing(int fromRun, int second, bool afterSeek)
{
    if (fromRun != run)
        return;
    if (second >= 0) {
        if (afterSeek) {
            if (lastPosition - spanStart > kMinSpan)
                views.append({spanStart, lastPosition});
            spanStart = second;
        }
        lastPosition = second;
        positionKnown = true;
        emit Position(second);
        if (afterSeek)
            emit Seeked(second);
        if (++unsaved >= kSaveEvery)
            Save();
        return;
    }
    // -1: a run begins; -2: the lesson ended (rewound and paused).
    emit Activity();
    bool playing = playingState;
    if (!decoder->Stopping()) {
        if (second == -1) {
            decoder->player->Play(true);
            playing = true;
        } else {
            if (decoder->player->running)
                decoder->player->Play(false);
            playing = false;
        }
    }
    SetPlaying(playing);
    emit SideWanted();
    if (second == -2 && !decoder->Stopping())
        emit Ended();
}

void Session::Assertion()
{
    if (playingState && currentVideo)
        sleepAssertion.Create(kAssertionName);
    else
        sleepAssertion.Release();
}

void Session::SetPlaying(bool playing)
{
    playingState = playing;
    emit PlayingChanged(playing);
    Assertion();
}

void Session::Pause()
{
    emit Activity();
    bool playing = false;
    if (!decoder->Stopping()) {
        playing = !decoder->player->playing;
        decoder->player->Play(playing);
    }
    SetPlaying(playing);
}

void Session::Activate(bool active)
{
    emit Activity();
    const bool stopping = decoder->Stopping();
    if (!stopping && (active || decoder->player->running))
        decoder->player->Play(active);
    SetPlaying(active && !stopping);
}

void Session::Scale(int width, int height)
{
    decoder->scaleWidth = width;
    decoder->scaleHeight = height;
    decoder->scaleChanged = true;
}

void Session::Jump(int second)
{
    if (decoder->seekRequest || !decoder->opened)
        return;
    stepGoal = -1;
    KeepRepeat(second);
    decoder->seekTarget = second;
    if (decoder->downloadedSeconds < second)
        return;  // not on disk yet
    decoder->seekMode = 0;
    decoder->seekRequest = true;
    decoder->player->Flush();
}

void Session::Step(int direction)
{
    if (!currentVideo || decoder->Stopping() || !decoder->opened || decoder->seekRequest)
        return;
    emit Activity();
    if (decoder->player->playing) {
        decoder->player->Play(false);
        SetPlaying(false);
    }
    // Steps pressed faster than pictures come count from the last one asked for.
    const int from = stepGoal >= 0 ? stepGoal : shownPicture;
    if (from < 0 || from + direction < 0)
        return;
    stepGoal = from + direction;
    decoder->Step(stepGoal);
}

qint64 Session::Now() const
{
    const double pictures = decoder->pictureRate;
    if (currentVideo && shownPicture >= 0 && pictures > 0)
        return qint64(shownPicture * 1e6 / pictures);
    return qint64(lastPosition) * 1000000;
}

void Session::RepeatMark()
{
    if (currentMedia.IsNull() || decoder->Stopping() || !decoder->opened)
        return;
    emit Activity();
    const qint64 now = Now();
    if (repeatFrom < 0 || (repeatTo < 0 && now <= repeatFrom))
        SetRepeat(now, -1);  // a start, or an end before it taken as the start
    else if (repeatTo < 0)
        SetRepeat(repeatFrom, now);
    else
        SetRepeat(-1, -1);
}

void Session::SetRepeat(qint64 from, qint64 to)
{
    repeatFrom = from;
    repeatTo = from >= 0 ? to : -1;
    decoder->Repeat(repeatFrom, repeatTo);
    emit RepeatChanged(repeatFrom < 0 ? -1.0 : repeatFrom / 1e6, repeatTo < 0 ? -1.0 : repeatTo / 1e6);
}

void Session::KeepRepeat(int second)
{
    const qint64 at = qint64(second) * 1000000;
    // Jumps land on whole seconds: the one that holds the start is inside.
    if (repeatTo >= 0 && (at + 999999 < repeatFrom || at > repeatTo))
        SetRepeat(-1, -1);
}

void Session::KeyJump(int direction)
{
    if (!decoder->opened || decoder->seekRequest)
        return;
    stepGoal = -1;
    const int target = decoder->lastSecond + direction * kKeyJump;
    KeepRepeat(target);
    decoder->seekTarget = target;
    if (target > decoder->downloadedSeconds)
        return;
    decoder->seekMode = direction < 0 ? 1 : 16;
    decoder->seekRequest = true;
    decoder->player->Flush();
}

void Session::Gain(int value)
{
    volume = value;
    CONFS->pgain = value;
    decoder->volume = value * 0.01;
    decoder->volumeChanged = true;
    emit VolumeChanged(value);
}

void Session::GainStep(int direction)
{
    // As a slider step: nothing beyond either end.
    const int value = qBound(0, volume + direction, kMaxVolume);
    if (value != volume)
        Gain(value);
}

void Session::Rate(int index)
{
    rateIndex = index;
    CONFS->prate = index;
    const double rate = RateOf(index);
    decoder->rate = rate;
    decoder->rateChanged = true;
    emit RateChanged(index, rate);
    if (index >= kRateWarning && !CONFS->pratea)
        emit RateWarning();
}

int Session::IndexOf(double rate)
{
    return qBound(0, int(std::lround((rate - kFirstRate) / kRateStep)), kLastRate);
}

void Session::RateStep(int direction)
{
    const int index = qBound(0, rateIndex + direction, kLastRate);
    if (index != rateIndex)
        Rate(index);
}
