#pragma once

#include <QWidget>

class BButton;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// The frame of every side-panel page: a header bar with a back button and a
// title (pages append their own buttons to the header row) above a scroll
// area that scrolls by dragging. Built hidden.
class WPane : public QWidget
{
    Q_OBJECT
public:
    WPane();

    QWidget *headRow;         // back button, title, stretch, page buttons
    QWidget *content;         // the scroll area's widget; the page fills it
    QVBoxLayout *layout;      // header, (busy ring), scroll area
    QVBoxLayout *headLayout;  // header row, (search row)
    QHBoxLayout *rowLayout;   // the header row's layout
    QLabel *title;
    BButton *back;
    QScrollArea *scroll;
};
