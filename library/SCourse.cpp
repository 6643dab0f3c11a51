/*
 * Turns a course descriptor into a flat table of rows and makes the line widgets for them only
 * when they are needed. Course fills the table; Make later creates the line of one row, called by
 * MoreTop for rows before the first segment and through a segment's callback for the rest. Rows
 * refer to their gate by index and to their segment by pointer, so the table keeps its order until
 * the next Course call, and the callbacks check that they still belong to the current page. Exams
 * passed and seconds watched are kept apart from the lines, so a line made late shows the same
 * state as an early one.
 */
#include "SCourse.h"

#include "base/CourseStore.h"
#include "base/Watched.h"
#include "library/LibraryHost.h"
#include "library/WMedia.h"
#include "library/WSegment.h"
#include "widgets/LazyRows.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <utility>

SCourse::SCourse(LibraryHost *host) : host(host)
{
    connect(this, &WPane::Back, this, &SCourse::Back);
}

void SCourse::Course(const QByteArray &courseLid, const QByteArray &courseCid, const QDir &folder,
                     const QJsonObject &info, const QJsonArray &descriptor, const QJsonObject &user)
{
    lid = courseLid;
    cid = courseCid;
    // 1.-2. Title and a new content widget; the old one goes through the
    // event loop, as a click on one of its lines may still be on the stack.
    title->setText(Elide(info.value(QLatin1String("name")).toString()));
    // Left in place, the old page would be deleted at once by setWidget below.
    if (QWidget *old = scroll->takeWidget())
        old->deleteLater();
    content = new QWidget();
    auto *page = new QVBoxLayout(content);
    page->setSpacing(0);
    page->setContentsMargins(0, 0, 0, 10);
    scroll->setWidget(content);

    // 3.-4. Items are numbered across segments; hidden entries take no
    // number, entries of unknown kinds take one and show nothing. A
    // prerequisite exam gates the items after it.
    const QJsonArray passed = user.value(QLatin1String("exams")).toArray();
    const bool local = CourseStore::Imported(info);
    rows.clear();
    segmentItems.clear();
    topRows = 0;
    rows.reserve(descriptor.size());
    // marked is an index into rows and goes with them, or Mark would unmark a row of the new page.
    marked = -1;
    // Example: a video, an unlisted entry, a prerequisite exam, an unknown kind and a video. The
    // first video is number 1, the exam 2, the unknown kind uses up 3, and the last video is
    // number 4 in row 2 with gate 1, the exam's row.
    int n = 0;
    WSegment *segment = nullptr;
    int gate = -1;
    for (const QJsonValue &value : descriptor) {
        CourseItem item = CourseItem::Parse(value.toObject(), lid, cid, folder, passed, local);
        if (!item.Listed())
            continue;
        if (item.kind == CourseItem::Kind::Segment) {
            // Rows of an earlier page are gone: its segments build nothing.
            const int first = rows.size();
            // Only compared with content, never dereferenced. The callbacks rely on the rows of a
            // segment standing together: with first 5, place 2 is rows[7].
            const QWidget *owner = content;
            segment = new WSegment(
                item,
                [this, first, owner](int place) -> WSearch * { return content == owner ? Make(first + place) : nullptr; },
                [this, first, owner](int place) -> const CourseItem * {
                    return content == owner ? &rows[first + place].item : nullptr;
                });
            page->addWidget(segment);
            segmentItems.insert(segment, item);
            continue;
        }
        ++n;
        if (item.kind == CourseItem::Kind::Other)
            continue;
        // Read now, because item is moved into the row below.
        const bool gates = item.kind == CourseItem::Kind::Exam && item.exam.prerequisite;
        Row row;
        row.item = std::move(item);
        row.number = n;
        row.gate = gate;
        row.segment = segment;
        row.place = segment ? segment->Add() : 0;
        rows.append(std::move(row));
        // Set after the exam's own row is stored, so an exam is gated by the one before it and not
        // by itself.
        if (gates)
            gate = rows.size() - 1;
        // segment never returns to null, so topRows stops growing at the first segment.
        if (!segment)
            topRows = rows.size();
    }

    // Has to come before MoreTop: Make takes the ticks from watchedSeconds, which is filled here.
    ShowWatched();

    // 6. Items before the first segment stand on the page: the first ones
    // at once, the others as the page is scrolled to them.
    page->addStretch(1);
    topBuilt = 0;
    if (MoreTop()) {
        const QWidget *owner = content;
        new LazyRows(
            content, [this, owner] { return content == owner && MoreTop(); },
            [this, owner]() -> QWidget * { return content == owner && topBuilt ? rows[topBuilt - 1].line : nullptr; });
    }
    show();
}

void SCourse::ShowWatched()
{
    // A lesson missing from the hash reads as 0 seconds.
    watchedSeconds = lid.isEmpty() ? QHash<QByteArray, int>() : Watched::Seconds(lid, cid);
    QHash<WSegment *, QVector<CourseItem>> bySegment;
    for (const Row &row : qAsConst(rows)) {
        if (row.line && row.item.IsLesson())
            row.line->Done(Watched::Done(watchedSeconds.value(row.item.id), row.item.duration));
        // Counts lessons whose lines are not built yet; those get their tick in Make.
        if (row.segment && row.item.IsLesson())
            bySegment[row.segment].append(row.item);
    }
    for (auto it = bySegment.cbegin(); it != bySegment.cend(); ++it) {
        const Watched::Share share = Watched::Of(it.value(), watchedSeconds);
        // Without any lesson time there is nothing to divide by, and -1 is passed instead of a
        // percentage.
        it.key()->Share(share.total > 0 ? share.Percent() : -1);
    }
}

QVector<CourseItem> SCourse::Outline() const
{
    QVector<CourseItem> outline;
    outline.reserve(rows.size() + segmentItems.size());
    const WSegment *segment = nullptr;
    for (const Row &row : rows) {
        // A segment is written when the first of its rows comes up, so one without rows does not
        // appear.
        if (row.segment && row.segment != segment)
            outline.append(segmentItems.value(row.segment));
        segment = row.segment;
        outline.append(row.item);
    }
    return outline;
}

WContent *SCourse::Make(int row)
{
    const Row &at = rows[row];
    WContent *line = at.item.IsLesson() ? new WMedia(at.number, at.item, at.segment)
                                        : new WContent(at.number, at.item, at.segment);
    connect(line, &WContent::OpenWanted, this, [this, row, line] {
        // A line of a page rebuilt meanwhile opens nothing.
        if (row < rows.size() && rows[row].line == line)
            OpenRow(row);
    });
    const int gate = at.gate;
    // Decided by the exam's state at this moment, which is why Passed has to unlock only lines
    // that exist.
    if (gate >= 0 && !rows[gate].item.passed)
        line->Lock(true, rows[gate].item.name);
    if (at.item.IsLesson())
        line->Done(Watched::Done(watchedSeconds.value(at.item.id), at.item.duration));
    rows[row].line = line;
    return line;
}

bool SCourse::MoreTop()
{
    auto *page = static_cast<QVBoxLayout *>(content->layout());
    // Index topBuilt keeps these lines in order and ahead of the segments and the stretch already
    // in the layout. With 50 top rows and a batch of 20, successive calls return true, true and
    // false.
    for (int made = 0; topBuilt < topRows && made < WSegment::kBatch; ++made, ++topBuilt)
        page->insertWidget(topBuilt, Make(topBuilt));
    return topBuilt < topRows;
}

WContent *SCourse::Line(int row)
{
    if (row < 0 || row >= rows.size())
        return nullptr;
    // Lines on the page come in order: those before it are built with it.
    while (row >= topBuilt && row < topRows)
        MoreTop();
    if (!rows[row].line && rows[row].segment)
        rows[row].segment->Item(rows[row].place);  // builds it through Make and places it
    return rows[row].line;
}

int SCourse::RowOf(const QByteArray &id) const
{
    // Items may lack an id, so an empty one must not match them.
    if (id.isEmpty())
        return -1;
    for (int row = 0; row < rows.size(); ++row)
        if (rows[row].item.id == id)
            return row;
    return -1;
}

void SCourse::BuildAll()
{
    while (MoreTop()) {
    }
    for (WSegment *segment : content->findChildren<WSegment *>(QString(), Qt::FindDirectChildrenOnly))
        segment->Fill();
}

void SCourse::Mark(const QByteArray &id)
{
    if (marked >= 0 && rows[marked].line)
        rows[marked].line->Mark(false);
    // Cleared before the search, so an empty or unknown id leaves no row marked.
    marked = -1;
    const int row = RowOf(id);
    WContent *line = Line(row);
    if (!line)
        return;
    line->Mark(true);
    marked = row;
}

void SCourse::Passed(const QByteArray &examId)
{
    // Runs through all rows without stopping at a match: an exam listed twice has a gate index for
    // each of its rows.
    for (int exam = 0; exam < rows.size(); ++exam) {
        Row &row = rows[exam];
        if (row.item.kind != CourseItem::Kind::Exam || row.item.id != examId || examId.isEmpty())
            continue;
        row.item.passed = true;
        if (row.line)
            row.line->SetValue(row.item);
        // The items it gated open; lines not built yet are made open.
        for (Row &gated : rows)
            if (gated.gate == exam && gated.line)
                gated.line->Lock(false, QString());
    }
}

void SCourse::Open(const QByteArray &id)
{
    OpenRow(RowOf(id));
}

void SCourse::OpenRow(int row)
{
    if (!host || row < 0 || row >= rows.size())
        return;
    const int gate = rows[row].gate;
    const bool closed = gate >= 0 && !rows[gate].item.passed;
    // A closed item is sent to the host too, together with the exam that blocks it; an open one
    // comes with an empty CourseItem.
    host->Start(rows[row].item, closed ? rows[gate].item : CourseItem());
}

CourseItem SCourse::Value(const QByteArray &id) const
{
    const int row = RowOf(id);
    return row >= 0 ? rows[row].item : CourseItem();
}

CourseItem SCourse::Gate(const QByteArray &id) const
{
    const int row = RowOf(id);
    return row >= 0 && rows[row].gate >= 0 ? rows[rows[row].gate].item : CourseItem();
}

QByteArray SCourse::LessonAfter(const QByteArray &fromId, int direction) const
{
    // An unknown id gives -1, so direction 1 starts at row 0. A direction of 0 would never leave a
    // row that is not a lesson. Gates are not looked at, so the lesson found may still be closed.
    const int current = RowOf(fromId);
    if (current < 0 && direction < 0)
        return QByteArray();
    for (int row = current + direction; row >= 0 && row < rows.size(); row += direction)
        if (rows[row].item.IsLesson())
            return rows[row].item.id;
    return QByteArray();
}

void SCourse::Search(const QString &text)
{
    for (WSearch *each : content->findChildren<WSearch *>(QString(), Qt::FindDirectChildrenOnly))
        each->Search(text);
}

void SCourse::Back()
{
    if (host)
        host->CloseCourse();
}
