/*
 * Keeps which seconds of each lesson were watched as joined spans, stored as text in one row per
 * lesson of the watched table. Add reads a row's text, merges the new spans in through Union and
 * writes the result back with the current time, which Last sorts by. Seconds turns the stored
 * texts into lengths, and OfCourse weighs those against the lesson durations in the course's
 * stored descriptor by way of Of. Nothing is cached here, so each call that needs stored state
 * queries the database.
 */
#include "Watched.h"

#include "base/CourseStore.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <algorithm>

Watched::Spans Watched::Union(Spans spans)
{
    // Must come before the joining: a backward span such as (10, 4) that came first would
    // otherwise absorb a following (10, 12) by its start alone.
    spans.erase(std::remove_if(spans.begin(), spans.end(),
                               [](const QPair<int, int> &span) { return span.first < 0 || span.second <= span.first; }),
                spans.end());
    std::sort(spans.begin(), spans.end());
    Spans joined;
    // Sorted by start, a span can only meet the last joined one. (10,20), (0,5), (5,8), (15,30)
    // become (0,8), (10,30); the max keeps (0,10) whole when (2,5) lies inside it.
    for (const auto &span : qAsConst(spans)) {
        if (!joined.isEmpty() && span.first <= joined.last().second)
            joined.last().second = std::max(joined.last().second, span.second);
        else
            joined.append(span);
    }
    return joined;
}

int Watched::Length(const Spans &spans)
{
    // Joined first so that seconds seen twice count once: 0-10 and 5-15 come to 15, not 20.
    int length = 0;
    for (const auto &span : Union(spans))
        length += span.second - span.first;
    return length;
}

QString Watched::Text(const Spans &spans)
{
    QStringList parts;
    for (const auto &span : spans)
        parts << QStringLiteral("%1-%2").arg(span.first).arg(span.second);
    return parts.join(QLatin1Char(','));
}

Watched::Spans Watched::Parse(const QString &text)
{
    Spans spans;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList ends = part.split(QLatin1Char('-'));
        bool a = false;
        bool b = false;
        // A negative number is refused here too, since "-3-8" splits into three parts, the first
        // empty.
        if (ends.size() == 2) {
            const int start = ends[0].toInt(&a);
            const int end = ends[1].toInt(&b);
            if (a && b)
                spans.append({start, end});
        }
    }
    return Union(spans);
}

bool Watched::Add(const QByteArray &lid, const QByteArray &cid, const QByteArray &item, const Spans &spans)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT spans FROM watched WHERE lid=? AND cid=? AND item=?"));
    query.addBindValue(lid);
    query.addBindValue(cid);
    query.addBindValue(item);
    if (!query.exec())
        return false;
    // With no new spans the stored ones are kept, yet the row's time still moves, so the lesson
    // becomes the one played last.
    Spans all = spans;
    if (query.next())
        all += Parse(query.value(0).toString());
    query.finish();
    // The conflict clause relies on a unique key over lid, cid and item. It replaces the old spans
    // instead of appending, as the bound text already contains them.
    query.prepare(QStringLiteral("INSERT INTO watched (lid, cid, item, spans, last) VALUES (?, ?, ?, ?, ?) "
                                 "ON CONFLICT (lid, cid, item) DO UPDATE SET spans=excluded.spans, last=excluded.last"));
    query.addBindValue(lid);
    query.addBindValue(cid);
    query.addBindValue(item);
    query.addBindValue(Text(Union(all)));
    query.addBindValue(QDateTime::currentMSecsSinceEpoch());
    return query.exec();
}

QHash<QByteArray, int> Watched::Seconds(const QByteArray &lid, const QByteArray &cid)
{
    QHash<QByteArray, int> seconds;
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT item, spans FROM watched WHERE lid=? AND cid=?"));
    query.addBindValue(lid);
    query.addBindValue(cid);
    // A failed query gives an empty hash, which callers cannot tell from nothing watched.
    if (query.exec())
        while (query.next())
            seconds.insert(query.value(0).toByteArray(), Length(Parse(query.value(1).toString())));
    return seconds;
}

QByteArray Watched::Last(const QByteArray &lid, const QByteArray &cid)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT item FROM watched WHERE lid=? AND cid=? ORDER BY last DESC LIMIT 1"));
    query.addBindValue(lid);
    query.addBindValue(cid);
    return query.exec() && query.next() ? query.value(0).toByteArray() : QByteArray();
}

Watched::Share Watched::Of(const QVector<CourseItem> &items, const QHash<QByteArray, int> &seconds)
{
    Share share;
    for (const CourseItem &item : items) {
        if (!item.IsLesson() || item.duration <= 0)
            continue;
        share.total += item.duration;
        // Capped per lesson, so surplus on one cannot make up for another: 120 s watched of a 100
        // s lesson adds 100. A lesson missing from the hash adds 0 but still counts in the total.
        share.watched += std::min(seconds.value(item.id), item.duration);
    }
    return share;
}

Watched::Share Watched::OfCourse(const QByteArray &lid, const QByteArray &cid)
{
    const QHash<QByteArray, int> seconds = Seconds(lid, cid);
    if (seconds.isEmpty())
        return Share();  // nothing watched: no need to read the descriptor
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT data, path, info FROM courses WHERE lid=? AND cid=?"));
    query.addBindValue(lid);
    query.addBindValue(cid);
    if (!query.exec() || !query.next())
        return Share();
    const QJsonArray data = QJsonDocument::fromJson(query.value(0).toByteArray()).array();
    const QJsonObject info = QJsonDocument::fromJson(query.value(2).toString().toUtf8()).object();
    const QDir folder(query.value(1).toString());
    const bool local = CourseStore::Imported(info);
    QVector<CourseItem> lessons;
    for (const QJsonValue &value : data) {
        CourseItem item = CourseItem::Parse(value.toObject(), lid, cid, folder, QJsonArray(), local);
        // Of does not check Listed itself, so unlisted lessons must be left out here to stay out
        // of both sums.
        if (item.IsLesson() && item.Listed())
            lessons.append(item);
    }
    return Of(lessons, seconds);
}
