#pragma once

#include <QtGlobal>

class QByteArray;
class QSqlError;
struct CourseItem;

// What the side panel's pages and the course page's items ask of the window
// that holds them. The window implements it; pages are given it when they
// are made, lesson lines reach it through their top-level window. GUI thread.
class LibraryHost
{
public:
    virtual ~LibraryHost() = default;

    // Opens a course of the library; ignored while one is open or opening.
    virtual void Course(const QByteArray &lid, const QByteArray &cid) = 0;
    // Opens a course of the library and then its lesson item (which plays
    // from its resume point), as "Continue" asks.
    virtual void Resume(const QByteArray &lid, const QByteArray &cid, const QByteArray &item) = 0;
    // Closes the open course and returns to the course list, unless an exam
    // attempt runs.
    virtual void CloseCourse() = 0;
    // Rebuilds the course list from the database and shows it.
    virtual void Home() = 0;
    // Opens an item of the course page: a lesson plays, other items show.
    // gate: the prerequisite exam not yet passed that keeps item closed, or
    // CourseItem() when item may open.
    virtual void Start(const CourseItem &item, const CourseItem &gate) = 0;
    // Deletes both files of a lesson, stopping it first when it plays.
    virtual void Remove(const CourseItem &lesson) = 0;
    // Puts the lesson's chosen file on the download queue; answers the new
    // row's id, or 0 when the queue refused it.
    virtual qint64 AddDownload(const CourseItem &lesson) = 0;
    // Shows the database error dialog when error carries one and answers
    // true; callers then abandon their operation.
    virtual bool DbError(const QSqlError &error) = 0;
};
