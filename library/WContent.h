#pragma once

#include "base/CourseItem.h"
#include "library/WSearch.h"

class QLabel;
class WSegment;

// One item line of the course page: number, title, duration and kind icon,
// and a description shown while the item is current. It shows the item's
// value, which the page built; a left click asks the page to open it.
class WContent : public WSearch
{
    Q_OBJECT
public:
    // The line of item: number is its place on the page, segment the
    // segment it stands in (null on the top level).
    WContent(int number, const CourseItem &item, WSegment *segment);

    // Marks (on) or unmarks the item as the current one: highlighted with
    // its description shown, and its segment held open.
    void Mark(bool on);
    // Shows the line when the text is empty or one of its keys contains it;
    // answers that.
    bool Search(const QString &text) override;

    const CourseItem &Value() const { return item; }
    // The item changed (an exam was passed); the line shows the same.
    void SetValue(const CourseItem &changed);
    // closed: the item stays closed until the exam named exam is passed,
    // and a lock beside it says so; otherwise it is open.
    void Lock(bool closed, const QString &exam);
    // A lesson watched to 90 % or more shows the tick.
    void Done(bool watched);

    // The duration label's text, a clock (65 s shows as 1:05, 3725 s as
    // 1:02:05).
    static QString Duration(int seconds);
    // The kind as assistive technology reads it ("Video lesson").
    static QString KindText(CourseItem::Kind kind);

signals:
    // The user asks to open the item.
    void OpenWanted();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // The lock while the item is closed, else a tick on a passed exam or a
    // watched lesson,
    // each with a tool tip saying why; nothing otherwise.
    void ShowBadge();

    CourseItem item;
    WSegment *segment;
    bool locked = false;
    bool done = false;         // a lesson watched to 90 % or more
    QString lockedBy;          // the exam that keeps the item closed
    QLabel *badge = nullptr;   // object name "badge"
    QLabel *desc = nullptr;  // object name "desc"; null when the description is blank
};
