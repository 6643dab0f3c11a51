#pragma once

#include <QObject>

class QWidget;

// Keeps a turn of the mouse wheel to what lies under the pointer and is
// meant for it. Qt hands a wheel event a widget leaves unused on to its
// parent; without a guard a page scrolled past its end, or a control bar
// over the player screen, would pass the rest of the turn to the volume
// underneath, and a slider or combo box the page scrolls past would take
// the turn meant for the page. One filter object per rule, shared by every
// widget it guards; GUI thread.
class WheelGuard : public QObject
{
public:
    // widget takes the wheel only while it has the keyboard focus (a click
    // gives it); otherwise the turn goes on to its parent, so the page
    // under it scrolls. A widget that took focus from the wheel alone would
    // keep every later turn: such a policy becomes a click policy.
    static void Focused(QWidget *widget);
    // widget keeps every turn that reaches it: what it could not use (a
    // page at its end, a bar of buttons) goes no further. Its children
    // still have the turn first; on a scroll area the page scrolls first.
    static void Stop(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Rule { Focused, Stop };
    explicit WheelGuard(Rule rule) : rule(rule) {}
    static WheelGuard *Of(Rule rule);

    const Rule rule;
};
