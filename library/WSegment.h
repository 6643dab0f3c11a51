#pragma once

#include "library/WSearch.h"

#include <QJsonObject>
#include <QVector>

#include <functional>

class QLabel;
class QVBoxLayout;
class WSegHead;

// A collapsible block of the course page: a head line and a body holding
// the segment's description and items. Built collapsed, with its items
// waiting as their descriptor entries: an item line is built when the body
// first shows (expanded, or held open by the current item) or when the
// page asks for it (a gate, the next lesson), so a course of thousands of
// lessons opens without building them. A search matches waiting items by
// their entries, and items built later take the last search's filter.
class WSegment : public WSearch
{
    Q_OBJECT
public:
    // From a "seg" entry of the descriptor; the keys are its "name" and
    // "desc" as written (not lower-cased).
    explicit WSegment(const QJsonObject &entry);

    // Appends an item, waiting as its entry; answers its place.
    int Add(const QJsonObject &entry);
    int Count() const { return entries.size(); }
    // The item at place, built and put in its place in the body when it is
    // not yet; null when place is out of range or it cannot be built.
    WSearch *Item(int place);
    // Builds the description and every waiting item.
    void Fill();

    // Filters the segment's items; the segment shows when an item matched,
    // the text is empty or its own keys contain the text. Answers false.
    bool Search(const QString &text) override;
    // While one of its items is current (on) the segment stays open and its
    // head takes no clicks.
    void Hold(bool on);
    // A click on the head: opens or closes the body.
    void Toggle();

    bool expanded = false;
    bool holdsCurrent = false;  // one of its items is the current item
    WSegHead *head;
    QWidget *body;
    QVBoxLayout *bodyLayout;
    QLabel *desc = nullptr;     // the description, once the body was filled; null when blank
    // Makes the line of the item at place (the page knows numbers, gates
    // and the course); it may answer null for a page no longer shown.
    std::function<WSearch *(int place)> build;

private:
    QVector<QJsonObject> entries;  // the items' descriptor entries, in order
    QVector<WSearch *> items;      // by place; null while waiting
    QString filter;                // the last search text
    bool filled = false;
};
