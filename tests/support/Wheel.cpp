/*
 * Delivers hand-built wheel events synchronously, one per notch, to the child widget found under a
 * point, or to the containing widget itself when no child lies there.
 */
#include "Wheel.h"

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

QWidget *Wheel::Turn(QWidget *within, QPoint pos, int notches)
{
    QWidget *target = within->childAt(pos);
    if (!target)
        target = within;
    const QPoint global = within->mapToGlobal(pos);
    const QPointF local = target->mapFromGlobal(global);
    const int step = notches > 0 ? 120 : -120;
    // Zero notches send nothing yet still answer the target; -3 sends three events of -120.
    for (int i = 0; i < qAbs(notches); ++i) {
        QWheelEvent event(local, QPointF(global), QPoint(), QPoint(0, step), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // Only events from the system travel up to the parents.
        QSpontaneKeyEvent::setSpontaneous(&event);
        QApplication::instance()->notify(target, &event);
    }
    return target;
}
