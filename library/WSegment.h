#pragma once

#include "library/WSearch.h"

#include <QJsonObject>

class QVBoxLayout;
class WSegHead;

// A collapsible block of the course page: a head line and a body holding
// the segment's description and items. Built collapsed.
class WSegment : public WSearch
{
    Q_OBJECT
public:
    // From a "seg" entry of the descriptor; the keys are its "name" and
    // "desc" as written (not lower-cased).
    explicit WSegment(const QJsonObject &entry);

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
};
