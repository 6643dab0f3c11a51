#pragma once

#include <QtGlobal>

class QByteArray;
class QSqlError;
struct CourseItem;
class WContent;
class WMedia;

// What the side panel's pages and the course page's items ask of the window
// that holds them. The window implements it; pages are given it when they
// are made, items reach it through their top-level window. GUI thread.
class LibraryHost
{
public:
    virtual ~LibraryHost() = default;

    // Opens a course of the library; ignored while one is open or opening.
    virtual void Course(const QByteArray &lid, const QByteArray &cid) = 0;
    // Closes the open course and returns to the course list, unless an exam
    // attempt runs.
    virtual void CloseCourse() = 0;
    // Rebuilds the course list from the database and shows it.
    virtual void Home() = 0;
    // Opens an item of the course page: a lesson plays, other items show.
    virtual void Start(WContent *content) = 0;
    // Deletes both files of a lesson, stopping it first when it plays.
    virtual void Remove(WMedia *media) = 0;
    // Puts the lesson's file on the download queue; the new row's id, or 0
    // when refused.
    virtual qint64 AddDownload(const CourseItem &lesson) = 0;
    // Shows the database error dialog when error carries one and answers
    // true; callers then abandon their operation.
    virtual bool DbError(const QSqlError &error) = 0;
};
