#pragma once

#include <QAccessibleWidget>

// What assistive technology sees of a widget made a control by Press: the
// role Press holds, the widget's accessible name and description, and a
// "press" action that runs the widget's action.
class APress : public QAccessibleWidget
{
public:
    explicit APress(QWidget *widget);

    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
};
