#include "WheelGuard.h"

#include <QEvent>
#include <QWidget>

WheelGuard *WheelGuard::Of(Rule rule)
{
    // Made on first use in the GUI thread; widgets drop a filter that is
    // gone, so the order of destruction at exit does not matter.
    static WheelGuard focused(Rule::Focused);
    static WheelGuard stop(Rule::Stop);
    return rule == Rule::Focused ? &focused : &stop;
}

void WheelGuard::Focused(QWidget *widget)
{
    if ((widget->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
        widget->setFocusPolicy(Qt::StrongFocus);
    widget->installEventFilter(Of(Rule::Focused));
}

void WheelGuard::Stop(QWidget *widget)
{
    widget->installEventFilter(Of(Rule::Stop));
}

bool WheelGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Wheel)
        return false;
    if (rule == Rule::Stop) {
        event->accept();
        return true;
    }
    auto *widget = static_cast<QWidget *>(watched);
    if (widget->hasFocus())
        return false;
    // Handled here but not accepted: the application offers the turn to
    // the parent next.
    event->ignore();
    return true;
}
