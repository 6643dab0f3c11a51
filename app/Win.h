#pragma once

#include <QWidget>

class QSqlError;

// The main window. For now it shows the idle screen (logo and name) and owns
// the database error dialog; the player screen, side panel and playback
// machinery are built on top of it.
class Win : public QWidget
{
    Q_OBJECT
public:
    Win();

    // Shows the database error dialog when error carries one and returns
    // true; callers then abandon their operation.
    bool DbError(const QSqlError &error);

protected:
    void closeEvent(QCloseEvent *event) override;
};
