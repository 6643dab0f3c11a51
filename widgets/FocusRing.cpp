/*
 * Draws the focus outline as a masked overlay child of the window. A filter on the application
 * sees each FocusIn, releases the ring shown before and, for a keyboard reason, lets the window's
 * ring follow the new widget. The ring then filters the events of that widget and its ancestors
 * and places itself anew when one of them moves, resizes, shows or hides. Install() has to run
 * once the application object exists, as the filter is attached to it.
 */
#include "FocusRing.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPainter>

namespace {
const QColor kAccent(QStringLiteral("#d3b105"));
const QColor kEdgeColour(QStringLiteral("#000"));

// Focus arrives by these reasons from the keyboard or from the program
// acting for it; a click or a window switch shows no ring.
bool KeyboardReason(Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason ||
           reason == Qt::OtherFocusReason;
}

// Watches focus changes for the whole application.
class FocusWatch : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override;
    std::function<void(QWidget *, bool)> changed;
};

bool FocusWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && watched->isWidgetType())
        changed(static_cast<QWidget *>(watched), KeyboardReason(static_cast<QFocusEvent *>(event)->reason()));
    // The filter only observes; answering true would keep the event from its widget.
    return false;
}

// The ring is owned by its window, so this pointer turns null by itself when the window is
// destroyed.
QPointer<FocusRing> shown;  // the ring now on screen, if any (GUI thread only)
}  // namespace

void FocusRing::Install()
{
    static FocusWatch *watch = nullptr;
    if (watch)
        return;
    watch = new FocusWatch(qApp);
    // The old ring is released before the new focus is judged, so a mouse click also removes it
    // and two windows never show a ring at once.
    watch->changed = [](QWidget *widget, bool keyboard) {
        if (shown)
            shown->Release();
        if (!keyboard || widget->isWindow())
            return;
        // The ring is a child of the window and drawn outside its target, so a window that has the
        // focus itself is passed over above.
        FocusRing *ring = Ring(widget->window());
        ring->Follow(widget);
        shown = ring;
    };
    qApp->installEventFilter(watch);
}

QWidget *FocusRing::Target()
{
    return shown && shown->isVisible() ? shown->target.data() : nullptr;
}

FocusRing *FocusRing::Ring(QWidget *window)
{
    // An overlay made earlier for this window is used again, which keeps it to one per window.
    if (auto *ring = window->findChild<FocusRing *>(QString(), Qt::FindDirectChildrenOnly))
        return ring;
    return new FocusRing(window);
}

FocusRing::FocusRing(QWidget *window) : QWidget(window)
{
    setObjectName(QStringLiteral("focusRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void FocusRing::Follow(QWidget *widget)
{
    target = widget;
    // The position is relative to the window, so a move of any widget in between shifts the
    // target; the window's own moves do not matter and the walk stops before it.
    for (QWidget *w = widget; w && w != parentWidget(); w = w->parentWidget()) {
        w->installEventFilter(this);
        watched.append(w);
    }
    Place();
}

void FocusRing::Release()
{
    // A watched widget may have been destroyed since, which leaves a null entry here.
    for (const QPointer<QWidget> &w : qAsConst(watched))
        if (w)
            w->removeEventFilter(this);
    watched.clear();
    target = nullptr;
    hide();
}

void FocusRing::Place()
{
    // This only hides the ring: target and filters stay, so a later Show event brings it back if
    // the target still has the focus.
    if (!target || !target->isVisible() || !target->hasFocus()) {
        hide();
        return;
    }
    const int out = kWidth + kEdge;
    QWidget *window = parentWidget();
    QRect ring(target->mapTo(window, QPoint(0, 0)), target->size());
    // With out = 2 + 1 = 3, a target of 100x30 at (10, 10) gets a ring of 106x36 at (7, 7).
    ring.adjust(-out, -out, out, out);
    QRect visible = ring;
    // Inside a scrolled page the ring stops where the page is cut.
    for (QWidget *w = target->parentWidget(); w && w != window; w = w->parentWidget())
        visible &= QRect(w->mapTo(window, QPoint(0, 0)), w->size()).adjusted(-out, -out, out, out);
    const QRect shownPart = visible & window->rect();
    setGeometry(shownPart);
    // Only the ring itself covers the window: the target shows through.
    const QRect full = ring.translated(-shownPart.topLeft());
    setMask(QRegion(full) - QRegion(full.adjusted(out, out, -out, -out)));
    raise();
    show();
    update();
}

bool FocusRing::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::FocusOut:
    case QEvent::LayoutRequest:
        Place();
        break;
    default:
        break;
    }
    return false;
}

void FocusRing::paintEvent(QPaintEvent *)
{
    if (!target)
        return;
    const int out = kWidth + kEdge;
    QWidget *window = parentWidget();
    // Worked out again from the target and pos(), so the drawing matches the mask even when the
    // overlay is only a cut part of the ring.
    QRect full(target->mapTo(window, QPoint(0, 0)) - pos(), target->size());
    full.adjust(-out, -out, out, out);
    QPainter painter(this);
    // Two nested frames: the outermost pixel is the dark edge, the next two are the accent.
    QRegion edge = QRegion(full) - QRegion(full.adjusted(kEdge, kEdge, -kEdge, -kEdge));
    QRegion accent = QRegion(full.adjusted(kEdge, kEdge, -kEdge, -kEdge)) - QRegion(full.adjusted(out, out, -out, -out));
    for (const QRect &r : edge)
        painter.fillRect(r, kEdgeColour);
    for (const QRect &r : accent)
        painter.fillRect(r, kAccent);
}
