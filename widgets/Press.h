#pragma once

#include <QAccessible>
#include <QObject>

#include <functional>

class QWidget;

// Makes a custom-painted widget (a row, a drawn button) a control for the
// keyboard and for assistive technology: it takes the focus by Tab, Enter and
// Space run its action as a left click does, Shift+F10 asks for its menu as
// the Menu key does (a keyboard context menu event), and assistive technology sees
// it in the given role with a "press" action that runs the same action.
// The helper is a child of the widget and ends with it.
class Press : public QObject
{
    Q_OBJECT
public:
    static Press *Make(QWidget *widget, QAccessible::Role role, std::function<void()> action);
    // The helper of widget, null when it has none.
    static Press *Of(const QObject *widget);

    QAccessible::Role Role() const { return role; }
    void Run() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Press(QWidget *widget, QAccessible::Role role, std::function<void()> action);

    QAccessible::Role role;
    std::function<void()> action;
};
