#pragma once

#include <QPushButton>

// The flat icon button of page headers, the title bar and the control bar:
// the icon ":/img/<icon>.svg", a tool tip, a fixed size. Tab reaches it
// (a click leaves the focus where it was, so the player's keys go on
// working); Enter and Space press it; its tool tip is its accessible name.
class BButton : public QPushButton
{
    Q_OBJECT
public:
    // height 0 makes the button square; a bottom inset other than 0 lifts the
    // icon by that many pixels of bottom padding.
    BButton(const QString &icon, const QString &toolTip, int iconSize, int width, int height = 0,
            int bottomInset = 0);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
