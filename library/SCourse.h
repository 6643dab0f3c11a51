#pragma once

#include "widgets/WSPane.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QVector>

class LibraryHost;
class WContent;
class WSegment;

// The course page of the side panel: the open course's title over its
// segments and items, built from the course descriptor. Rebuilt for every
// opened course; the back button closes the course and returns to the
// course list. Items standing on the page are built with it; the items of
// a segment are built when the segment first shows them or when they are
// asked for here (WSegment), so a course of thousands of lessons opens
// with only its segment heads built.
class SCourse : public WSPane
{
    Q_OBJECT
public:
    // One shown item of the course, in page order.
    struct Row
    {
        QJsonObject entry;            // its descriptor entry
        int number = 0;               // the number it shows
        int gate = -1;                // the row of its gate exam, or -1
        WSegment *segment = nullptr;  // null on the page's top level
        int place = 0;                // its place in the segment
        WContent *item = nullptr;     // its line, once built
    };

    explicit SCourse(LibraryHost *host);

    // Builds the page for the course stored in folder, from its info object,
    // its descriptor and the user record of its issuing identifier (only
    // its "exams" list is read), and shows it.
    void Course(const QByteArray &lid, const QByteArray &cid, const QDir &folder, const QJsonObject &info,
                const QJsonArray &descriptor, const QJsonObject &user);
    // Filters the page's segments and items.
    void Search(const QString &text) override;

    const QVector<Row> &Rows() const { return rows; }
    // The line of row, built (with its gate) when it is not yet; null for a
    // row out of range.
    WContent *Item(int row);
    // Builds every segment's description and items, as tools and tests
    // that walk the whole page need.
    void BuildAll();
    // The row of the lesson (video or audio) after (direction 1) or before
    // (-1) from in page order, from the top when from is not on the page
    // and direction is 1; -1 when there is none. Builds nothing.
    int LessonRow(const WContent *from, int direction) const;

    LibraryHost *host;
    QByteArray lid;  // the course shown
    QByteArray cid;

private:
    // The back button: close the course unless an exam attempt runs.
    void Back();
    // Makes the line of row, its gate first; the caller places it.
    WContent *Make(int row);

    QVector<Row> rows;  // of the course shown
    QDir folder;        // its storage folder
    QJsonArray passed;  // its passed exams, from the user record
};
