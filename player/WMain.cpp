#include "WMain.h"

#include "base/ClockText.h"
#include "base/Configs.h"
#include "player/MCaptions.h"
#include "player/MError.h"
#include "player/MLoad.h"
#include "widgets/BButton.h"
#include "widgets/WheelGuard.h"
#include "playback/MVideoC.h"
#include "playback/MVideoG.h"
#include "player/WFoot.h"

#include <QCoreApplication>
#include <QImage>
#include <QDir>
#include <QLabel>
#include <QTimer>
#include <QWindow>

#include <cmath>
extern "C" {
#include <libavutil/avutil.h>
#include <libavutil/mathematics.h>
}

namespace {

int roundUp(double x)
{
    return int(std::floor(x + 0.5));
}

} // namespace

WMain::WMain(QWidget *parent) : QWidget(parent) {}

void WMain::SetIdle(QWidget *page)
{
    logo = page;
}

void WMain::SetHead(QWidget *bar)
{
    head = bar;
}

void WMain::AddLayer(QWidget *layer)
{
    if (layer->parentWidget() != this)
        layer->setParent(this);
    layers.append(layer);
}

void WMain::Init()
{
    // The window's screens lie under the overlays: a failure or the loading
    // ring shows over a page or picture.
    // Captions lie just above the picture, under every screen and overlay.
    captions = new MCaptions(this);
    captions->lower();
    captions->show();
    if (auto *view = dynamic_cast<QWidget *>(surface))
        view->lower();
    loading = new MLoad(this);
    errorView = new MError(this);
    foot = new WFoot();
    foot->setParent(this);
    sideButton = new BButton(QStringLiteral("side_on"), tr("Toggle Sidebar"), 22, 34);
    sideButton->setParent(this);
    sideButton->setObjectName(QStringLiteral("sideToggle"));
    sideButton->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 0.6); border-radius: 3px"));
    connect(sideButton, &BButton::clicked, this, &WMain::SideWanted);
    notice = new QLabel(this);
    notice->setObjectName(QStringLiteral("notice"));
    notice->setAlignment(Qt::AlignCenter);
    notice->setAttribute(Qt::WA_TransparentForMouseEvents);
    notice->setStyleSheet(QStringLiteral(
        "background: rgba(0, 0, 0, 0.6); color: white; border-radius: 4px; padding: 6px 12px; font-size: 14px"));
    previewTip = new QLabel(this);
    previewTip->setObjectName(QStringLiteral("preview"));
    previewTip->setAttribute(Qt::WA_TransparentForMouseEvents);
    previewTip->setStyleSheet(QStringLiteral("border: 1px solid #d3b105; background: black"));
    noticeTimer = new QTimer(this);
    noticeTimer->setSingleShot(true);
    noticeTimer->setInterval(kNoticeMs);
    connect(noticeTimer, &QTimer::timeout, notice, &QWidget::hide);
    // The volume follows the wheel over the picture only: a failure's
    // message and the control bar keep their turns (its volume control
    // steps itself).
    WheelGuard::Stop(errorView);
    WheelGuard::Stop(foot);
    // The title bar was made before the layers; it stays on top so that the
    // window can always be moved and closed.
    if (head)
        head->raise();
    initialised = true;
    HideAll();
    SideIcons();
    Layout();
}

void WMain::HideAll()
{
    started = false;
    if (loading)
        loading->Show(1, QString());
    QList<QWidget *> all = layers;
    all << errorView << foot << sideButton << notice << previewTip;
    for (QWidget *layer : qAsConst(all))
        if (layer)
            layer->hide();
    if (surface)
        surface->Show(0, 0);
    if (captions)
        captions->Clear();
}

void WMain::Controls(bool show)
{
    if (!initialised)
        return;
    bool visible = true;
    if (!show) {
        // Controls in use stay: the pointer rests on the bar (where the
        // screen sees no movement) or one of its controls has the focus.
        if (!foot->isHidden() && foot->InUse()) {
            idleTicks = 0;
            return;
        }
        if (idleTicks++ != 2)
            return;
        visible = false;
    } else {
        idleTicks = 0;
    }

    foot->setVisible(visible && started);
    PlaceCaptions();
    // With no lesson on screen the control bar is away; the floating button
    // then keeps the side panel reachable for as long as the title bar shows.
    sideButton->setVisible(visible && !started);

    const bool shown = head ? !head->isHidden() : controlsShown;
    if (shown == visible)
        return;
    controlsShown = visible;
    if (head)
        head->setVisible(visible);
    setCursor(!visible && window()->isFullScreen() ? Qt::BlankCursor : Qt::ArrowCursor);
}

bool WMain::HiddenBarAt(const QPoint &pos) const
{
    return initialised && started && foot->isHidden() && foot->geometry().contains(pos);
}

bool WMain::Wake(const QPoint &pos)
{
    if (!HiddenBarAt(pos))
        return false;
    Controls(true);
    return true;
}

void WMain::Hover(const QPoint &pos)
{
    const bool waking = HiddenBarAt(pos);
    Controls(true);
    if (waking)
        foot->Woken(mapToGlobal(pos));
}

void WMain::Start(int width, int height)
{
    started = true;
    videoWidth = width;
    videoHeight = height;
    if (loading)
        loading->Show(1, QString());
    if (width > 0 && height > 0 && surface)
        surface->Show(width, height);
    Layout();
}

bool WMain::Fits(const AVFrame *frame) const
{
    if (surfaceGpu)
        return frame->format == AV_PIX_FMT_YUV420P || frame->format == AV_PIX_FMT_YUVJ420P;
    return frame->format == AV_PIX_FMT_RGB32;
}

void WMain::Paint(AVFrame *frame)
{
    // A picture made for the other surface would be read with the wrong
    // plane layout (and past the end of its planes).
    if (!surface || (frame && !Fits(frame))) {
        MVideo::FramePtr drop(frame);
        return;
    }
    // The captions follow the picture handed to the surface, whatever the
    // decoder has reached meanwhile.
    if (frame && captions && frame->pts != AV_NOPTS_VALUE && frame->time_base.den > 0)
        captions->Time(av_rescale_q_rnd(frame->pts, frame->time_base, AVRational{1, 1000}, AV_ROUND_DOWN));
    surface->Paint(frame);
    if (loading && !loading->isHidden())
        loading->Show(1, QString());
}

int WMain::Delay() const
{
    return surface ? surface->Delay() : 0;
}

void WMain::Loading(double fraction, const QString &text)
{
    if (logo)
        logo->hide();
    if (errorView)
        errorView->hide();
    if (loading)
        loading->Show(fraction, text);
}

bool WMain::Surface(bool gpu, bool hwd, int quality)
{
    if (surface && surfaceGpu == gpu && surfaceHwd == hwd && surfaceQuality == quality)
        return false;
    delete surface;
    QWidget *view;
    if (gpu) {
        GlWindow();
        auto *video = new MVideoG(this, quality);
        video->setAttribute(Qt::WA_OpaquePaintEvent);
        surface = video;
        view = video;
    } else {
        auto *video = new MVideoC(this);
        surface = video;
        view = video;
    }
    view->setAutoFillBackground(false);
    view->lower();
    view->hide();
    surfaceGpu = gpu;
    surfaceHwd = hwd;
    surfaceQuality = quality;
    Layout();
    return true;
}

void WMain::GlWindow()
{
    // A window made as a plain raster window cannot show an OpenGL child:
    // it is made again, OpenGL-capable, keeping its place and state. New
    // windows are made that way from now on.
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets, false);
    QWindow *handle = window()->windowHandle();
    if (!handle || handle->surfaceType() != QSurface::RasterSurface)
        return;
    const bool visible = handle->isVisible();
    handle->destroy();
    handle->setSurfaceType(QSurface::RasterGLSurface);
    handle->create();
    if (visible)
        handle->setVisible(true);
}

void WMain::Layout()
{
    const int w = width();
    const int h = height();
    if (logo)
        logo->setGeometry(0, 0, w, h);
    if (head)
        head->resize(w, head->height());

    if (initialised && surface && videoWidth > 0 && videoHeight > 0) {
        const int byHeight = roundUp(double(h) * videoWidth / videoHeight);
        const int byWidth = roundUp(double(w) * videoHeight / videoWidth);
        if (h < byWidth)
            picture = QRect(QPoint((w - byHeight) / 2, 0), QSize(byHeight, h));
        else
            picture = QRect(QPoint(0, (h - byWidth) / 2), QSize(w, byWidth));
        surface->Size(picture.topLeft(), picture.size());
    }
    if (captions) {
        captions->setGeometry(0, 0, w, h);
        PlaceCaptions();
    }

    QList<QWidget *> covering = layers;
    covering << loading << errorView;
    for (QWidget *layer : qAsConst(covering))
        if (layer)
            layer->setGeometry(0, 0, w, h);
    if (sideButton)
        sideButton->move(w - kFloatingBand, h - kFloatingBand);
    if (notice) {
        // On one line, unless it is longer than the screen is wide (a
        // file's path): then it wraps within it.
        notice->setWordWrap(false);
        notice->adjustSize();
        const int room = qMax(100, w - 24);
        if (notice->width() > room) {
            notice->setWordWrap(true);
            notice->resize(room, notice->heightForWidth(room));
        }
        const int top = head && !head->isHidden() ? head->height() : 0;
        notice->move((w - notice->width()) / 2, top + 12);
    }
    if (foot)
        foot->setGeometry(0, h - foot->height(), w, foot->height());
}

void WMain::PlaceCaptions()
{
    if (captions && foot)
        captions->Place(picture, foot->isHidden() ? 0 : foot->height());
}

void WMain::Silent()
{
    Say(tr("No sound device: playing without sound"));
}

void WMain::Say(const QString &text)
{
    if (!notice)
        return;
    // Notices that come together (no sound and unreadable captions at a
    // lesson's start) both stay; a later one takes the place of the last.
    const bool together = !notice->isHidden() && noticeSince.isValid() && noticeSince.elapsed() < 500 &&
                          notice->text() != text;
    notice->setText(together ? notice->text() + '\n' + text : text);
    noticeSince.start();
    Layout();
    notice->show();
    notice->raise();
    if (head)
        head->raise();
    noticeTimer->start();
}

void WMain::Repeat(double from, double to)
{
    if (!foot)
        return;
    foot->Repeat(from, to);
    // Clocks stay left to right inside right-to-left sentences.
    const auto clock = [](double seconds) { return QChar(0x2066) + ClockText::Format(qint64(seconds)) + QChar(0x2069); };
    if (from < 0)
        Say(tr("A-B repeat off"));
    else if (to < 0)
        Say(tr("A-B repeat from %1: press L again at its end").arg(clock(from)));
    else
        Say(tr("A-B repeat: %1 to %2").arg(clock(from), clock(to)));
}

void WMain::PreviewAt(const QPoint &global)
{
    previewPlace = global;
}

void WMain::PreviewPicture(const QImage &image)
{
    if (!previewTip)
        return;
    if (image.isNull() || !started || foot->isHidden()) {
        previewTip->hide();
        return;
    }
    previewTip->setPixmap(QPixmap::fromImage(image));
    previewTip->adjustSize();
    // Centred over the pointer, just above the control bar, and kept on
    // the screen.
    const QPoint local = mapFromGlobal(previewPlace);
    const int x = qBound(0, local.x() - previewTip->width() / 2, qMax(0, width() - previewTip->width()));
    previewTip->move(x, foot->y() - previewTip->height() - 4);
    previewTip->show();
    previewTip->raise();
}

void WMain::Snapshot(const QString &path)
{
    if (path.isEmpty()) {
        Say(tr("The picture could not be saved"));
        return;
    }
    // The home folder reads as "~", which keeps the notice short.
    QString shown = QDir::toNativeSeparators(path);
    const QString home = QDir::toNativeSeparators(QDir::homePath());
    if (shown.startsWith(home + QDir::separator()))
        shown = QLatin1Char('~') + shown.mid(home.size());
    Say(tr("Picture saved to %1").arg(QChar(0x2066) + shown + QChar(0x2069)));
}

void WMain::SideIcons(bool sideShown, bool narrowLayout)
{
    sideVisible = sideShown;
    narrow = narrowLayout ? 1 : 0;
    SideIcons();
}

void WMain::SideIcons()
{
    if (!foot)
        return;
    const QIcon &icon = !sideVisible ? sideIcon : narrow == 1 ? sideOnVIcon : sideOnIcon;
    foot->SideIcon(icon);
    sideButton->setIcon(icon);
}

void WMain::resizeEvent(QResizeEvent *event)
{
    Layout();
    QWidget::resizeEvent(event);
}

void WMain::CoursePicture(const QString &name)
{
    courseImage = name;
    loading->Show(1, QString());
    Surface(CONFS->vgpu, CONFS->vhwd, CONFS->vquality);
}
