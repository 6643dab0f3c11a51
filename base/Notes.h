#pragma once

#include "base/CourseItem.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QVector>

// A bookmark or a note the learner left at a second of a lesson.
struct Note
{
    enum Kind { Bookmark = 0, Text = 1 };
    qint64 id = 0;  // its row; 0 before it is stored
    QByteArray lid;
    QByteArray cid;
    QByteArray item;  // the lesson's id
    int second = 0;
    Kind kind = Bookmark;
    QString text;  // plain text with line breaks; empty for a bookmark
};
Q_DECLARE_METATYPE(Note)
using NoteList = QVector<Note>;

// The "notes" table: the bookmarks and notes of the courses, read and written
// in one place. Rows are kept by course, so refreshing a course or adding it
// again keeps them, and the database drops them with the course's row.
// GUI thread (default connection).
class Notes
{
public:
    // Stores a new note; answers its row, or 0 when the write failed.
    static qint64 Add(const Note &note);
    // A note's text changed; false when no row took it.
    static bool Edit(qint64 id, const QString &text);
    static bool Remove(qint64 id);
    // The notes of a course (every lesson when item is empty), by lesson
    // in the order they were added, and by second within a lesson.
    static NoteList Of(const QByteArray &lid, const QByteArray &cid, const QByteArray &item = QByteArray());

    // The first line of a note's text, as the seek bar's hover shows it.
    static QString FirstLine(const QString &text);
    // A second as "mm:ss" (minutes go on past 59).
    static QString Stamp(int second);
    // The course's notes as Markdown: a heading of the course, one per
    // section and one per lesson that has notes, in the course's order
    // (items as the course page lists them), then "- `mm:ss` text" for each
    // note (bookmarks read bookmarkLabel). Notes of lessons the course no
    // longer has go under a heading otherLabel at the end.
    static QString Markdown(const QString &course, const QVector<CourseItem> &items, const NoteList &notes,
                            const QString &bookmarkLabel, const QString &otherLabel);
};
