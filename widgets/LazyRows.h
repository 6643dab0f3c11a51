#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QScrollArea;
class QWidget;

// Builds the rows of a long list a batch at a time while the end of what is
// built is near the visible part of the scroll area the list is shown in
// (within a viewport's height below it), one batch per turn of the event
// loop, so that a list of tens of thousands of rows neither freezes the
// window nor holds widgets nobody has scrolled to. A list that is hidden
// builds nothing; scrolling, resizing and showing it build on. A list
// outside any scroll area builds on until it is complete. GUI thread.
class LazyRows : public QObject
{
public:
    // Builds the next batch of rows into list; answers false once no row
    // is left to build.
    using More = std::function<bool()>;
    // The last row built, whose bottom is the end of what is built (null
    // while none is); without it, the list's own bottom.
    using Last = std::function<QWidget *()>;

    // Lives as long as list (its parent).
    LazyRows(QWidget *list, More more, Last last = Last());

    // Looks again at the next turn of the event loop whether rows are due.
    void Poke();
    // Every row is built.
    bool Done() const { return done; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Step();
    // The scroll area that shows the list, watched from the first look on.
    QScrollArea *Area();

    QWidget *list;
    More more;
    Last last;
    QPointer<QScrollArea> area;
    bool watching = false;  // the area's scroll bar and viewport are watched
    bool pending = false;   // a look is queued
    bool done = false;
};
