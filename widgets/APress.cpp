/*
 * Answers Qt's accessibility queries by looking up the widget's Press helper on each call, so the
 * role and the press action come from the helper it has at that moment.
 */
#include "APress.h"

#include "widgets/Press.h"

#include <QWidget>

APress::APress(QWidget *widget) : QAccessibleWidget(widget)
{
}

QAccessible::Role APress::role() const
{
    const Press *press = Press::Of(widget());
    return press ? press->Role() : QAccessible::Client;
}

QAccessible::State APress::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.focusable = widget()->focusPolicy() != Qt::NoFocus;
    return state;
}

QStringList APress::actionNames() const
{
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
}

void APress::doAction(const QString &actionName)
{
    if (actionName != pressAction()) {
        QAccessibleWidget::doAction(actionName);
        return;
    }
    // Run() does not look at the enabled state itself, so a disabled widget has to be ruled out
    // here.
    if (const Press *press = Press::Of(widget()); press && widget()->isEnabled())
        press->Run();
}
