#pragma once

#include <QString>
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

    // text elided at the right to width pixels of Icon::fmetrics (the
    // lists' shared metrics; the application font before the window exists).
    static QString Elide(const QString &text, int width = kElide);
    // U+200E when the interface reads left to right, else U+200F: put in
    // front of titles so a title in the other script keeps the interface's
    // direction.
    static QString Mark();

    static constexpr int kElide = 2300;  // px of Icon::fmetrics, about 29 average characters

    QWidget *headRow;         // back button, title, stretch, page buttons
    QWidget *content;         // the scroll area's widget; the page fills it
    QVBoxLayout *layout;      // header, (busy ring), scroll area
    QVBoxLayout *headLayout;  // header row, (search row)
    QHBoxLayout *rowLayout;   // the header row's layout
    QLabel *title;
    BButton *back;
    QScrollArea *scroll;

signals:
    // The back button was clicked; whoever shows the page decides where to.
    void Back();
};
