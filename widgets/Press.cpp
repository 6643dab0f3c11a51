#include "Press.h"

#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

// What assistive technology sees of a widget made a control: the role Press
// holds, the widget's accessible name and description, and a "press"
// action that runs the widget's action.
class APress : public QAccessibleWidget
{
public:
    using QAccessibleWidget::QAccessibleWidget;

    QAccessible::Role role() const override
    {
        const Press *press = Press::Of(widget());
        return press ? press->Role() : QAccessible::Client;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.focusable = widget()->focusPolicy() != Qt::NoFocus;
        return state;
    }

    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }

    void doAction(const QString &actionName) override
    {
        if (actionName != pressAction()) {
            QAccessibleWidget::doAction(actionName);
            return;
        }
        if (const Press *press = Press::Of(widget()); press && widget()->isEnabled())
            press->Run();
    }
};

}  // namespace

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
    // The control's interface replaces any made before (Qt's own answers
    // first for a plain QWidget, and one may have been asked for while the
    // widget was built).
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    QAccessible::registerAccessibleInterface(new APress(widget));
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
    // Shift+F10 asks for the control's menu, as the Menu key does.
    if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier) {
        auto *widget = static_cast<QWidget *>(watched);
        const QPoint centre = widget->rect().center();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, centre, widget->mapToGlobal(centre));
        QCoreApplication::sendEvent(widget, &menu);
        return true;
    }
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
