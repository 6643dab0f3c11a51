/*
 * Turns input on a lesson line into its actions: opening the lesson, queuing its file or deleting
 * it. Mouse, keyboard and touch input all arrive in event(), which either emits OpenWanted or
 * opens the menu at a global point. The menu entries work on Value() and reach the window through
 * a cast to LibraryHost, so a line in any other window queues and removes nothing.
 */
#include "WMedia.h"

#include "widgets/WDialog.h"
#include "library/LibraryHost.h"
#include "library/WAction.h"

#include <QFileInfo>
#include <QGestureEvent>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTapAndHoldGesture>

WMedia::WMedia(int number, const CourseItem &lesson, WSegment *segment) : WContent(number, lesson, segment)
{
    // Without this grab Qt sends no tap-and-hold gesture to event().
    grabGesture(Qt::TapAndHoldGesture);
}

qint64 WMedia::AddDownload()
{
    auto *host = dynamic_cast<LibraryHost *>(window());
    return host ? host->AddDownload(Value()) : 0;
}

void WMedia::Menu(const QPoint &globalPos)
{
    const CourseItem &lesson = Value();
    // The size on disk decides whether the download is offered, and a missing file counts as 0
    // bytes. With 1000 bytes listed for the chosen variant, a partial file of 400 still gets the
    // entry and one of 1000 does not; a listed size of 0 never does.
    const QFileInfo info(lesson.File());
    QMenu menu(this);
    // A local lesson has nowhere to be fetched from.
    if (!lesson.local && (info.exists() ? info.size() : 0) < lesson.sizes[lesson.Low() ? 1 : 0]) {
        auto *add = new WAction(tr("Add to Download List"), &menu);
        connect(add, &QAction::triggered, this, [this] { AddDownload(); });
        menu.addAction(add);
    }
    if (info.exists()) {
        auto *remove = new WAction(tr("Delete File"), &menu);
        // The dialog is a child of the line, not of the menu, because the menu is a local that is
        // destroyed when Menu returns.
        connect(remove, &QAction::triggered, this, [this] {
            (new WDialog(this))
                ->Button(tr("Cancel"), nullptr)
                ->Button(tr("Delete File"),
                         [this] {
                             if (auto *host = dynamic_cast<LibraryHost *>(window()))
                                 host->Remove(Value());
                         })
                ->Message(tr("Delete %1 File?").arg(Value().name.toHtmlEscaped()), true);
        });
        menu.addAction(remove);
    }
    if (!menu.actions().isEmpty())
        menu.exec(globalPos);
}

bool WMedia::event(QEvent *event)
{
    if (!isEnabled())
        return WContent::event(event);
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            emit OpenWanted();
        else if (mouse->button() == Qt::RightButton)
            Menu(mapToGlobal(mouse->pos()));
        return true;
    }
    case QEvent::ContextMenu:
        // From the keyboard (the Menu key, Shift+F10): the menu opens over
        // the row. A right click's own event is the release above.
        if (static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Mouse)
            return WContent::event(event);
        Menu(mapToGlobal(rect().center()));
        return true;
    case QEvent::Gesture: {
        // Only the start of a hold opens the menu; its later states are consumed, so one hold
        // cannot open it twice.
        auto *gesture = static_cast<QGestureEvent *>(event)->gesture(Qt::TapAndHoldGesture);
        if (gesture && gesture->state() == Qt::GestureStarted)
            Menu(static_cast<QTapAndHoldGesture *>(gesture)->position().toPoint());
        return true;
    }
    default:
        return WContent::event(event);
    }
}
