#pragma once

#include <QFrame>

class QKeyEvent;

// The shortcut sheet: a layer over the whole player screen listing every
// key and mouse action of the window, in the interface language and
// mirrored for right-to-left ones. F1 or "?" opens it; any key (the window
// passes them here first) or click closes it.
class MKeys : public QFrame
{
    Q_OBJECT
public:
    explicit MKeys(QWidget *screen);

    // Whether the key asks for the sheet: F1, or "?" in any keyboard layout
    // (the Arabic-script question mark included).
    static bool Opens(const QKeyEvent *event);
    void Show();
    // A key press of the window: the first key, whichever, closes the
    // shown sheet; F1 or "?" opens it. Answers whether it took the key.
    bool Key(QKeyEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};
