#include "Win.h"

#include "app/Configs.h"
#include "app/Icon.h"
#include "app/Main.h"
#include "app/MError.h"
#include "app/MLoad.h"
#include "app/WDialog.h"
#include "app/WHead.h"
#include "downloads/SDownloads.h"
#include "library/BButton.h"
#include "library/CourseStore.h"
#include "library/MImage.h"
#include "library/MText.h"
#include "library/SCourse.h"
#include "library/SCourses.h"
#include "library/SRefresh.h"
#include "library/UserRecord.h"
#include "library/WExam.h"
#include "library/WMedia.h"
#include "library/WSide.h"
#include "library/WText.h"
#include "playback/Decoder.h"
#include "playback/Downloader.h"
#include "playback/MVideo.h"
#include "playback/Player.h"
#include "player/LTime.h"
#include "player/WFoot.h"
#include "player/WGain.h"
#include "player/WMain.h"
#include "player/WRate.h"
#include "player/WSlider.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGridLayout>
#include <QIcon>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QScreen>
#include <QSizeGrip>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSaveFile>
#include <QUrl>
#include <QVBoxLayout>
#include <QtEndian>

#include <cmath>

extern "C" {
#include <libavutil/frame.h>
}

QFontMetrics *Win::fmetrics = nullptr;

namespace {
constexpr int kNarrowBelow = 651;    // px; narrower windows put the side panel below
constexpr int kSideWidth = 350;      // px in the wide layout
constexpr int kKeyJump = 10;         // seconds per arrow key
constexpr int kTimerPeriod = 1000;   // ms; three idle ticks hide the controls
constexpr int kMinSpan = 5;          // s; shorter watched spans are not recorded
constexpr int kTitleWidth = 300;     // px the lesson title is elided to
constexpr int kIdBytes = 12;
constexpr int kRecordVersion = 2;    // format version of upload records
constexpr int kMaxUpdateAnswer = 64; // bytes; a longer update answer is not of the expected form
const QString kAssertionName = QStringLiteral("Palying Video");
// Error overlay codes of a course opening that are not course-service statuses.
constexpr int kCourseGone = 2;          // the row vanished or names no storage folder
constexpr int kRefreshUnreadable = 3;   // the refresh answer could not be read
} // namespace

Win::Win()
{
    // 1. The window itself; it is shown before the heavy work below.
    hide();
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    setWindowModality(Qt::NonModal);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setFocusPolicy(Qt::ClickFocus);
    setLayoutDirection(Qt::LeftToRight);
    setMinimumSize(352, 198);
    resize(900, 600);

    // 2. Shared eliding metrics.
    if (!fmetrics) {
        QFont font(QStringLiteral("ovfont"));
        font.setPointSize(100);
        const int average = QFontMetrics(font).averageCharWidth();
        font.setPointSize(average > 0 ? 7800 / average : 10);
        fmetrics = new QFontMetrics(font);
    }

    // 3.-4. Grid with the player screen, its idle page and title bar.
    grid = new QGridLayout(this);
    grid->setSpacing(1);
    grid->setContentsMargins(0, 0, 0, 0);

    main = new WMain();
    main->setObjectName(QStringLiteral("main"));
    main->setMinimumSize(250, 197);
    main->setAttribute(Qt::WA_Hover);

    idle = new QWidget(main);
    idle->setStyleSheet(QStringLiteral("background: #000"));
    auto *idleLayout = new QVBoxLayout(idle);
    idleLayout->setContentsMargins(0, 0, 0, 0);
    idleLayout->setSpacing(0);
    idleLayout->addStretch();
    auto *logo = new QLabel(idle);
    logo->setPixmap(QIcon(QStringLiteral(":/skin/logo")).pixmap(110, 110));
    logo->setAlignment(Qt::AlignCenter);
    idleLayout->addWidget(logo);
    idleLayout->addSpacing(10);
    auto *name = new QLabel(QCoreApplication::applicationName(), idle);
    name->setFixedHeight(32);
    name->setStyleSheet(QStringLiteral("font-size: 32px; font-weight:bold; height: 5px"));
    name->setAlignment(Qt::AlignCenter);
    idleLayout->addWidget(name);
    auto *version = new QLabel(tr("Version ") + QCoreApplication::applicationVersion(), idle);
    version->setStyleSheet(QStringLiteral("font-size: 15px"));
    version->setAlignment(Qt::AlignCenter);
    idleLayout->addWidget(version);
    idleLayout->addStretch();
    main->logo = idle;

    head = new WHead(this, main);
    main->head = head;
    grid->addWidget(main, 0, 0);

    // 5. Side panel with the course list.
    side = new WSide(this);
    side->Home();

    // 6.-7. Layout for the first width and the size grip.
    LayoutRule();
    grip = new QSizeGrip(this);
    grip->setFixedSize(16, 16);

    // 8. On screen before anything slow.
    show();
    setCursor(Qt::BusyCursor);
    QCoreApplication::processEvents();

    // 9.-10. Icons, pages and the player screen's layers.
    Icon::Init();
    side->Init();
    main->Init();
    SideIcons();

    // 11.-13. The decoding machinery.
    decoder = new Decoder(kBuild);
    connect(decoder, &Decoder::Paint, this, [this](int from, AVFrame *frame) {
        if (from == run)
            main->Paint(frame);
        else
            av_frame_free(&frame);
    });
    connect(decoder, &Decoder::Loading, this, [this](int from, double fraction, const QString &text) {
        if (from == run)
            main->Loading(fraction, text);
    });
    connect(decoder, &Decoder::Error, this, [this](int from, int code, int subcode, const QString &text) {
        if (from == run)
            Error(code, subcode, text);
    });
    connect(decoder, &Decoder::Started, this, [this](int from, int width, int height) {
        if (from == run)
            Started(currentMedia, width, height);
    });
    connect(decoder, &Decoder::Downloading, this, [this](int from, int seconds) {
        if (from == run)
            Downloading(seconds);
    });
    connect(decoder, &Decoder::Playing, this, [this](int from, int second, bool afterSeek) {
        if (from == run)
            Playing(second, afterSeek);
    });

    // 14.-15. The decoder scales pictures to the screen; resizes are watched.
    ScaleRequest();
    main->installEventFilter(this);

    // 16. Buttons and sliders.
    WFoot *foot = main->foot;
    connect(foot->playButton, &BButton::clicked, this, &Win::Pause);
    connect(foot->seekSlider, &WSlider::valueChanged, this, &Win::Jump);
    connect(foot->gain->slider, &WSlider::valueChanged, this, &Win::Gain);
    foot->gain->slider->setValue(CONFS->pgain);
    Gain(CONFS->pgain);
    connect(foot->rate->slider, &WSlider::valueChanged, this, &Win::Rate);
    foot->rate->slider->setValue(CONFS->prate);
    connect(foot->sideButton, &BButton::clicked, this, &Win::SideTog);
    connect(main->sideButton, &BButton::clicked, this, &Win::SideTog);
    // The error overlay's way out: the failed lesson again, with its files
    // fetched anew, or the exam that gates it.
    MError *error = main->errorView;
    connect(error->retry, &QPushButton::clicked, this, [this] { Start(currentMedia); });
    connect(error->redownload, &QPushButton::clicked, this, [this] {
        WMedia *media = currentMedia;
        Remove(media);
        Start(media);
    });
    connect(error->exam, &QPushButton::clicked, this, [this] { Start(currentPrerequisite); });

    // 17. Requests of the window's own fail on TLS errors and time out.
    network.setTransferTimeout(60000);
    network.setAutoDeleteReplies(true);

    // 18. Records left from earlier runs, and whether a newer build exists.
    ResendUploads();
    UpdateCheck();

    // 19.-20.
    startTimer(kTimerPeriod, Qt::CoarseTimer);
    unsetCursor();
}

Win::~Win()
{
    // Replies still under way must not reach a window being torn down.
    for (QNetworkReply *reply : network.findChildren<QNetworkReply *>())
        disconnect(reply, nullptr, this, nullptr);
    delete decoder;
    decoder = nullptr;
}

void Win::LayoutRule()
{
    const int isNarrow = width() < kNarrowBelow ? 1 : 0;
    if (isNarrow == narrow)
        return;  // staying on one side of the threshold moves nothing
    narrow = isNarrow;
    main->narrow = narrow;
    SideIcons();
    grid->removeWidget(side);
    if (narrow) {
        side->setMinimumWidth(0);
        side->setMaximumWidth(QWIDGETSIZE_MAX);
        grid->addWidget(side, 1, 0);
    } else {
        side->setFixedWidth(kSideWidth);
        grid->addWidget(side, 0, 1);
    }
}

void Win::SideIcons()
{
    main->sideVisible = !side->isHidden();
    if (main->initialised)
        main->SideIcons();
}

void Win::SideTog()
{
    side->setVisible(side->isHidden());
    SideIcons();
}

void Win::Error(int code, int subcode, const QString &text)
{
    // Stopping ends the session, but the overlay's Retry and Redownload
    // still need the lesson that failed.
    WMedia *failed = currentMedia;
    Stop(false, false);
    currentMedia = failed;
    side->setVisible(true);
    SideIcons();
    main->HideAll();
    main->errorView->Show(code, subcode, text);
}

bool Win::DbError(const QSqlError &error)
{
    if (error.type() == QSqlError::NoError)
        return false;
    (new WDialog(this))
        ->Button(tr("Reset APP"), [] { Configs::Reset(); })
        ->Message(QStringLiteral("<div>") + tr("DB %1 Error.").arg(int(error.type())) + QStringLiteral("</div></div>") +
                      error.driverText() + QStringLiteral("</div>"),
                  true);
    return true;
}

void Win::ScaleRequest()
{
    if (!decoder)
        return;
    const qreal ratio = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->devicePixelRatio() : 1;
    decoder->scaleWidth = int(std::lround(main->width() * ratio));
    decoder->scaleHeight = int(std::lround(main->height() * ratio));
    decoder->scaleChanged = true;
}

void Win::Assertion()
{
    if (playingState && currentVideo)
        sleepAssertion.Create(kAssertionName);
    else
        sleepAssertion.Release();
}

void Win::PlayState(bool playing)
{
    playingState = playing;
    main->foot->PlayIcon(playing);
    Assertion();
}

void Win::Pause()
{
    if (!decoder)
        return;
    main->Controls(true);
    bool playing = false;
    if (!decoder->Stopping()) {
        playing = !decoder->player->playing;
        decoder->player->Play(playing);
    }
    PlayState(playing);
}

void Win::Course(const QByteArray &courseLid, const QByteArray &courseCid)
{
    // 1. One opening at a time; clicks while it runs are turned away here.
    if (courseOpen)
        return;
    courseOpen = true;
    const quint64 opening = ++openings;

    // 2. Let the wait cursor, the disabled panel and the ring paint first.
    setCursor(Qt::WaitCursor);
    side->setEnabled(false);
    main->Loading(0, QString());
    QCoreApplication::processEvents();

    // 3.-4. The row.
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT * FROM courses WHERE lid = ? AND cid = ?"));
    query.addBindValue(courseLid);
    query.addBindValue(courseCid);
    query.exec();
    if (DbError(query.lastError())) {
        courseOpen = false;
        main->Loading(1, QString());
        setCursor(Qt::ArrowCursor);
        side->setEnabled(true);
        return;
    }
    if (!query.next()) {
        CourseLoad(kCourseGone, 0, tr("Course Missing."));
        return;
    }
    lid = courseLid;
    cid = courseCid;
    const QSqlRecord row = query.record();
    const QString path = row.value(QStringLiteral("path")).toString();
    // An empty or relative path would put the course's files wherever the
    // process happens to run.
    if (path.isEmpty() || !QDir::isAbsolutePath(path)) {
        CourseLoad(kCourseGone, 0, tr("Course Folder."));
        return;
    }
    const QByteArray storedInfo = row.value(QStringLiteral("info")).toString().toUtf8();
    const QByteArray storedData = row.value(QStringLiteral("data")).toByteArray();

    // 5. Refresh the descriptor; the rest runs when the answer is in.
    QNetworkReply *reply = SRefresh::Post(network, lid, cid, row.value(QStringLiteral("sync")).toLongLong());
    connect(reply, &QNetworkReply::finished, this, [=] {
        if (opening != openings)
            return;
        const qint64 answered = QDateTime::currentMSecsSinceEpoch();
        const SRefresh::Answer answer = SRefresh::Read(reply);
        if (answer.kind == SRefresh::Answer::Refused) {
            CourseLoad(answer.status, 0, QString());
            return;
        }

        // 6. The course as stored, or as the service now has it.
        QJsonObject info = QJsonDocument::fromJson(storedInfo).object();
        QJsonArray data = QJsonDocument::fromJson(storedData).array();
        if (answer.kind == SRefresh::Answer::Newer) {
            info = answer.info;
            data = answer.data;
            QSqlQuery update;
            update.prepare(QStringLiteral("UPDATE courses SET info=?, data=?, sync=? WHERE lid = ? AND cid = ?"));
            update.addBindValue(QString::fromUtf8(QJsonDocument(info).toJson(QJsonDocument::Compact)));
            update.addBindValue(QJsonDocument(data).toJson(QJsonDocument::Compact));
            update.addBindValue(answer.sync);
            update.addBindValue(lid);
            update.addBindValue(cid);
            update.exec();
        }
        const QJsonObject user = UserRecord::Load(lid);

        // 7. Storage folder, image store and the remote folder for the fetcher.
        courseDir = QDir(path);
        courseDir.mkpath(QStringLiteral("data"));
        remoteFolder = QStringLiteral(".") + QStringLiteral(TP_CONTENT_HOST) + QLatin1Char('/') +
                       CourseStore::Hex(lid) + QLatin1Char('/') + CourseStore::Hex(cid) + QLatin1Char('/');

        // 8. The course page.
        QCoreApplication::processEvents();
        side->courses->setEnabled(false);
        QCoreApplication::processEvents();
        side->courses->hide();
        if (side->settings)
            side->settings->hide();
        side->course->Course(courseDir, info, data, user);
        side->Show(side->course);

        // 9. The window is the user's again.
        QCoreApplication::processEvents();
        setCursor(Qt::ArrowCursor);
        side->setEnabled(true);
        QCoreApplication::processEvents();

        // 10. The course picture, once it is in the image store.
        const QString picture = info.value(QLatin1String("img")).toString();
        const bool unreadable = answer.kind == SRefresh::Answer::Unreadable;
        Image(picture, [this, opening, picture, unreadable] {
            if (opening != openings || !courseOpen)
                return;  // closed, or another course opened meanwhile
            auto *image = static_cast<MImage *>(main->imageView);
            image->folder = QDir(courseDir.absoluteFilePath(QStringLiteral("data")));
            main->courseImage = picture;
            main->loading->Show(1, QString());
            image->Show(picture);
            main->Surface(CONFS->vgpu, CONFS->vhwd, CONFS->vquality);
            if (unreadable)
                main->errorView->Show(kRefreshUnreadable, 0, tr("Refresh Unreadable."));
        });

        // 11. Every other picture, all at once.
        Images(data);

        // 12. The course list puts it first from now on.
        QSqlQuery last;
        last.prepare(QStringLiteral("UPDATE courses SET last = ? WHERE lid = ? AND cid = ?"));
        last.addBindValue(answered);
        last.addBindValue(lid);
        last.addBindValue(cid);
        last.exec();
    });
}

void Win::CourseLoad(int code, int subcode, const QString &text)
{
    QCoreApplication::processEvents();
    if (code != 0) {
        main->HideAll();
        main->errorView->Show(code, subcode, text);
        courseOpen = false;
    }
    setCursor(Qt::ArrowCursor);
    side->setEnabled(true);
    QCoreApplication::processEvents();
}

void Win::Image(const QString &name, const std::function<void()> &done)
{
    QCoreApplication::processEvents();
    // A name from the service that is not a plain file name could lead
    // outside the image store: it is neither fetched nor written.
    if (name.isEmpty() || !CourseStore::PictureName(name)) {
        done();
        return;
    }
    // Taken now: the reply may come after another course opened.
    const QString path = CourseStore::PicturePath(courseDir, name);
    if (QFile::exists(path)) {
        done();
        return;
    }
    const QString address = QString(API).replace(
        QStringLiteral("?"), QStringLiteral("img/") + QString::fromLatin1(QUrl::toPercentEncoding(name)) +
                                 QStringLiteral("?"));
    QNetworkReply *reply = network.get(QNetworkRequest{QUrl(address)});
    connect(reply, &QNetworkReply::finished, this, [reply, path, done] {
        if (reply->error() == QNetworkReply::NoError) {
            const QByteArray body = reply->readAll();
            // Written whole or not at all: a partial picture would count as
            // present and never be fetched again. An empty answer is no
            // picture either.
            QSaveFile file(path);
            if (!body.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(body) == body.size())
                file.commit();
        }
        done();
    });
}

void Win::Images(const QJsonArray &descriptor)
{
    for (const QString &name : CourseStore::Pictures(descriptor))
        Image(name, [] {});
}

void Win::Start(WContent *content)
{
    if (!content || content == currentContent || ExamActive() || (decoder && decoder->pendingStarts > 1))
        return;
    Stop(false, false);
    main->Loading(0, QString());
    if (content->gate && !content->gate->passed) {
        main->HideAll();
        main->errorView->Show(5, 0, QString());
        currentPrerequisite = content->gate;
        return;
    }
    currentContent = content;
    content->Mark(true);
    if (content->kind != WContent::Media || !decoder) {
        main->HideAll();
        if (content->kind == WContent::Text)
            static_cast<MText *>(main->textView)->Show(content->nameKey, static_cast<WText *>(content)->body);
        main->Controls(true);
        return;
    }
    auto *media = static_cast<WMedia *>(content);
    if (auto *queue = qobject_cast<SDownloads *>(side->downloads))
        queue->Pause(true, media->id);
    currentMedia = media;
    // Known from the item, so that the run's first Playing already keeps
    // the display awake; Started corrects it from the file.
    currentVideo = !media->audio;
    Decoder::Lesson lesson;
    lesson.id = media->id;
    for (int i = 0; i < 2; ++i) {
        lesson.sizes[i] = media->sizes[i];
        lesson.hosts[i] = media->hosts[i];
    }
    lesson.folder = media->folder.path();
    lesson.remoteFolder = remoteFolder;
    int resume = 0;
    if (CONFS->pcont) {
        QSqlQuery query;
        query.prepare(QStringLiteral("SELECT num FROM metas WHERE id=? AND key=0"));
        query.addBindValue(media->id);
        if (query.exec() && query.next())
            resume = query.value(0).toInt();
    }
    run = decoder->Queue(lesson, resume, CONFS->Play());
}

void Win::Remove(WMedia *media)
{
    if (!media)
        return;
    if (media == currentMedia)
        Stop(false, false);
    QFile::remove(CourseStore::MediaFile(media->folder, media->id, false));
    QFile::remove(CourseStore::MediaFile(media->folder, media->id, true));
}

void Win::Stop(bool keepScreen, bool quitting)
{
    main->Controls(true);
    if (decoder && !decoder->Stopping() && decoder->player->running)
        decoder->player->Play(false);
    PlayState(false);
    if (!keepScreen) {
        main->HideAll();
        if (main->imageView)
            static_cast<MImage *>(main->imageView)->Show(main->courseImage);
    }
    if (!currentContent) {
        currentMedia = nullptr;
        currentVideo = false;
        currentPrerequisite = nullptr;
        return;
    }
    currentContent->Mark(false);
    if (currentContent->kind == WContent::Media && decoder) {
        const QByteArray id = currentContent->id;
        QSqlQuery query;
        query.prepare(QStringLiteral("REPLACE INTO metas (id, key, num) VALUES (?, 0, ?)"));
        query.addBindValue(id);
        query.addBindValue(lastPosition);
        query.exec();

        if (lastPosition - spanStart > kMinSpan)
            views.append({spanStart, lastPosition});
        spanStart = 0;
        lastPosition = 0;
        main->foot->Playing(0);
        if (!views.isEmpty()) {
            Upload(-1, ViewRecord(id, views), quitting);
            views.clear();
        }

        decoder->Stop();
        run = 0;
        if (quitting) {
            decoder->quit();
            decoder->wait();
        }
        if (auto *queue = qobject_cast<SDownloads *>(side->downloads))
            queue->Pause(false, QByteArray());
    }
    currentMedia = nullptr;
    currentVideo = false;
    currentContent = nullptr;
    currentPrerequisite = nullptr;
}

void Win::Started(WMedia *media, int width, int height)
{
    // A run that was stopped before this arrived belongs to a lesson that
    // is no longer the one to show.
    if (media != currentMedia)
        return;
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
    foot->SetChapters(media ? media->chapters : Chapters());
    foot->titleLabel->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: bold"));
    foot->titleLabel->ensurePolished();
    foot->titleLabel->setText(QChar(0x200F) + foot->titleLabel->fontMetrics().elidedText(
                                                  media ? media->title : QString(), Qt::ElideRight, kTitleWidth));
    foot->chapterLabel->hide();
    foot->time->Start(duration);
    main->loading->Show(1, QString());
    if (main->imageView)
        main->imageView->hide();
    main->Surface(CONFS->vgpu, CONFS->vhwd, CONFS->vquality);
    if (!currentVideo && main->imageView && media) {
        // A sound lesson shows its picture, or the course's when it has none.
        static_cast<MImage *>(main->imageView)->Show(media->picture.isEmpty() ? main->courseImage : media->picture);
    } else if (currentVideo && main->surface) {
        main->surface->Show(width, height);
    }
    main->Controls(true);
    main->Layout();
}

void Win::Downloading(int seconds)
{
    WSlider *slider = main->foot->seekSlider;
    slider->Available(slider->maximum() > 0 ? double(seconds) / slider->maximum() : 0);
    slider->update();
}

void Win::Playing(int second, bool afterSeek)
{
    if (second >= 0) {
        if (afterSeek) {
            if (lastPosition - spanStart > kMinSpan)
                views.append({spanStart, lastPosition});
            spanStart = second;
        }
        lastPosition = second;
        main->foot->Playing(second);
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
    side->setVisible(true);
    SideIcons();
}

void Win::Jump(int second)
{
    if (!decoder || decoder->seekRequest || !decoder->opened)
        return;
    decoder->seekTarget = second;
    if (decoder->downloadedSeconds < second)
        return;  // not on disk yet
    decoder->seekMode = 0;
    decoder->seekRequest = true;
    decoder->player->Flush();
}

void Win::KeyJump(int direction)
{
    if (!decoder || !decoder->opened || decoder->seekRequest)
        return;
    const int target = decoder->lastSecond + direction * kKeyJump;
    decoder->seekTarget = target;
    if (target > decoder->downloadedSeconds)
        return;
    decoder->seekMode = direction < 0 ? 1 : 16;
    decoder->seekRequest = true;
    decoder->player->Flush();
}

void Win::Gain(int value)
{
    CONFS->pgain = value;
    if (!decoder)
        return;
    decoder->volume = value * 0.01;
    decoder->volumeChanged = true;
}

void Win::Rate(int index)
{
    CONFS->prate = index;
    const double rate = index * 0.1 + 0.5;
    if (decoder) {
        decoder->rate = rate;
        decoder->rateChanged = true;
    }
    main->foot->rate->label->setText(QString::asprintf("%01.1fx", rate));
    // One warning at a time: further steps while it is open add no more.
    if (index >= 6 && !CONFS->pratea && !rateWarning) {
        rateWarning = new WDialog(this);
        rateWarning
            ->Button(tr("Understand"),
                     [] {
                         CONFS->pratea = true;
                         CONFS->Update(QStringLiteral("pratea"), 1);
                     })
            ->Message(tr("Rate Computation."), true);
    }
}

QByteArray Win::ViewRecord(const QByteArray &id, const QVector<QPair<int, int>> &spans)
{
    QByteArray record = id.left(kIdBytes);
    for (const auto &span : spans) {
        for (const int seconds : {span.first, span.second}) {
            // Units of 5 s, rounded to nearest; 16 bits cover 91 hours.
            const quint16 units = quint16(qBound<long>(0, std::lround(seconds * 0.2), 0xFFFF));
            char bytes[2];
            qToBigEndian(units, bytes);
            record.append(bytes, 2);
        }
    }
    return record;
}

void Win::Upload(int id, QByteArray body, bool defer)
{
    if (id < 0) {
        QByteArray record;
        record.append(char(109 - id));
        record.append(char(kRecordVersion));
        record.append(lid);
        record.append(cid);
        record.append(body);
        body = record;
        QSqlQuery insert;
        insert.prepare(QStringLiteral("INSERT INTO uploads (body) VALUES (?)"));
        insert.addBindValue(body);
        insert.exec();
        // A failed insert leaves an id that names no row; its deletion
        // after the send then deletes nothing.
        id = insert.lastInsertId().toInt();
        if (defer)
            return;  // sent at the next start
    }
    QNetworkRequest request{QUrl(API)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
    QNetworkReply *reply = network.post(request, body);
    connect(reply, &QNetworkReply::finished, this, [reply, id] {
        // Anything but an accepted send keeps the row for the next start.
        if (reply->error() != QNetworkReply::NoError)
            return;
        QSqlQuery remove;
        remove.prepare(QStringLiteral("DELETE FROM uploads WHERE id = ?"));
        remove.addBindValue(id);
        remove.exec();
    });
}

void Win::ResendUploads()
{
    QSqlQuery query(QStringLiteral("SELECT * FROM uploads"));
    QVector<QPair<int, QByteArray>> rows;
    while (query.next())
        rows.append({query.value(QStringLiteral("id")).toInt(), query.value(QStringLiteral("body")).toByteArray()});
    for (const auto &row : rows)
        Upload(row.first, row.second, false);
}

void Win::UpdateCheck()
{
    QString address = API;
    address.replace(address.indexOf(QLatin1Char('?')), 1, QStringLiteral("player/?"));
    QNetworkReply *reply = network.get(QNetworkRequest(QUrl(address)));
    // The answer is a few digits; a long body is not one and is not kept.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxUpdateAnswer)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        if (reply->error() != QNetworkReply::NoError || reply->bytesAvailable() > kMaxUpdateAnswer)
            return;
        const QList<QByteArray> parts = reply->readAll().split('-');
        if (parts.size() != 2)
            return;
        // Anything but a decimal number reads as 0.
        const int minimum = parts[0].trimmed().toInt();
        const int latest = parts[1].trimmed().toInt();
        if (latest <= kBuild)
            return;
        main->HideAll();
        if (minimum > kBuild) {
            // This build is no longer served: only the notice remains.
            main->errorView->Show(550, 0, QString());
            side->hide();
            SideIcons();
        } else {
            main->errorView->Show(1, 0, QString());
        }
    });
}

bool Win::ExamActive()
{
    return false;  // no exam screen yet
}

void Win::CloseRequest()
{
    if (ExamActive())
        return;
    hide();
    QCoreApplication::processEvents();
    Stop(true, true);
    CONFS->Update(QStringLiteral("prate"), CONFS->prate);
    CONFS->Update(QStringLiteral("pgain"), CONFS->pgain);
    QCoreApplication::quit();
}

void Win::KeyPress(QKeyEvent *event)
{
    main->Controls(true);
    WSlider *volume = main->foot->gain->slider;
    WSlider *rate = main->foot->rate->slider;
    switch (event->key()) {
    case Qt::Key_Escape:
        if (isFullScreen())
            showNormal();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        isFullScreen() ? showNormal() : showFullScreen();
        break;
    case Qt::Key_Left:
        KeyJump(-1);
        break;
    case Qt::Key_Right:
        KeyJump(1);
        break;
    case Qt::Key_Up:
        volume->setValue(volume->value() + 1);
        break;
    case Qt::Key_Down:
        volume->setValue(volume->value() - 1);
        break;
    case Qt::Key_Space:
    case Qt::Key_MediaPlay:
    case Qt::Key_MediaTogglePlayPause:
        Pause();
        break;
    case Qt::Key_BracketLeft:
        rate->setValue(rate->value() - 1);
        break;
    case Qt::Key_BracketRight:
        rate->setValue(rate->value() + 1);
        break;
    default:
        event->ignore();
        return;
    }
    event->accept();
}

bool Win::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        KeyPress(static_cast<QKeyEvent *>(event));
        return event->isAccepted();
    case QEvent::MouseButtonRelease: {
        // Back and forward buttons outside the player screen, whose own
        // mouse events the filter takes.
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::BackButton)
            KeyJump(-1);
        else if (mouse->button() == Qt::ForwardButton)
            KeyJump(1);
        break;
    }
    case QEvent::Timer:
        setAttribute(Qt::WA_Mapped);
        if (playingState)
            main->Controls(false);
        return true;
    case QEvent::Resize:
        grip->move(width() - grip->width(), height() - grip->height());
        LayoutRule();
        return true;
    case QEvent::Close:
        event->ignore();
        CloseRequest();
        return true;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        if (CONFS->ppause && decoder) {
            const bool active = event->type() == QEvent::WindowActivate;
            main->Controls(true);
            if (!decoder->Stopping() && (active || decoder->player->running))
                decoder->player->Play(active);
            PlayState(active && !decoder->Stopping());
        }
        break;
    case QEvent::WindowStateChange:
        head->States();
        main->Controls(true);
        break;
    default:
        break;
    }
    return QFrame::event(event);
}

bool Win::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != main)
        return QFrame::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton) {
            dragging = false;
            return true;
        }
        if (!isFullScreen()) {
            pressPosition = mouse->globalPos();
            dragging = true;
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        dragging = false;
        if (static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton)
            isFullScreen() ? showNormal() : showFullScreen();
        return true;
    }
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            Pause();
        return true;
    case QEvent::MouseMove:
        if (dragging) {
            const QPoint now = static_cast<QMouseEvent *>(event)->globalPos();
            move(pos() + now - pressPosition);
            pressPosition = now;
        }
        return true;
    case QEvent::Wheel: {
        WSlider *volume = main->foot->gain->slider;
        volume->setValue(volume->value() + (static_cast<QWheelEvent *>(event)->angleDelta().y() > 0 ? 1 : -1));
        return true;
    }
    case QEvent::HoverMove:
        main->Controls(true);
        return true;
    case QEvent::Resize:
        ScaleRequest();
        return false;
    default:
        return false;
    }
}

bool Win::nativeEvent(const QByteArray &eventType, void *message, long *result)
{
    return QFrame::nativeEvent(eventType, message, result);
}
