#pragma once

#include <QWidget>

// The idle page of the player screen, shown while nothing plays: the logo,
// the player's name and its version on black.
class WIdle : public QWidget
{
    Q_OBJECT
public:
    explicit WIdle(QWidget *parent = nullptr);
};
