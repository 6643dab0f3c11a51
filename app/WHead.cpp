/*
 * Builds the shaded strip along the top of the player screen and turns clicks on its buttons into
 * calls on the window passed in as win. Apart from pinned it keeps no window state: a button
 * changes the window, the window gets a state-change event, and Win answers that by calling
 * States, which picks the buttons to show.
 */
#include "WHead.h"

#include "base/Build.h"
#include "widgets/BButton.h"
#include "widgets/Desktop.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QUrl>

WHead::WHead(QWidget *window, QWidget *parent) : QFrame(parent), win(window)
{
    setObjectName(QStringLiteral("HEAD"));
    setStyleSheet(QStringLiteral("#HEAD {background: QLinearGradient(x1: 0, y1: 0, x2: 0, y2: 1, "
                                 "stop: 0 rgba(0, 0, 0, 0.8), stop: 1 rgba(0, 0, 0, 0));}"));
    setFixedHeight(70);

    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    // Of the 70 px of height, the margins of 15 and 23 leave 32 for the row, just the height of
    // the application icon.
    layout->setContentsMargins(18, 15, 15, 23);

    app = new QPushButton(QIcon(QStringLiteral(":/skin/icon")), QCoreApplication::applicationName(), this);
    app->setFlat(true);
    app->setIconSize(QSize(32, 32));
    app->setStyleSheet(QStringLiteral("color: #FFF; font-weight: bold; font-size: 16px; margin-right:5px;"));
    app->setCursor(Qt::PointingHandCursor);
    // A click does not take the focus, so Space and the arrows keep reaching the window's own key
    // handling.
    app->setFocusPolicy(Qt::TabFocus);
    connect(app, &QPushButton::clicked, this, [this] { Desktop::Open(this, QUrl(HomeSite(domain))); });
    layout->addWidget(app);
    layout->addStretch();

    pin = new BButton(QStringLiteral("pin"), tr("Always on Top"), 16, 26);
    min = new BButton(QStringLiteral("min"), tr("Minimize"), 16, 26);
    max = new BButton(QStringLiteral("max"), tr("Maximize"), 16, 26);
    norm = new BButton(QStringLiteral("norm"), tr("Normalize"), 16, 26);
    full = new BButton(QStringLiteral("full"), tr("Full Screen"), 16, 26);
    close = new BButton(QStringLiteral("close"), tr("Exit"), 16, 26);
    for (BButton *button : {pin, min, max, norm, full, close})
        layout->addWidget(button);
    pin->setObjectName(QStringLiteral("pin"));
    min->setObjectName(QStringLiteral("min"));
    max->setObjectName(QStringLiteral("max"));
    norm->setObjectName(QStringLiteral("norm"));
    full->setObjectName(QStringLiteral("full"));
    close->setObjectName(QStringLiteral("close"));
    // States runs only after a state change, so the set for a normal window is made here.
    norm->hide();

    connect(pin, &BButton::clicked, this, [this] {
        pinned = !pinned;
        this->win->setWindowFlag(Qt::WindowStaysOnTopHint, pinned);
        this->win->show();  // changing the flags hides the window
        pin->setIcon(pinned ? pinOnIcon : pinIcon);
    });
    connect(min, &BButton::clicked, this, [this] {
        // A frameless window cannot be minimised on every platform.
        this->win->setWindowFlag(Qt::FramelessWindowHint, false);
        this->win->show();
        this->win->showMinimized();
        // Putting the hint back hides the window once more, hence the second show.
        this->win->setWindowFlag(Qt::FramelessWindowHint, true);
        this->win->show();
    });
    connect(max, &BButton::clicked, this, [this] { this->win->showMaximized(); });
    connect(norm, &BButton::clicked, this, [this] { this->win->showNormal(); });
    connect(full, &BButton::clicked, this, [this] { this->win->showFullScreen(); });
    // This only asks: Win ignores the close event and quits through CloseRequest, which does
    // nothing while an exam is active.
    connect(close, &BButton::clicked, this, [this] { this->win->close(); });
}

void WHead::States()
{
    // Full screen alone shows norm and max; maximised alone shows norm and full; with both bits
    // set only norm is left.
    const Qt::WindowStates state = win->windowState();
    norm->setVisible(state & (Qt::WindowMaximized | Qt::WindowFullScreen));
    max->setVisible(!(state & Qt::WindowMaximized));
    full->setVisible(!(state & Qt::WindowFullScreen));
}

QString WHead::HomeSite(const QString &domain)
{
    // Without a dot indexOf gives -1, so the whole string is kept. The last three characters go
    // whatever they are: help.example.org/en becomes example.org/en, then example.org.
    QString host = domain.mid(domain.indexOf(QLatin1Char('.')) + 1);
    host.chop(3);
    return QStringLiteral("https://") + host;
}
