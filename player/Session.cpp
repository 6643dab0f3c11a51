#include "Session.h"

#include "base/Build.h"
#include "base/Configs.h"
#include "player/MError.h"
#include "player/MLoad.h"
#include "base/UploadQueue.h"
#include "widgets/WDialog.h"
#include "downloads/SDownloads.h"
#include "exams/MExam.h"
#include "widgets/BButton.h"
#include "base/CourseStore.h"
#include "library/MImage.h"
#include "library/MText.h"
#include "playback/Decoder.h"
#include "playback/MVideo.h"
#include "playback/Player.h"
#include "player/LTime.h"
#include "player/WFoot.h"
#include "player/WGain.h"
#include "player/WMain.h"
#include "player/WRate.h"
#include "widgets/WSlider.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

extern "C" {
#include <libavutil/frame.h>
}

namespace {
constexpr int kKeyJump = 10;      // seconds per arrow key
constexpr int kMinSpan = 5;       // s; shorter watched spans are not recorded
constexpr int kTitleWidth = 300;  // px the lesson title is elided to
constexpr int kPrerequisite = 5;  // error overlay code of an exam not passed yet
const QString kAssertionName = QStringLiteral("Palying Video");
} // namespace

Session::Session(WMain *main, QObject *parent)
    : QObject(parent), decoder(new Decoder(kBuild)), main(main)
{
    connect(decoder, &Decoder::Started, this, &Session::Started);
    connect(decoder, &Decoder::Downloading, this, &Session::Downloading);
    connect(decoder, &Decoder::Loading, this, &Session::Loading);
    connect(decoder, &Decoder::Playing, this, &Session::Playing);
    connect(decoder, &Decoder::Paint, this, &Session::Paint);
    connect(decoder, &Decoder::Error, this, &Session::Error);

    // The control bar, with the stored volume and rate.
    WFoot *foot = main->foot;
    connect(foot->playButton, &BButton::clicked, this, &Session::Pause);
    connect(foot->seekSlider, &WSlider::valueChanged, this, &Session::Jump);
    connect(foot->gain->slider, &WSlider::valueChanged, this, &Session::Gain);
    foot->gain->slider->setValue(CONFS->pgain);
    Gain(CONFS->pgain);
    connect(foot->rate->slider, &WSlider::valueChanged, this, &Session::Rate);
    foot->rate->slider->setValue(CONFS->prate);

    // The error overlay's way out: the failed lesson again, with its files
    // fetched anew (it had opened: no exam keeps it closed). The exam that
    // keeps an item closed is opened by the window, through the course page.
    MError *error = main->errorView;
    connect(error->retry, &QPushButton::clicked, this, [this] { Start(currentMedia, CourseItem()); });
    connect(error->redownload, &QPushButton::clicked, this, [this] {
        const CourseItem media = currentMedia;
        Remove(media);
        Start(media, CourseItem());
    });
}

Session::~Session()
{
    delete decoder;
}

void Session::SetQueue(SDownloads *downloads)
{
    queue = downloads;
}

void Session::SetUploads(UploadQueue *queue)
{
    uploads = queue;
}

void Session::Save()
{
    if (!currentContent.IsLesson())
        return;
    unsaved = 0;
    QVector<QPair<int, int>> spans = views;
    if (lastPosition - spanStart > kMinSpan)
        spans.append({spanStart, lastPosition});
    QSqlDatabase database = QSqlDatabase::database();
    const bool transaction = database.transaction();
    // Leaving a lesson while it loads, or after a failure before its first
    // picture, keeps the position stored before.
    if (positionKnown) {
        QSqlQuery query;
        query.prepare(QStringLiteral("REPLACE INTO metas (id, key, num) VALUES (?, 0, ?)"));
        query.addBindValue(currentContent.id);
        query.addBindValue(lastPosition);
        query.exec();
    }
    if (!spans.isEmpty() && uploads) {
        pendingBody = UploadQueue::ViewRecord(currentContent.id, spans);
        pendingRecord = uploads->Keep(pendingRecord, -1, runLid, runCid, pendingBody);
    }
    if (transaction)
        database.commit();
}

void Session::Start(const CourseItem &wanted, const CourseItem &wantedGate)
{
    // Copies: a caller may hand in the session's own items, which Stop clears.
    const CourseItem item = wanted;
    const CourseItem gate = wantedGate;
    // 1. The same item, a second run already waiting, or a running exam.
    if (item.IsNull() || (!currentContent.IsNull() && item.id == currentContent.id) || ExamActive() ||
        decoder->pendingStarts > 1)
        return;
    // 2.-3. The screen is cleared; a gated item shows why it does not open.
    Stop(false, false);
    main->Loading(0, QString());
    if (!gate.IsNull()) {
        main->HideAll();
        main->errorView->Show(kPrerequisite, 0, QString());
        currentPrerequisite = gate;
        return;
    }
    // 4.-5. Pages and exams have screens of their own.
    currentContent = item;
    emit Current(item);
    if (!item.IsLesson()) {
        main->HideAll();
        if (item.IsPage())
            static_cast<MText *>(main->textView)->Show(item.NameKey(), item.Body());
        else if (item.kind == CourseItem::Kind::Exam)
            static_cast<MExam *>(main->examView)->Show(item);
        main->Controls(true);
        return;
    }
    // 6. A lesson: its file is released by the download queue, and the run
    // is queued from where it stopped last time.
    if (queue)
        queue->Pause(true, item.id);
    currentMedia = item;
    // Known from the item, so that the run's first Playing already keeps
    // the display awake; Started corrects it from the file.
    currentVideo = item.kind != CourseItem::Kind::Audio;
    Decoder::Lesson lesson;
    lesson.id = item.id;
    for (int i = 0; i < 2; ++i) {
        lesson.sizes[i] = item.sizes[i];
        lesson.hosts[i] = item.hosts[i];
    }
    for (int low = 0; low < 2; ++low)
        lesson.files[low] = CourseStore::LessonPath(item.folder.absolutePath(), item.id, low);
    lesson.remoteFolder = CourseStore::RemoteFolder(item.lid, item.cid);
    int resume = 0;
    if (CONFS->pcont) {
        QSqlQuery query;
        query.prepare(QStringLiteral("SELECT num FROM metas WHERE id=? AND key=0"));
        query.addBindValue(item.id);
        if (query.exec() && query.next())
            resume = query.value(0).toInt();
    }
    settings = CONFS->Play();
    runLid = item.lid;
    runCid = item.cid;
    run = decoder->Queue(lesson, resume, settings);
}

bool Session::ExamActive() const
{
    return main->examView && static_cast<MExam *>(main->examView)->Guard();
}

void Session::Stop(bool keepScreen, bool quitting)
{
    main->Controls(true);
    if (!decoder->Stopping() && decoder->player->running)
        decoder->player->Play(false);
    PlayState(false);
    if (!keepScreen) {
        main->HideAll();
        if (main->imageView)
            static_cast<MImage *>(main->imageView)->Show(main->courseImage);
    }
    if (currentContent.IsNull()) {
        Clear();
        return;
    }
    emit Current(CourseItem());
    if (currentContent.IsLesson()) {
        // The record kept while the lesson played becomes final and, unless
        // the program is quitting, goes now; else at the next start.
        Save();
        if (pendingRecord && !quitting && uploads)
            uploads->Send(pendingRecord, UploadQueue::Frame(-1, runLid, runCid, pendingBody));
        pendingRecord = 0;
        pendingBody.clear();
        views.clear();
        spanStart = 0;
        lastPosition = 0;
        positionKnown = false;
        main->foot->Playing(0);

        decoder->Stop();
        run = 0;  // whatever the stopped run still sends is dropped
        if (quitting) {
            decoder->quit();
            decoder->wait();
        }
        if (queue)
            queue->Pause(false, QByteArray());
    }
    Clear();
}

void Session::Clear()
{
    currentMedia = CourseItem();
    currentVideo = false;
    currentContent = CourseItem();
    currentPrerequisite = CourseItem();
    emit Changed();
}

void Session::Fail(int code, int subcode, const QString &text)
{
    // Stopping ends the session, but the overlay's Retry and Redownload
    // still need the lesson that failed.
    const CourseItem failed = currentMedia;
    Stop(false, false);
    currentMedia = failed;
    emit SideWanted();
    main->HideAll();
    main->errorView->Show(code, subcode, text);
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

void Session::Started(int startedRun, int width, int height)
{
    // A run that was stopped before this arrived belongs to a lesson that
    // is no longer the one to show.
    if (startedRun != run || currentMedia.IsNull())
        return;
    const CourseItem media = currentMedia;
    currentVideo = width > 0 && height > 0;
    Assertion();
    main->started = true;
    main->videoWidth = width;
    main->videoHeight = height;
    WFoot *foot = main->foot;
    const int duration = qMax(0, decoder->durationSeconds.load());
    {
        const QSignalBlocker block(foot->seekSlider);
        foot->seekSlider->setMaximum(duration);
        foot->seekSlider->setValue(0);
    }
    foot->seekSlider->Available(0);
    foot->SetChapters(media.chapters);
    foot->titleLabel->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: bold"));
    foot->titleLabel->ensurePolished();
    foot->titleLabel->setText(QChar(0x200F) +
                              foot->titleLabel->fontMetrics().elidedText(media.name, Qt::ElideRight, kTitleWidth));
    foot->chapterLabel->hide();
    foot->time->Start(duration);
    main->loading->Show(1, QString());
    if (main->imageView)
        main->imageView->hide();
    // The surface the run's pictures are made for, whatever the settings
    // say by now.
    main->Surface(settings.vgpu, CONFS->vhwd, settings.vquality);
    if (!currentVideo && main->imageView) {
        // A sound lesson shows its picture, or the course's when it has none.
        static_cast<MImage *>(main->imageView)->Show(media.picture.isEmpty() ? main->courseImage : media.picture);
    } else if (currentVideo && main->surface) {
        main->surface->Show(width, height);
    }
    main->Controls(true);
    main->Layout();
    emit Changed();
}

void Session::Downloading(int fromRun, int seconds)
{
    if (fromRun != run)
        return;
    WSlider *slider = main->foot->seekSlider;
    slider->Available(slider->maximum() > 0 ? double(seconds) / slider->maximum() : 0);
    slider->update();
}

void Session::Loading(int fromRun, double fraction, const QString &text)
{
    if (fromRun == run)
        main->Loading(fraction, text);
}

void Session::Paint(int fromRun, AVFrame *frame)
{
    if (fromRun != run) {
        av_frame_free(&frame);
        return;
    }
    main->Paint(frame);
    // The next pictures leave the presentation thread as early as this
    // surface is slow to show them.
    decoder->player->leadMicros = main->surface ? main->surface->Delay() : 0;
}

void Session::Error(int fromRun, int code, int subcode, const QString &text)
{
    if (fromRun == run)
        Fail(code, subcode, text);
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
        main->foot->Playing(second);
        if (afterSeek)
            emit Seeked(second);
        if (++unsaved >= kSaveEvery)
            Save();
        return;
    }
    // -1: a run begins; -2: the lesson ended (rewound and paused).
    main->Controls(true);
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
    PlayState(playing);
    emit SideWanted();
}

void Session::Assertion()
{
    if (playingState && currentVideo)
        sleepAssertion.Create(kAssertionName);
    else
        sleepAssertion.Release();
}

void Session::PlayState(bool playing)
{
    playingState = playing;
    main->foot->PlayIcon(playing);
    Assertion();
    emit Changed();
}

void Session::Pause()
{
    main->Controls(true);
    bool playing = false;
    if (!decoder->Stopping()) {
        playing = !decoder->player->playing;
        decoder->player->Play(playing);
    }
    PlayState(playing);
}

void Session::Activate(bool active)
{
    main->Controls(true);
    const bool stopping = decoder->Stopping();
    if (!stopping && (active || decoder->player->running))
        decoder->player->Play(active);
    PlayState(active && !stopping);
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
    decoder->seekTarget = second;
    if (decoder->downloadedSeconds < second)
        return;  // not on disk yet
    decoder->seekMode = 0;
    decoder->seekRequest = true;
    decoder->player->Flush();
}

void Session::KeyJump(int direction)
{
    if (!decoder->opened || decoder->seekRequest)
        return;
    const int target = decoder->lastSecond + direction * kKeyJump;
    decoder->seekTarget = target;
    if (target > decoder->downloadedSeconds)
        return;
    decoder->seekMode = direction < 0 ? 1 : 16;
    decoder->seekRequest = true;
    decoder->player->Flush();
}

void Session::Gain(int value)
{
    CONFS->pgain = value;
    decoder->volume = value * 0.01;
    decoder->volumeChanged = true;
}

void Session::Rate(int index)
{
    CONFS->prate = index;
    const double rate = index * 0.1 + 0.5;
    decoder->rate = rate;
    decoder->rateChanged = true;
    main->foot->rate->label->setText(QString::asprintf("%01.1fx", rate));
    // One warning at a time: further steps while it is open add no more.
    // A warning closed with Escape is only hidden; it asks again next time.
    if (index < 6 || CONFS->pratea || (rateWarning && rateWarning->isVisible()))
        return;
    if (rateWarning)
        rateWarning->deleteLater();
    rateWarning = new WDialog(main->window());
    rateWarning
        ->Button(tr("Understand"),
                 [] {
                     CONFS->pratea = true;
                     CONFS->Update(QStringLiteral("pratea"), 1);
                 })
        ->Message(tr("Rate Computation."), true);
}
