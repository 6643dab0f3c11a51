/*
 * Builds rows in a loop of queued looks: Poke() queues one Step(), which builds a batch and pokes
 * again until the built end lies far enough below the view or no row is left. Scrolling, resizing
 * and showing start the loop again through Poke().
 */
#include "LazyRows.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <utility>

LazyRows::LazyRows(QWidget *list, More more, Last last)
    : QObject(list), list(list), more(std::move(more)), last(std::move(last))
{
    list->installEventFilter(this);
}

void LazyRows::Poke()
{
    // Several pokes in one turn, such as a burst of scroll signals, fold into a single look.
    if (pending || done)
        return;
    pending = true;
    QTimer::singleShot(0, this, &LazyRows::Step);
}

QScrollArea *LazyRows::Area()
{
    if (!area)
        for (QWidget *up = list->parentWidget(); up; up = up->parentWidget())
            if (auto *found = qobject_cast<QScrollArea *>(up)) {
                area = found;
                break;
            }
    // The flag keeps later looks from connecting the same signals twice.
    if (area && !watching) {
        watching = true;
        QScrollBar *bar = area->verticalScrollBar();
        connect(bar, &QScrollBar::valueChanged, this, &LazyRows::Poke);
        connect(bar, &QScrollBar::rangeChanged, this, &LazyRows::Poke);
        area->viewport()->installEventFilter(this);
    }
    return area;
}

void LazyRows::Step()
{
    // Cleared first, so that the Poke() at the end can queue the next look.
    pending = false;
    if (done || !list->isVisible())
        return;
    if (QScrollArea *shown = Area()) {
        // Geometry as it will be once the rows built so far are laid out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QWidget *viewport = shown->viewport();
        const QWidget *end = last ? last() : list;
        if (end && viewport->isAncestorOf(end)) {
            const int bottom = end->mapTo(viewport, QPoint(0, end->height())).y();
            // Measured from the viewport's top: at a height of 600, building goes on until the end
            // is more than 1200 down, one full view below the visible part.
            if (bottom > 2 * viewport->height())
                return;
        }
    }
    done = !more();
    Poke();
}

bool LazyRows::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == list && event->type() == QEvent::Show) ||
        (area && watched == area->viewport() && event->type() == QEvent::Resize))
        Poke();
    return QObject::eventFilter(watched, event);
}
