#include "Win.h"

#include "base/Build.h"
#include "base/Configs.h"
#include "widgets/Icon.h"
#include "player/MError.h"
#include "base/UploadQueue.h"
#include "widgets/WDialog.h"
#include "app/WHead.h"
#include "app/WIdle.h"
#include "downloads/SDownloads.h"
#include "exams/MExam.h"
#include "widgets/BButton.h"
#include "library/CourseOpening.h"
#include "library/SCourse.h"
#include "library/WSide.h"
#include "player/MKeys.h"
#include "player/Session.h"
#include "player/WFoot.h"
#include "player/WGain.h"
#include "player/WMain.h"
#include "player/WRate.h"
#include "settings/SSettings.h"
#include "widgets/WSlider.h"
#ifdef Q_OS_LINUX
#include "player/Mpris.h"
#endif

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QNetworkReply>
#include <QScreen>
#include <QSizeGrip>
#include <QSqlError>

#include <cmath>

namespace {
constexpr int kNarrowBelow = 651;   // px; narrower windows put the side panel below
constexpr int kSideWidth = 350;     // px in the wide layout
constexpr int kTimerPeriod = 1000;  // ms; three idle ticks hide the controls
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
    // 2.-7. Shared metrics, the player screen with its idle page and title
    // bar, the side panel and the layout for the first width.
    Icon::Metrics();
    Build();
    // 8. On screen before anything slow.
    show();
    setCursor(Qt::BusyCursor);
    QCoreApplication::processEvents();
    // 9.-10. Icons, pages and the player screen's layers.
    Icon::Init();
    // The download list with its queue, and the settings page, which gives
    // the queue its stored window as it is built.
    downloads = new SDownloads();
    downloads->helpSite = domain;
    downloads->SetBuild(kBuild);
    settings = new SSettings(downloads);
    side->SetPages(downloads, settings);
    main->Init();
    SideIcons();
    // 11.-17. The jobs behind the window, and what connects them.
    Wire();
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
    main->logo = new WIdle(main);
    head = new WHead(this, main);
    main->head = head;
    keys = new MKeys(main);
    grid->addWidget(main, 0, 0);
    side = new WSide(this, this);
    side->Home();

    LayoutRule();
    grip = new QSizeGrip(this);
    grip->setFixedSize(16, 16);
}

void Win::Wire()
{
    // Requests of the window's own fail on TLS errors and time out.
    network.setTransferTimeout(60000);
    network.setAutoDeleteReplies(true);
    uploads = new UploadQueue(&network, this);
    opening = new CourseOpening(&network, this);
    session = new Session(main);
    session->SetQueue(downloads);
    auto *exams = static_cast<MExam *>(main->examView);
    exams->SetService(&network, API);
    connect(exams, &MExam::Report, this, [this](const QByteArray &body) { Upload(-2, body, false); });
    // The course page shows the item open and the exams passed, and opens
    // the exam that kept an item closed with that exam's own gate.
    SCourse *page = side->CoursePage();
    connect(session, &Session::Current, page, [page](const CourseItem &item) { page->Mark(item.id); });
    connect(exams, &MExam::Passed, page, &SCourse::Passed);
    connect(main->errorView->exam, &QPushButton::clicked, page, [this, page] { page->Open(session->Prerequisite().id); });
    connect(downloads, &WPane::Back, side, &WSide::Home);
    connect(settings, &WPane::Back, side, &WSide::Home);

    session->SetUploads(uploads);
    connect(session, &Session::SideWanted, this, [this] { ShowSide(true); });
    connect(uploads, &UploadQueue::Newer, this, [this](bool unsupported) {
        main->HideAll();
        // A build that is no longer served keeps only the notice.
        main->errorView->Show(unsupported ? 550 : 1, 0, QString());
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
    connect(opening, &CourseOpening::Picture, this, [this](const QString &name, const QDir &store, bool unreadable) {
        main->CoursePicture(name, store);
        if (unreadable)
            main->errorView->Show(CourseOpening::kRefreshUnreadable, 0, tr("Refresh Unreadable."));
    });

    // The decoder scales pictures to the screen; resizes are watched.
    ScaleRequest();
    main->installEventFilter(this);

#ifdef Q_OS_LINUX
    // The desktop's media controls act through the session and the sliders.
    mpris = new Mpris(session, main, opening, side->CoursePage(), this);
    connect(mpris, &Mpris::RaiseWanted, this, &Win::Raise);
    connect(mpris, &Mpris::QuitWanted, this, &Win::close);
#endif

    connect(side, &WSide::PageOpening, main, &WMain::HideAll);
    connect(main->foot->sideButton, &BButton::clicked, this, &Win::SideTog);
    connect(main->sideButton, &BButton::clicked, this, &Win::SideTog);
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
        main->errorView->Show(code, subcode, text);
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
    static_cast<MExam *>(main->examView)->SetCourse(course.lid, QDir(course.folder.absoluteFilePath(QStringLiteral("data"))));
    side->ShowCourse(course);
    CourseLoad(0, 0, QString());
}

void Win::CloseCourse()
{
    if (!opening->IsOpen() || ExamActive())
        return;
    session->Stop(true, false);
    opening->Close();
    QCoreApplication::processEvents();
    main->HideAll();
    if (main->logo)
        main->logo->show();
    ShowSide(true);
    side->Home();
}

// Requests of the pages and items, and the session's operations by the
// names the rest of the player knows them: each goes to the job behind it.
void Win::Error(int code, int subcode, const QString &text) { session->Fail(code, subcode, text); }
bool Win::DbError(const QSqlError &error) { return WDialog::DbError(this, error); }
void Win::Course(const QByteArray &lid, const QByteArray &cid) { opening->Open(lid, cid); }
void Win::Home() { side->Home(); }
void Win::Start(const CourseItem &item, const CourseItem &gate) { session->Start(item, gate); }
void Win::Stop(bool keepScreen, bool quitting) { session->Stop(keepScreen, quitting); }
void Win::Remove(const CourseItem &lesson) { session->Remove(lesson); }
qint64 Win::AddDownload(const CourseItem &lesson) { return downloads->Add(lesson); }
bool Win::ExamActive() { return session->ExamActive(); }

void Win::Upload(int id, QByteArray body, bool defer)
{
    const CourseOpening::Course &course = opening->Current();
    if (id < 0)
        uploads->Add(id, course.lid, course.cid, body, defer);
    else
        uploads->Send(id, body);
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

void Win::KeyPress(QKeyEvent *event)
{
    main->Controls(true);
    if (keys->Key(event))
        return;  // the shortcut sheet opened or closed
    WSlider *volume = main->foot->gain->slider, *rate = main->foot->rate->slider;
    switch (event->key()) {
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
        volume->setValue(volume->value() + (event->key() == Qt::Key_Up ? 1 : -1));
        break;
    case Qt::Key_Space:
    case Qt::Key_MediaPlay:
    case Qt::Key_MediaTogglePlayPause:
        session->Pause();
        break;
    case Qt::Key_BracketLeft:
    case Qt::Key_BracketRight:
        rate->setValue(rate->value() + (event->key() == Qt::Key_BracketRight ? 1 : -1));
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
        dragging = mouse->button() == Qt::LeftButton && !isFullScreen();
        if (dragging)
            pressPosition = mouse->globalPos();
        return true;
    }
    case QEvent::MouseButtonRelease:
        dragging = false;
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
