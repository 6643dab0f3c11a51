#pragma once

#include <QPoint>

class QWidget;

// Turns the mouse wheel over a shown window as the desktop does: each notch
// is a wheel event marked as coming from the system, sent to the deepest
// widget under the pointer, so that Qt offers whatever that widget leaves
// unused to its parents in turn.
class Wheel
{
public:
    // notches > 0 turn away from the user (up), < 0 towards the user
    // (down), one event of 120 eighths of a degree each, at pos of within.
    // Answers the widget under the pointer, which got the events.
    static QWidget *Turn(QWidget *within, QPoint pos, int notches);
};
