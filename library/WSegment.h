#pragma once

#include "base/CourseItem.h"
#include "library/WSearch.h"

#include <QVector>

#include <functional>

class QLabel;
class QVBoxLayout;
class LazyRows;
class WSegHead;

// A collapsible block of the course page: a head line and a body holding
// the segment's description and items. Built collapsed, with its items
// waiting as places: once the body shows (expanded, or held open by the
// current item) item lines are built in order a batch at a time as they
// come near the visible part of the page (LazyRows), so neither a course
// nor a segment of thousands of lessons builds lines nobody scrolled to.
// A search matches waiting items by their values, which the page keeps,
// and items built later take the last search's filter.
class WSegment : public WSearch
{
    Q_OBJECT
public:
    // What the page tells of the item at place: its line, made (the page
    // knows numbers and the course), and its value. Both answer null for a
    // page no longer shown.
    using Build = std::function<WSearch *(int place)>;
    using Value = std::function<const CourseItem *(int place)>;

    // From a "seg" entry; the keys are its name and description as written
    // (not lower-cased).
    WSegment(const CourseItem &segment, Build build, Value value);

    // Appends an item, waiting; answers its place.
    int Add();
    int Count() const { return items.size(); }
    // The item at place, built and put in its place in the body when it is
    // not yet; null when place is out of range or it cannot be built.
    WSearch *Item(int place);
    // Builds the description and every waiting item at once (tools and
    // tests that walk the whole page).
    void Fill();
    // Items built so far.
    int Built() const { return builtCount; }

    // Filters the segment's items; the segment shows when an item matched,
    // the text is empty or its own keys contain the text. Answers false.
    bool Search(const QString &text) override;
    // While one of its items is current (on) the segment stays open and its
    // head takes no clicks.
    void Hold(bool on);
    // The segment's share of lesson time watched, on its head; below 0 none.
    void Share(int percent);
    // A click on the head: opens or closes the body.
    void Toggle();

    bool Expanded() const { return expanded; }
    bool HoldsCurrent() const { return holdsCurrent; }

    // Lines built when the body first shows, and on each later turn while
    // the end of the built lines is in view.
    static constexpr int kBatch = 40;

private:
    // The body shows: the description, then lines as they come into view.
    void Open();
    // Builds up to kBatch waiting items in place order; false when none
    // is left.
    bool More();
    // Items built before place, and marking place built: a Fenwick tree
    // over places, so that a line finds its place in the layout in
    // logarithmic time whatever the order lines are built in.
    int BuiltBefore(int place) const;
    void SetBuilt(int place);

    Build build;
    Value value;
    bool expanded = false;
    bool holdsCurrent = false;     // one of its items is the current item
    WSegHead *head;
    QWidget *body;                 // object name "body"
    QVBoxLayout *bodyLayout;
    QLabel *desc = nullptr;        // the description, once the body was filled; null when blank
    QVector<WSearch *> items;      // by place; null while waiting
    QVector<int> builtTree;        // Fenwick tree of built places (1-based)
    int builtCount = 0;
    int next = 0;                  // no waiting item before this place
    LazyRows *lazy = nullptr;      // once the body first showed
    QString filter;                // the last search text
    bool described = false;        // the description was made
};
