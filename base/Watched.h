#pragma once

#include "base/CourseItem.h"

#include <QByteArray>
#include <QHash>
#include <QPair>
#include <QVector>

// The spans of each lesson watched on this machine (the "watched" table),
// and what they come to: a lesson's seconds watched, whether it is done
// (watched to 90 % or more), a course's or a section's share of lesson time
// watched, and the lesson played last. GUI thread (default connection).
class Watched
{
public:
    using Spans = QVector<QPair<int, int>>;  // (start, end) in seconds

    // Sorted, with overlapping and touching spans joined and empty or
    // backward ones dropped.
    static Spans Union(Spans spans);
    static int Length(const Spans &spans);
    // "start-end,start-end"; Parse skips what is not a span.
    static QString Text(const Spans &spans);
    static Spans Parse(const QString &text);

    // Joins spans to the lesson's stored ones and makes it the course's
    // lesson played last; false when the write failed.
    static bool Add(const QByteArray &lid, const QByteArray &cid, const QByteArray &item, const Spans &spans);
    // Seconds watched of each lesson of the course that has any.
    static QHash<QByteArray, int> Seconds(const QByteArray &lid, const QByteArray &cid);
    // The course's lesson played last, or empty.
    static QByteArray Last(const QByteArray &lid, const QByteArray &cid);

    static bool Done(int watched, int duration) { return duration > 0 && qint64(watched) * 10 >= qint64(duration) * 9; }

    struct Share
    {
        qint64 watched = 0;  // seconds, each lesson's counted up to its duration
        qint64 total = 0;    // seconds of lessons
        // Whole percent, rounded down (99.9 % is not 100 %); 0 without lessons.
        int Percent() const { return total > 0 ? int(watched * 100 / total) : 0; }
    };
    // The share of the lessons among items (other kinds count nothing).
    static Share Of(const QVector<CourseItem> &items, const QHash<QByteArray, int> &seconds);
    // The share of a course in the library, from its stored descriptor.
    static Share OfCourse(const QByteArray &lid, const QByteArray &cid);
};
