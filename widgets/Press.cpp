#include "Press.h"

#include "widgets/APress.h"

#include <QKeyEvent>
#include <QWidget>

Press *Press::Make(QWidget *widget, QAccessible::Role role, std::function<void()> action)
{
    return new Press(widget, role, std::move(action));
}

Press *Press::Of(const QObject *widget)
{
    return widget ? widget->findChild<Press *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

Press::Press(QWidget *widget, QAccessible::Role role, std::function<void()> action)
    : QObject(widget), role(role), action(std::move(action))
{
    setObjectName(QStringLiteral("press"));
    // Tab only: a click keeps the focus where it was, so the player's own
    // keys (space, arrows) go on working after the mouse was used.
    widget->setFocusPolicy(Qt::TabFocus);
    widget->installEventFilter(this);
    // An interface made for the widget before it was a control (while it
    // was built) goes, so the next ask makes the control's.
    if (QAccessible::isActive()) {
        QAccessibleInterface *made = QAccessible::queryAccessibleInterface(widget);
        if (made && !dynamic_cast<APress *>(made))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    }
}

void Press::Run() const
{
    if (action)
        action();
}

bool Press::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (!key->isAutoRepeat())
            Run();
        return true;
    default:
        return false;
    }
}
