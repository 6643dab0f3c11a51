#pragma once

#include <QFrame>
#include <QIcon>

class BButton;
class QPushButton;

// The window's own title bar across the top of the player screen: the
// application button (home site) and the pin, minimise, maximise, normalise,
// full-screen and close buttons. It shows and hides with the player controls.
class WHead : public QFrame
{
    Q_OBJECT
public:
    // window is the frameless window the buttons act on.
    WHead(QWidget *window, QWidget *parent);

    // After a window-state change: norm only when maximised or full screen,
    // max unless maximised, full unless full screen.
    void States();
    // The home site: https:// + the help-site host without its first label
    // and without the language suffix.
    static QString HomeSite(const QString &domain);

    // The window stays on top.
    bool Pinned() const { return pinned; }

private:
    // Object names "pin", "min", "max", "norm", "full" and "close".
    QPushButton *app;
    BButton *pin;
    BButton *norm;
    BButton *full;
    BButton *min;
    BButton *max;
    BButton *close;
    bool pinned = false;  // the window stays on top
    QIcon pinIcon{QStringLiteral(":/img/pin.svg")};
    QIcon pinOnIcon{QStringLiteral(":/img/pin_on.svg")};
    QWidget *win;
};
