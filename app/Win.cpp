#include "Win.h"

#include "app/QuitSignals.h"
#include "app/SingleInstance.h"
#include "base/Database.h"
#include "app/WHead.h"
#include "app/WIdle.h"
#include "base/Build.h"
#include "base/Configs.h"
#include "base/MetaKeys.h"
#include "base/Metas.h"
#include "base/UploadQueue.h"
#include "downloads/DownloadQueue.h"
#include "downloads/SDownloads.h"
#include "exams/MExam.h"
#include "import/FolderImport.h"
#include "import/SImport.h"
#include "library/CourseOpening.h"
#include "library/MImage.h"
#include "library/MText.h"
#include "library/SCourse.h"
#include "library/SCourses.h"
#include "library/SNotes.h"
#include "base/MetaKeys.h"
#include "base/Metas.h"
#include "library/WSide.h"
#include "player/CaptionLoader.h"
#include "player/MCaptions.h"
#include "player/MError.h"
#include "player/MKeys.h"
#include "player/MNext.h"
#include "player/MNote.h"
#include "player/Session.h"
#include "player/Preview.h"
#include "player/Snapshot.h"
#include "player/WFoot.h"
#include "player/WGain.h"
#include "player/WMain.h"
#include "player/WRate.h"
#include "settings/SSettings.h"
#include "widgets/Icon.h"
#include "widgets/WDialog.h"
#include "widgets/WheelGuard.h"
#ifdef Q_OS_LINUX
#include "player/Mpris.h"
#endif

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QImage>
#include <QKeyEvent>
#include <QNetworkReply>
#include <QScreen>
#include <QSessionManager>
#include <QSizeGrip>
#include <QSqlError>

#include <algorithm>
#include <cmath>
#include <utility>

extern "C" {
#include <libavutil/frame.h>  // the pictures the session hands over
}

namespace {
constexpr int kNarrowBelow = 651;   // px; narrower windows put the side panel below
constexpr int kSideWidth = 350;     // px in the wide layout
constexpr int kTimerPeriod = 1000;  // ms; three idle ticks hide the controls
} // namespace

Win::Win(SingleInstance *instance)
{
    // 1. The window itself; it is shown before the heavy work below.
    hide();
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    setWindowModality(Qt::NonModal);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setFocusPolicy(Qt::ClickFocus);
    setWindowTitle(QCoreApplication::applicationName());
    setLayoutDirection(Qt::LeftToRight);
    setMinimumSize(352, 198);
    resize(900, 600);
    // 2.-7. Shared metrics, the player screen with its idle page and title
    // bar, the side panel and the layout for the first width.
    Icon::Metrics();
    Build();
    // The window holds the focus until Tab moves it, so the player's keys
    // work from the start rather than pressing the first button.
    setFocus(Qt::ActiveWindowFocusReason);
    // 8. On screen before anything slow.
    show();
    setCursor(Qt::BusyCursor);
    QCoreApplication::processEvents();
    // 9.-10. Icons, pages and the player screen's layers.
    Icon::Init();
    // The pages that are not the library's and the player screen's layers;
    // the settings page gives the download queue its stored window once
    // wired.
    downloads = new DownloadQueue(kBuild, this);
    downloads->setObjectName(QStringLiteral("downloadQueue"));
    downloadList = new SDownloads(domain);
    settingsPage = new SSettings();
    importPage = new SImport();
    side->SetPages(downloadList, settingsPage, importPage);
    Layers();
    main->Init();
    SideIcons();
    // 11.-17. The jobs behind the window, and what connects them.
    Wire(instance);
    // 18. Records left from earlier runs, and whether a newer build exists.
    uploads->Resend();
    uploads->UpdateCheck();
    // 19.-20.
    startTimer(kTimerPeriod, Qt::CoarseTimer);
    unsetCursor();
}

Win::~Win()
{
    // Replies still under way must not reach a window being torn down.
    for (QNetworkReply *reply : network.findChildren<QNetworkReply *>())
        reply->disconnect();
    delete session;
    session = nullptr;
}

void Win::Build()
{
    grid = new QGridLayout(this);
    grid->setSpacing(1);
    grid->setContentsMargins(0, 0, 0, 0);

    main = new WMain();
    main->setObjectName(QStringLiteral("main"));
    main->setMinimumSize(250, 197);
    main->setAttribute(Qt::WA_Hover);
    idle = new WIdle(main);
    main->SetIdle(idle);
    head = new WHead(this, main);
    main->SetHead(head);
    keys = new MKeys(main);
    noteEditor = new MNote(main);
    nextCountdown = new MNext(main);
    // Neither the title bar, the idle page nor the key sheet is the
    // picture: no volume there.
    WheelGuard::Stop(head);
    WheelGuard::Stop(idle);
    WheelGuard::Stop(keys);
    WheelGuard::Stop(noteEditor);
    WheelGuard::Stop(nextCountdown);
    grid->addWidget(main, 0, 0);
    side = new WSide(this, this);
    side->Home();

    LayoutRule();
    grip = new QSizeGrip(this);
    grip->setFixedSize(16, 16);
}

void Win::Layers()
{
    // Under the player screen's own overlays, in this order: a page or a
    // picture stays visible under the loading ring and a failure.
    image = new MImage(main);
    text = new MText(main);
    exams = new MExam(main);
    for (QWidget *layer : {static_cast<QWidget *>(image), static_cast<QWidget *>(text), static_cast<QWidget *>(exams)})
        main->AddLayer(layer);
    // The screen's wheel is the volume (eventFilter); a page scrolled to
    // its end keeps the rest of the turn. Over a lesson's picture (the
    // picture viewer of a sound lesson) the wheel stays the volume.
    WheelGuard::Stop(text);
    WheelGuard::Stop(exams);
    // The title bar and the floating buttons stay on top of every layer:
    // the pages scroll between them.
    text->SetClearance(head->height(), WMain::kFloatingBand);
    exams->SetClearance(head->height(), WMain::kFloatingBand);
}

void Win::Wire(SingleInstance *instance)
{
    // Requests of the window's own fail on TLS errors and time out.
    network.setTransferTimeout(60000);
    network.setAutoDeleteReplies(true);
    uploads = new UploadQueue(&network, this);
    opening = new CourseOpening(&network, this);
    session = new Session();
    snapshots = new Snapshot(this);
    connect(snapshots, &Snapshot::Saved, main, &WMain::Snapshot);
    // The seek bar's preview: pictures of the video lesson playing, asked
    // for where the pointer rests over the bar.
    previews = new Preview(this);
    connect(session, &Session::LessonStarted, previews,
            [this] { previews->Lesson(session->Video() ? session->File() : QString()); });
    connect(session, &Session::Idle, previews, [this] { previews->Lesson(QString()); });
    connect(main->Foot(), &WFoot::Hovered, previews, [this](double second, const QPoint &global) {
        if (second < 0) {
            previews->Cancel();
            main->PreviewPicture(QImage());
            return;
        }
        main->PreviewAt(global);
        previews->Ask(second);
    });
    connect(previews, &Preview::Picture, main, [this](double, const QImage &image) { main->PreviewPicture(image); });
    // The course page shows the item open and the exams passed, and opens
    // the exam that kept an item closed with that exam's own gate.
    SCourse *page = side->CoursePage();
    connect(session, &Session::Current, page, [page](const CourseItem &item) { page->Mark(item.id); });
    connect(exams, &MExam::Passed, page, &SCourse::Passed);
    connect(session, &Session::GateWanted, page, &SCourse::Open);
    session->SetUploads(uploads);
    session->SetGuard([this] { return exams->Guard(); });
    // The download list shows the queue and hands it the user's requests;
    // the settings page asks for its window. Then the stored rows and the
    // stored window.
    SDownloads *list = downloadList;
    connect(downloads, &DownloadQueue::Appended, list, &SDownloads::Append);
    connect(downloads, &DownloadQueue::Removed, list, &SDownloads::Remove);
    connect(downloads, &DownloadQueue::Active, list, &SDownloads::Active);
    connect(downloads, &DownloadQueue::Progressed, list, &SDownloads::Progress);
    connect(downloads, &DownloadQueue::Failed, list, &SDownloads::Fail);
    connect(downloads, &DownloadQueue::Failures, list, &SDownloads::OfferReset);
    connect(downloads, &DownloadQueue::Cleared, list, &SDownloads::Clear);
    connect(downloads, &DownloadQueue::Switched, list, &SDownloads::Switch);
    connect(downloads, &DownloadQueue::StateChanged, list, &SDownloads::State);
    connect(list, &SDownloads::ResetRequested, downloads, &DownloadQueue::Reset);
    connect(list, &SDownloads::PauseRequested, downloads,
            [this](bool paused) { downloads->Pause(paused, QByteArray()); });
    connect(list, &SDownloads::DeleteRequested, downloads, &DownloadQueue::Delete);
    SSettings *settings = settingsPage;
    connect(settings, &SSettings::WindowChanged, downloads, &DownloadQueue::Set);
    downloads->Load();
    settings->Announce();
    exams->SetService(&network, API);
    connect(exams, &MExam::Report, this,
            [this](const QByteArray &body) { Upload(UploadQueue::kExamResult, body, false); });

    // A folder that holds no course package is looked at and, when the
    // learner says so, imported in the background; the course then opens,
    // unless a lesson is playing (it is at the top of the course list).
    imports = new FolderImport(this);
    SImport *importing = importPage;
    connect(side->CourseList(), &SCourses::ImportWanted, this, [this, importing](const QString &folder) {
        side->Import();
        if (importing->Running()) {
            (new WDialog(this))->Button(tr("OK"), nullptr)->Message(tr("Import Busy."), true);
            return;
        }
        importing->Scanning(imports->Scan(folder), folder);
    });
    connect(imports, &FolderImport::Scanned, importing, &SImport::Plan);
    connect(importing, &SImport::ImportRequested, this,
            [this, importing](const ImportPlan &plan) { importing->Importing(imports->Import(plan)); });
    connect(imports, &FolderImport::Progress, importing, &SImport::Progress);
    connect(importing, &SImport::CancelRequested, imports, &FolderImport::Cancel);
    connect(imports, &FolderImport::Finished, importing, &SImport::Finish);
    connect(importing, &SImport::Done, side, [this, importing] {
        if (importing->isVisible())
            side->Home();
    });
    connect(importing, &SImport::Imported, this, [this](const QByteArray &lid, const QByteArray &cid) {
        if (session->PlayingState() || ExamActive())
            return;
        CloseCourse();
        Course(lid, cid);
    });

    // The session shows on the player screen, its controls and its layers.
    WFoot *foot = main->Foot();
    WGain *gain = foot->VolumeControl();
    WRate *rate = foot->RateControl();
    MError *errors = main->ErrorLayer();
    connect(session, &Session::Activity, main, [this] { main->Controls(true); });
    connect(session, &Session::Cleared, main, &WMain::HideAll);
    connect(session, &Session::Idle, this, [this] {
        main->HideAll();
        image->Show(main->CourseImage());
    });
    connect(session, &Session::Progress, main, &WMain::Loading);
    connect(session, &Session::Muted, main, &WMain::Silent);
    connect(session, &Session::RepeatChanged, main, &WMain::Repeat);
    connect(session, &Session::Failed, this, [this, errors](int code, int subcode, const QString &message) {
        main->HideAll();
        errors->Show(code, subcode, message);
    });
    connect(session, &Session::PageOpened, text, &MText::Show);
    connect(session, &Session::ExamOpened, exams, &MExam::Show);
    connect(session, &Session::LessonStarted, foot, &WFoot::Start);
    WireCaptions();
    connect(session, &Session::Screen, this,
            [this](int width, int height, const PlaySettings &run, const QString &cover) {
                image->hide();
                // The surface the run's pictures are made for, whatever the
                // settings say by now.
                main->Surface(run.vgpu, CONFS->vhwd, run.vquality);
                main->Start(width, height);
                // A sound lesson shows its picture, or the course's when it has none.
                if (width <= 0 || height <= 0)
                    image->Show(cover.isEmpty() ? main->CourseImage() : cover);
            });
    connect(session, &Session::Picture, this, [this](AVFrame *frame) {
        main->Paint(frame);
        session->Lead(main->Delay());
    });
    connect(session, &Session::Position, foot, &WFoot::Playing);
    connect(session, &Session::Available, foot, &WFoot::Available);
    connect(session, &Session::PlayingChanged, foot, &WFoot::PlayIcon);
    connect(session, &Session::VolumeChanged, gain, &WGain::Show);
    connect(session, &Session::RateChanged, rate, &WRate::Show);
    connect(session, &Session::RateWarning, rate, &WRate::Warn);
    connect(session, &Session::SideWanted, this, [this] { ShowSide(true); });
    connect(session, &Session::Holding, downloads, &DownloadQueue::Pause);
    // What the controls and the error overlay ask of the session.
    connect(foot, &WFoot::PauseWanted, session, &Session::Pause);
    connect(foot, &WFoot::JumpWanted, session, &Session::Jump);
    connect(gain, &WGain::Changed, session, &Session::Gain);
    connect(rate, &WRate::Changed, session, &Session::Rate);
    connect(errors, &MError::RetryWanted, session, &Session::Retry);
    connect(errors, &MError::RedownloadWanted, session, &Session::Redownload);
    connect(errors, &MError::ExamWanted, session, &Session::OpenGate);
    connect(foot, &WFoot::SideWanted, this, &Win::SideTog);
    // Bookmarks and notes of the lesson: added at its second, marked on
    // the seek bar of each lesson that opens.
    connect(foot, &WFoot::BookmarkWanted, this, &Win::AddBookmark);
    connect(session, &Session::Track, this, &Win::ShowNotes);
    // With the setting on, a lesson's end counts down to the next lesson of
    // the page, which then opens as a click would (a closed one shows its
    // gate, which ends the chain); another item opening meanwhile, or
    // Cancel, ends the countdown.
    connect(session, &Session::Ended, this, [this] {
        SCourse *course = side->CoursePage();
        if (!CONFS->pnext || !opening->IsOpen() || !course->Content())
            return;
        const QByteArray next = course->LessonAfter(session->Content().id, 1);
        if (!next.isEmpty())
            nextCountdown->Start(next, course->Value(next).name);
    });
    connect(nextCountdown, &MNext::Go, this, [this](const QByteArray &id) {
        if (opening->IsOpen())
            side->CoursePage()->Open(id);
    });
    connect(session, &Session::Current, nextCountdown, [this](const CourseItem &item) {
        if (nextCountdown->Running() && item.id != nextCountdown->Item())
            nextCountdown->Cancel();
    });
    // The lesson left was saved: its tick and its section's share follow.
    connect(session, &Session::Track, page, [page] { page->ShowWatched(); });
    // The notes page follows the lesson open; a click there jumps (another
    // lesson opens at that second, through its resume point), its edit
    // opens the editor, a deletion reaches the seek bar.
    SNotes *notesPage = side->NotesPage();
    connect(session, &Session::Track, notesPage, [notesPage](const QByteArray &id) { notesPage->Lesson(id); });
    connect(notesPage, &SNotes::Changed, this, &Win::ShowNotes);
    connect(notesPage, &SNotes::EditWanted, this, &Win::EditNote);
    connect(notesPage, &SNotes::JumpWanted, this, [this](const QByteArray &item, int second) {
        if (session->Media().id == item && session->CurrentRun() != 0) {
            session->Jump(second);
            return;
        }
        Metas::SetNum(item, MetaKeys::kItem, second);
        side->CoursePage()->Open(item);
    });
    connect(noteEditor, &MNote::Saved, this, [this](const QString &text) {
        Note note = noteOpen;
        note.text = text;
        if (note.id != 0 ? !Notes::Edit(note.id, text) : Notes::Add(note) == 0)
            qWarning("library: a note could not be stored");
        ShowNotes();
        side->NotesPage()->Reload();
    });
    connect(noteEditor, &MNote::Closed, this, [this] {
        // The lesson goes on where it was paused for the note.
        if (std::exchange(resumeAfterNote, false) && !session->PlayingState() &&
            session->Media().id == noteOpen.item)
            session->Pause();
    });
    connect(main, &WMain::SideWanted, this, &Win::SideTog);
    // The stored volume and rate, the way the controls set them.
    session->Gain(CONFS->pgain);
    session->Rate(CONFS->prate);

    connect(uploads, &UploadQueue::Newer, this, [this, errors](bool unsupported) {
        main->HideAll();
        // A build that is no longer served keeps only the notice.
        errors->Show(unsupported ? 550 : 1, 0, QString());
        if (unsupported)
            ShowSide(false);
    });
    connect(opening, &CourseOpening::Busy, this, [this] {
        // Let the wait cursor, the disabled panel and the ring paint first.
        Busy(true);
        main->Loading(0, QString());
        QCoreApplication::processEvents();
    });
    connect(opening, &CourseOpening::DatabaseFailed, this, [this](const QSqlError &error) {
        DbError(error);
        main->Loading(1, QString());
        Busy(false);
    });
    connect(opening, &CourseOpening::Failed, this, &Win::CourseLoad);
    connect(opening, &CourseOpening::Loaded, this, &Win::Loaded);
    connect(opening, &CourseOpening::Picture, this,
            [this, errors](const QString &name, const QDir &store, bool unreadable) {
                image->SetFolder(store);
                main->CoursePicture(name);
                image->Show(name);
                if (unreadable)
                    errors->Show(CourseOpening::kRefreshUnreadable, 0, tr("Refresh Unreadable."));
            });
    connect(side, &WSide::PageOpening, main, &WMain::HideAll);

    // The decoder scales pictures to the screen; resizes are watched.
    ScaleRequest();
    main->installEventFilter(this);

#ifdef Q_OS_LINUX
    // The desktop's media controls show what the session and the course
    // say, and ask the way keys and buttons do.
    mpris = new Mpris(this);
    connect(mpris, &Mpris::RaiseWanted, this, &Win::Raise);
    connect(mpris, &Mpris::QuitWanted, this, &Win::close);
    connect(mpris, &Mpris::ToggleWanted, session, &Session::Pause);
    connect(mpris, &Mpris::StopWanted, session, [this] { session->Stop(false, false); });
    connect(mpris, &Mpris::LessonWanted, this, [this](int direction) {
        const QByteArray id = LessonAfter(direction);
        if (!id.isEmpty())
            side->CoursePage()->Open(id);
    });
    connect(mpris, &Mpris::JumpWanted, session, &Session::Jump);
    connect(mpris, &Mpris::RateWanted, session, &Session::Rate);
    connect(mpris, &Mpris::VolumeWanted, session, &Session::Gain);
    connect(session, &Session::Track, mpris, &Mpris::ShowTrack);
    connect(session, &Session::LessonStarted, mpris, &Mpris::ShowOpened);
    connect(session, &Session::PlayingChanged, mpris, &Mpris::ShowPlaying);
    connect(session, &Session::Position, mpris, &Mpris::ShowPosition);
    connect(session, &Session::Seeked, mpris, &Mpris::ShowSeek);
    connect(session, &Session::RateChanged, mpris, &Mpris::ShowRate);
    connect(session, &Session::VolumeChanged, mpris, &Mpris::ShowVolume);
    mpris->ShowRate(session->RateIndex(), Session::RateOf(session->RateIndex()));
    mpris->ShowVolume(session->Volume());
    // The course's name and picture, once it opened and once its picture is
    // in store.
    const auto course = [this] {
        const QFileInfo picture(image->Folder().filePath(main->CourseImage()));
        mpris->ShowCourse(opening->Current().info.value(QLatin1String("name")).toString(),
                          !main->CourseImage().isEmpty() && picture.isFile() ? picture.absoluteFilePath() : QString());
    };
    connect(opening, &CourseOpening::Loaded, mpris, course);
    connect(opening, &CourseOpening::Picture, mpris, course);
    // The lessons around the current item, once the event that changed
    // them (an item opened, a course opened or closed, a page shown) is done.
    const auto neighbours = [this] { QMetaObject::invokeMethod(this, &Win::Neighbours, Qt::QueuedConnection); };
    connect(session, &Session::Current, this, neighbours);
    connect(opening, &CourseOpening::Loaded, this, neighbours);
    connect(side, &WSide::PageOpening, this, neighbours);
    Neighbours();
#endif

    // The process's own requests: termination signals and the end of the
    // desktop session quit as the close button does; a later start brings
    // the window forward, with a course folder to open.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) { Quit(); });
    if (instance) {
        auto *quitSignals = new QuitSignals(this);
        connect(quitSignals, &QuitSignals::Quit, this, &Win::Quit);
        // What a forced end stores, should the window be too busy to quit.
        quitSignals->KeepLibrary(Database::File());
        quitSignals->KeepRate(session->RateIndex());
        quitSignals->KeepVolume(session->Volume());
        connect(session, &Session::Track, quitSignals, [quitSignals](const QByteArray &id) { quitSignals->KeepLesson(id); });
        connect(session, &Session::Position, quitSignals, &QuitSignals::KeepSecond);
        connect(session, &Session::RateChanged, quitSignals, [quitSignals](int index) { quitSignals->KeepRate(index); });
        connect(session, &Session::VolumeChanged, quitSignals, &QuitSignals::KeepVolume);
        connect(instance, &SingleInstance::Received, this, [this](const QString &folder) {
            Raise();
            if (!folder.isEmpty())
                OpenFolder(folder);
        });
    }
}

void Win::LayoutRule()
{
    const int isNarrow = width() < kNarrowBelow ? 1 : 0;
    if (isNarrow == narrow)
        return;  // staying on one side of the threshold moves nothing
    narrow = isNarrow;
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
    main->SideIcons(!side->isHidden(), narrow == 1);
}

void Win::Raise()
{
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void Win::SideTog()
{
    ShowSide(side->isHidden());
}

void Win::ShowSide(bool shown)
{
    side->setVisible(shown);
    SideIcons();
}

void Win::ScaleRequest()
{
    const qreal ratio = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->devicePixelRatio() : 1;
    session->Scale(int(std::lround(main->width() * ratio)), int(std::lround(main->height() * ratio)));
}

void Win::CourseLoad(int code, int subcode, const QString &text)
{
    QCoreApplication::processEvents();
    if (code != 0) {
        main->HideAll();
        main->ErrorLayer()->Show(code, subcode, text);
        opening->Close();
    }
    Busy(false);
    QCoreApplication::processEvents();
}

void Win::Busy(bool busy)
{
    setCursor(busy ? Qt::WaitCursor : Qt::ArrowCursor);
    side->setEnabled(!busy);
}

void Win::Loaded()
{
    const CourseOpening::Course &course = opening->Current();
    exams->SetCourse(course.lid, QDir(course.folder.absoluteFilePath(QStringLiteral("data"))));
    side->ShowCourse(course);
    CourseLoad(0, 0, QString());
    // "Continue": the lesson played last, from its resume point.
    const QByteArray item = std::exchange(resumeItem, QByteArray());
    if (!item.isEmpty() && opening->IsOpen() && opening->Current().lid == course.lid &&
        opening->Current().cid == course.cid)
        side->CoursePage()->Open(item);
}

void Win::CloseCourse()
{
    if (!opening->IsOpen() || ExamActive())
        return;
    session->Stop(true, false);
    opening->Close();
    QCoreApplication::processEvents();
    main->HideAll();
    idle->show();
    ShowSide(true);
    side->Home();
#ifdef Q_OS_LINUX
    Neighbours();
#endif
}

void Win::OpenFolder(const QString &folder)
{
    side->CourseList()->OpenFolder(folder);
}

QByteArray Win::LessonAfter(int direction) const
{
    // The open course's page, in page order; a closed course has none.
    SCourse *page = side->CoursePage();
    if (!page || page->isHidden() || !opening->IsOpen() || !page->Content())
        return QByteArray();
    return page->LessonAfter(session->Content().id, direction);
}

void Win::Neighbours()
{
#ifdef Q_OS_LINUX
    mpris->ShowNeighbours(!LessonAfter(-1).isEmpty(), !LessonAfter(1).isEmpty());
#endif
}

// Requests of the pages and items, and the session's operations by the
// names the rest of the player knows them: each goes to the job behind it.
bool Win::DbError(const QSqlError &error) { return WDialog::DbError(this, error); }
void Win::Course(const QByteArray &lid, const QByteArray &cid)
{
    resumeItem.clear();
    opening->Open(lid, cid);
}

void Win::Resume(const QByteArray &lid, const QByteArray &cid, const QByteArray &item)
{
    // Set first: the course may open before Open returns.
    resumeItem = item;
    opening->Open(lid, cid);
}
void Win::Home() { side->Home(); }
void Win::Start(const CourseItem &item, const CourseItem &gate) { session->Start(item, gate); }
void Win::Remove(const CourseItem &lesson) { session->Remove(lesson); }
qint64 Win::AddDownload(const CourseItem &lesson) { return downloads->Add(lesson); }
bool Win::ExamActive() { return exams->Guard(); }

void Win::Upload(int id, QByteArray body, bool defer)
{
    const CourseOpening::Course &course = opening->Current();
    if (id < 0)
        uploads->Add(id, course.lid, course.cid, body, defer);
    else
        uploads->Send(id, body);
}

void Win::AddBookmark()
{
    const CourseItem &lesson = session->Media();
    if (!lesson.IsLesson() || lesson.id.isEmpty())
        return;
    Note note;
    note.lid = lesson.lid;
    note.cid = lesson.cid;
    note.item = lesson.id;
    note.second = session->Second();
    note.kind = Note::Bookmark;
    if (Notes::Add(note) == 0)
        qWarning("library: a bookmark could not be stored");
    ShowNotes();
    side->NotesPage()->Reload();
}

void Win::OpenNote()
{
    const CourseItem &lesson = session->Media();
    if (!lesson.IsLesson() || lesson.id.isEmpty() || noteEditor->isVisible())
        return;
    Note note;
    note.lid = lesson.lid;
    note.cid = lesson.cid;
    note.item = lesson.id;
    note.second = session->Second();
    note.kind = Note::Text;
    EditNote(note);
}

void Win::EditNote(const Note &note)
{
    if (noteEditor->isVisible())
        return;
    noteOpen = note;
    resumeAfterNote = session->PlayingState() && session->Media().id == note.item;
    if (resumeAfterNote)
        session->Pause();
    noteEditor->Open(note.second, note.text);
}

void Win::ShowNotes()
{
    const CourseItem &lesson = session->Media();
    main->Foot()->SetNotes(lesson.id.isEmpty() ? NoteList() : Notes::Of(lesson.lid, lesson.cid, lesson.id));
}

void Win::CloseRequest()
{
    if (!ExamActive())
        Quit();
}

void Win::Quit()
{
    if (quitting)
        return;
    quitting = true;
    hide();
    QCoreApplication::processEvents();
    session->Stop(true, true);
    CONFS->Update(QStringLiteral("prate"), CONFS->prate);
    CONFS->Update(QStringLiteral("pgain"), CONFS->pgain);
    QCoreApplication::quit();
}

namespace {

// The key, with the letters and marks of the study and caption keys also
// found by their place on the keyboard: other layouts (the Farsi and Arabic
// ones) type other letters there.
int StudyKey(const QKeyEvent *event)
{
    const int key = event->key();
    if (key < 0x100)
        return key;
#ifdef Q_OS_MACOS
    return key;  // the codes below are X11's
#else
    // X11 key codes of the keys marked B, N, L, S, C, Z, X, "," and ".".
    static const std::pair<quint32, int> kPlaces[] = {
        {56, Qt::Key_B}, {57, Qt::Key_N}, {46, Qt::Key_L},     {39, Qt::Key_S},      {54, Qt::Key_C},
        {52, Qt::Key_Z}, {53, Qt::Key_X}, {59, Qt::Key_Comma}, {60, Qt::Key_Period},
    };
    for (const auto &place : kPlaces)
        if (event->nativeScanCode() == place.first)
            return place.second;
    return key;
#endif
}

} // namespace

void Win::WireCaptions()
{
    captionLoader = new CaptionLoader(this);
    MCaptions *captions = main->Captions();
    connect(session, &Session::LessonStarted, captionLoader, [this] {
        const CourseItem &lesson = session->Media();
        QVector<CaptionFile::Source> sources = CaptionFile::Beside(lesson.File());
        for (const auto &listed : lesson.captions) {
            const QString path = lesson.folder.absoluteFilePath(listed.second);
            const bool known = std::any_of(sources.begin(), sources.end(),
                                           [&path](const CaptionFile::Source &s) { return s.path == path; });
            if (!known && QFileInfo::exists(path))
                sources.append({listed.first, path});
        }
        captionLoader->Load(session->CurrentRun(), sources);
    });
    connect(session, &Session::Cleared, captionLoader, &CaptionLoader::Stop);
    connect(session, &Session::Idle, captionLoader, &CaptionLoader::Stop);
    connect(captionLoader, &CaptionLoader::Loaded, this,
            [this, captions](int run, const QVector<CaptionTrack> &tracks, const QStringList &failures) {
                if (run != session->CurrentRun())
                    return;
                qint64 offset = 0;
                Metas::Num(session->Media().id, MetaKeys::kCaptionOffset, &offset);
                const QByteArray course = session->Media().cid;
                const bool off = captionLanguages.contains(course) && captionLanguages.value(course).isNull();
                captions->SetTracks(tracks, captionLanguages.value(course), offset, !off);
                if (!failures.isEmpty())
                    main->Say(tr("Captions Unreadable.").arg(failures.join(QStringLiteral(", "))));
            });
    connect(captions, &MCaptions::OffsetChanged, this, [this](qint64 offset) {
        if (!session->Media().id.isEmpty())
            Metas::SetNum(session->Media().id, MetaKeys::kCaptionOffset, offset);
    });
    connect(captions, &MCaptions::LanguageChosen, this, [this](const QString &language) {
        captionLanguages.insert(session->Media().cid, language);
    });
}

void Win::KeyPress(QKeyEvent *event)
{
    main->Controls(true);
    // What a text field leaves unused (Up, Down, Escape...) is not meant
    // for the player: the learner is typing.
    if (TextFocus()) {
        event->ignore();
        return;
    }
    if (keys->Key(event))
        return;  // the shortcut sheet opened or closed
    const int key = StudyKey(event);
    switch (key) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Escape only leaves full screen; Return toggles it.
        if (isFullScreen())
            showNormal();
        else if (event->key() != Qt::Key_Escape)
            showFullScreen();
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        session->KeyJump(event->key() == Qt::Key_Left ? -1 : 1);
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        session->GainStep(event->key() == Qt::Key_Up ? 1 : -1);
        break;
    case Qt::Key_Space:
    case Qt::Key_MediaPlay:
    case Qt::Key_MediaTogglePlayPause:
        session->Pause();
        break;
    case Qt::Key_B:
        AddBookmark();
        break;
    case Qt::Key_N:
        OpenNote();
        break;
    case Qt::Key_BracketLeft:
    case Qt::Key_BracketRight:
        session->RateStep(event->key() == Qt::Key_BracketRight ? 1 : -1);
        break;
    case Qt::Key_L:
        session->RepeatMark();
        break;
    case Qt::Key_S:
        // The picture on screen, named after the course and the lesson.
        if (session->Video() && session->Shown() >= 0)
            snapshots->Take(session->File(), session->Shown(), int(session->Now() / 1000000),
                            opening->Current().info.value(QStringLiteral("name")).toString(),
                            session->Media().name);
        break;
    case Qt::Key_Period:
    case Qt::Key_Comma:
        session->Step(key == Qt::Key_Period ? 1 : -1);
        break;
    case Qt::Key_C:
        main->Captions()->Cycle();
        break;
    case Qt::Key_Z:
    case Qt::Key_X:
        main->Captions()->Shift(key == Qt::Key_X ? 1 : -1);
        break;
    default:
        event->ignore();
        return;
    }
    event->accept();
}

bool Win::TextFocus()
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus->inherits("QLineEdit") || focus->inherits("QTextEdit") ||
                     focus->inherits("QPlainTextEdit") || focus->inherits("QAbstractSpinBox"));
}

bool Win::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Tab and Shift+Tab move the focus, also from the window itself.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
            break;
        KeyPress(static_cast<QKeyEvent *>(event));
        return event->isAccepted();
    }
    case QEvent::MouseButtonRelease: {
        // Back and forward buttons outside the player screen, whose own
        // mouse events the filter takes.
        const Qt::MouseButton button = static_cast<QMouseEvent *>(event)->button();
        if (button == Qt::BackButton || button == Qt::ForwardButton)
            session->KeyJump(button == Qt::BackButton ? -1 : 1);
        break;
    }
    case QEvent::Timer:
        setAttribute(Qt::WA_Mapped);
        if (session->PlayingState())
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
        if (CONFS->ppause)
            session->Activate(event->type() == QEvent::WindowActivate);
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
    // The player screen's mouse: dragging the window, full screen, pause,
    // volume; and its size for the pictures.
    if (watched != main)
        return QFrame::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        waking = main->Wake(mouse->pos());
        if (waking)
            return true;
        dragging = mouse->button() == Qt::LeftButton && !isFullScreen();
        if (dragging)
            pressPosition = mouse->globalPos();
        return true;
    }
    case QEvent::MouseButtonRelease:
        dragging = false;
        if (std::exchange(waking, false))
            return true;
        if (static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton)
            isFullScreen() ? showNormal() : showFullScreen();
        return true;
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            session->Pause();
        return true;
    case QEvent::MouseMove:
        if (dragging) {
            const QPoint now = static_cast<QMouseEvent *>(event)->globalPos();
            move(pos() + now - pressPosition);
            pressPosition = now;
        }
        return true;
    case QEvent::Wheel:
        session->GainStep(static_cast<QWheelEvent *>(event)->angleDelta().y() > 0 ? 1 : -1);
        return true;
    case QEvent::HoverMove:
        main->Hover(static_cast<QHoverEvent *>(event)->pos());
        return true;
    case QEvent::Resize:
        ScaleRequest();
        return false;
    default:
        return false;
    }
}
