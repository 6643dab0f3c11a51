/*
 * Stores notes as table rows and turns a list of them into text. Add, Edit and Remove report a
 * failed statement through their return value, while Of answers an empty list, the same as for a
 * course without notes. Markdown works on the notes handed to it: it groups them by lesson, walks
 * the course's items in order and puts the notes left over at the end, with Entry and Stamp
 * forming the list lines.
 */
#include "base/Notes.h"

#include <QHash>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <algorithm>

qint64 Notes::Add(const Note &note)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("INSERT INTO notes (lid, cid, item, second, kind, text) VALUES (?, ?, ?, ?, ?, ?)"));
    query.addBindValue(note.lid);
    query.addBindValue(note.cid);
    query.addBindValue(note.item);
    query.addBindValue(std::max(note.second, 0));
    query.addBindValue(int(note.kind));
    query.addBindValue(note.text);
    if (!query.exec())
        return 0;
    return query.lastInsertId().toLongLong();
}

bool Notes::Edit(qint64 id, const QString &text)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("UPDATE notes SET text=? WHERE id=?"));
    query.addBindValue(text);
    query.addBindValue(id);
    // An UPDATE that matches no row still executes without error, so the row count is what tells a
    // missing id.
    return query.exec() && query.numRowsAffected() > 0;
}

bool Notes::Remove(qint64 id)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("DELETE FROM notes WHERE id=?"));
    query.addBindValue(id);
    return query.exec() && query.numRowsAffected() > 0;
}

NoteList Notes::Of(const QByteArray &lid, const QByteArray &cid, const QByteArray &item)
{
    QSqlQuery query;
    // Values are bound by position, so the third one is bound only when the statement has its
    // third placeholder.
    if (item.isEmpty()) {
        query.prepare(QStringLiteral("SELECT id, item, second, kind, text FROM notes WHERE lid=? AND cid=? "
                                     "ORDER BY second, id"));
    } else {
        query.prepare(QStringLiteral("SELECT id, item, second, kind, text FROM notes WHERE lid=? AND cid=? "
                                     "AND item=? ORDER BY second, id"));
    }
    query.addBindValue(lid);
    query.addBindValue(cid);
    if (!item.isEmpty())
        query.addBindValue(item);
    NoteList list;
    if (!query.exec())
        return list;
    while (query.next()) {
        Note note;
        note.id = query.value(0).toLongLong();
        note.lid = lid;
        note.cid = cid;
        note.item = query.value(1).toByteArray();
        note.second = query.value(2).toInt();
        // A stored kind other than 1 reads as a bookmark.
        note.kind = query.value(3).toInt() == Note::Text ? Note::Text : Note::Bookmark;
        note.text = query.value(4).toString();
        list.append(note);
    }
    return list;
}

QString Notes::FirstLine(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Without a line break indexOf gives -1, and left takes a negative count as the whole string.
    return trimmed.left(trimmed.indexOf(QLatin1Char('\n'))).trimmed();
}

QString Notes::Stamp(int second)
{
    second = std::max(second, 0);
    // Minutes are padded to two digits but not wrapped into hours: 3725 gives "62:05".
    return QStringLiteral("%1:%2").arg(second / 60, 2, 10, QLatin1Char('0')).arg(second % 60, 2, 10, QLatin1Char('0'));
}

namespace {

// One line of the list; later lines of a note are indented under it, so
// Markdown keeps them in the same item.
QString Entry(const Note &note, const QString &bookmarkLabel)
{
    // A bookmark that does carry text shows that text, not the label.
    QString text = note.kind == Note::Bookmark && note.text.trimmed().isEmpty() ? bookmarkLabel : note.text.trimmed();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Two spaces match the width of "- "; "\r\n" has to be reduced first, or a "\r" would stay at
    // the line's end.
    text.replace(QLatin1Char('\n'), QStringLiteral("\n  "));
    // Both values go in with one arg call, so a "%1" typed in a note is not taken for a
    // placeholder.
    return QStringLiteral("- `%1` %2\n").arg(Notes::Stamp(note.second), text);
}

} // namespace

QString Notes::Markdown(const QString &course, const QVector<CourseItem> &items, const NoteList &notes,
                        const QString &bookmarkLabel, const QString &otherLabel)
{
    QHash<QByteArray, NoteList> byLesson;
    for (const Note &note : notes)
        byLesson[note.item].append(note);
    // Stable, so notes at the same second keep the order they had in the input.
    for (NoteList &list : byLesson)
        std::stable_sort(list.begin(), list.end(), [](const Note &a, const Note &b) { return a.second < b.second; });

    QString out = QStringLiteral("# %1\n").arg(course);
    QString section;
    bool sectionWritten = false;
    for (const CourseItem &item : items) {
        // The section is only remembered here; its heading is written with its first lesson that
        // has notes, so a section without any leaves no heading.
        if (item.kind == CourseItem::Kind::Segment) {
            section = item.name;
            sectionWritten = false;
            continue;
        }
        const auto found = byLesson.constFind(item.id);
        if (item.id.isEmpty() || found == byLesson.constEnd())
            continue;
        if (!sectionWritten && !section.isEmpty())
            out += QStringLiteral("\n## %1\n").arg(section);
        sectionWritten = true;
        out += QStringLiteral("\n### %1\n\n").arg(item.name);
        for (const Note &note : *found)
            out += Entry(note, bookmarkLabel);
        // What stays in the hash after the loop is what no item claimed, including notes with an
        // empty lesson id.
        byLesson.remove(item.id);
    }
    if (!byLesson.isEmpty()) {
        out += QStringLiteral("\n## %1\n\n").arg(otherLabel);
        NoteList rest;
        for (const NoteList &list : qAsConst(byLesson))
            rest += list;
        // A QHash has no fixed order, so sorting by id makes the output repeatable.
        std::stable_sort(rest.begin(), rest.end(), [](const Note &a, const Note &b) { return a.id < b.id; });
        for (const Note &note : rest)
            out += Entry(note, bookmarkLabel);
    }
    return out;
}
