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

    // text elided at the right to width pixels of Icon::Font() (the
    // lists' shared metrics; the application font before the window exists).
    static QString Elide(const QString &text, int width = kElide);
    // U+200E when the interface reads left to right, else U+200F: put in
    // front of titles so a title in the other script keeps the interface's
    // direction.
    static QString Mark();

    static constexpr int kElide = 2300;  // px of Icon::Font(), about 29 average characters

    // The parts of the frame, for whoever shows the page or fills a frame
    // of its own (the empty library's notice).
    QLabel *Title() const { return title; }
    BButton *BackButton() const { return back; }
    QHBoxLayout *Row() const { return rowLayout; }
    QWidget *HeadRow() const { return headRow; }
    QWidget *Content() const { return content; }
    QScrollArea *Scroll() const { return scroll; }

signals:
    // The back button was clicked; whoever shows the page decides where to.
    void Back();

protected:
    // The pages build themselves into the frame.
    QWidget *headRow;         // back button, title, stretch, page buttons
    QWidget *content;         // the scroll area's widget; the page fills it (a page may replace it)
    QVBoxLayout *layout;      // header, (busy ring), scroll area
    QVBoxLayout *headLayout;  // header row, (search row)
    QHBoxLayout *rowLayout;   // the header row's layout
    QLabel *title;
    BButton *back;
    QScrollArea *scroll;
};
