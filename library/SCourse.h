#pragma once

#include "base/CourseItem.h"
#include "widgets/WSPane.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QVector>

class LibraryHost;
class WContent;
class WSegment;

// The course page of the side panel: the open course's title over its
// segments and items. Opening a course builds every item's value from the
// descriptor once; lines show them. Items standing on the page are built
// with it; the lines of a segment are built when the segment first shows
// them, so a course of thousands of lessons opens with only its segment
// heads built. Rebuilt for every opened course; the back button closes the
// course and returns to the course list.
class SCourse : public WSPane
{
    Q_OBJECT
public:
    explicit SCourse(LibraryHost *host);

    // Builds the page for the course (lid, cid) stored in folder, from its
    // info object, its descriptor and the user record of its issuing
    // identifier (only its "exams" list is read), and shows it.
    void Course(const QByteArray &lid, const QByteArray &cid, const QDir &folder, const QJsonObject &info,
                const QJsonArray &descriptor, const QJsonObject &user);
    // Filters the page's segments and items.
    void Search(const QString &text) override;

    // Highlights the item id as the current one (building its line and
    // holding its segment open) and unmarks the one before; an empty id
    // only unmarks.
    void Mark(const QByteArray &id);
    // The exam examId was passed: its value says so, and the items it
    // gates open.
    void Passed(const QByteArray &examId);
    // Asks the host to open the item id, with the exam that keeps it
    // closed while that is not passed.
    void Open(const QByteArray &id);
    // The item's value, or CourseItem() when the page has no item id.
    CourseItem Value(const QByteArray &id) const;
    // The prerequisite exam standing before the item id, passed or not, or
    // CourseItem() when none does.
    CourseItem Gate(const QByteArray &id) const;
    // The lesson (video or audio) after (direction 1) or before (-1) the
    // item fromId in page order, from the top when fromId is not on the
    // page and direction is 1; empty when there is none. Builds nothing.
    QByteArray LessonAfter(const QByteArray &fromId, int direction) const;
    // Reads the seconds watched of the course's lessons again: a lesson
    // watched to 90 % or more shows its tick, each segment its share of
    // lesson time watched.
    void ShowWatched();
    // The course's segments and items in page order (a segment's value
    // before its items), as the notes' export lists them. Builds nothing.
    QVector<CourseItem> Outline() const;
    // Builds every segment's description and items, as tools and tests
    // that walk the whole page need.
    void BuildAll();

    // The course shown.
    const QByteArray &Lid() const { return lid; }
    const QByteArray &Cid() const { return cid; }

private:
    // One shown item of the course, in page order.
    struct Row
    {
        CourseItem item;
        int number = 0;               // the number it shows
        int gate = -1;                // the row of its gate exam, or -1
        WSegment *segment = nullptr;  // null on the page's top level
        int place = 0;                // its place in the segment
        WContent *line = nullptr;     // once built
    };

    // The back button: close the course unless an exam attempt runs.
    void Back();
    // The row of id, or -1.
    int RowOf(const QByteArray &id) const;
    // The line of row, built when it is not yet; null for a row out of range.
    WContent *Line(int row);
    // Makes the line of row; the caller places it.
    WContent *Make(int row);
    void OpenRow(int row);

    LibraryHost *host;
    QByteArray lid;     // the course shown
    QByteArray cid;
    // Items before the first segment, rows [0, topRows): built in order
    // into the page, a batch at a time as they come into view.
    bool MoreTop();

    QVector<Row> rows;  // of its items
    QHash<const WSegment *, CourseItem> segmentItems;  // the value of each segment on the page
    QHash<QByteArray, int> watchedSeconds;  // of each lesson watched, as last read
    int topRows = 0;    // rows standing on the page, before the first segment
    int topBuilt = 0;   // of them built, the first ones
    int marked = -1;    // the row of the current item, or -1
};
