#include "SCourse.h"

#include "library/LibraryHost.h"
#include "widgets/BButton.h"
#include "base/CourseStore.h"
#include "library/WExam.h"
#include "library/WMedia.h"
#include "library/WSegment.h"
#include "library/WText.h"

#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
bool IsMedia(const QString &type)
{
    return type == QLatin1String("vid") || type == QLatin1String("aud");
}
} // namespace

SCourse::SCourse(LibraryHost *host) : host(host)
{
    connect(back, &QPushButton::clicked, this, &SCourse::Back);
}

void SCourse::Course(const QByteArray &courseLid, const QByteArray &courseCid, const QDir &courseFolder,
                     const QJsonObject &info, const QJsonArray &descriptor, const QJsonObject &user)
{
    lid = courseLid;
    cid = courseCid;
    folder = courseFolder;
    // 1.-2. Title and a new content widget; the old one goes through the
    // event loop, as a click on one of its lines may still be on the stack.
    title->setText(Elide(info.value(QLatin1String("name")).toString()));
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
    passed = user.value(QLatin1String("exams")).toArray();
    rows.clear();
    int n = 0;
    WSegment *segment = nullptr;
    int gate = -1;
    for (const QJsonValue &value : descriptor) {
        const QJsonObject entry = value.toObject();
        if (CourseStore::Number(entry.value(QLatin1String("stat"))) == 0)
            continue;
        const QString type = entry.value(QLatin1String("type")).toString();
        if (IsMedia(type) && entry.value(QLatin1String("cdn")).toArray().isEmpty())
            continue;
        if (type == QLatin1String("seg")) {
            segment = new WSegment(entry);
            // Rows of an earlier page are gone: its segments build nothing.
            const int first = rows.size();
            const QWidget *owner = content;
            segment->build = [this, first, owner](int place) -> WSearch * {
                return content == owner ? Make(first + place) : nullptr;
            };
            page->addWidget(segment);
            continue;
        }
        ++n;
        const bool exam = type == QLatin1String("exm");
        if (!IsMedia(type) && !exam && type != QLatin1String("txt") && type != QLatin1String("dls"))
            continue;
        Row row;
        row.entry = entry;
        row.number = n;
        row.gate = gate;
        row.segment = segment;
        row.place = segment ? segment->Add(entry) : 0;
        rows.append(row);
        if (exam && WExam::Prerequisite(entry))
            gate = rows.size() - 1;
        // Items before the first segment stand on the page and show at once.
        if (!segment)
            page->addWidget(Make(rows.size() - 1));
    }

    // 6.
    page->addStretch(1);
    show();
}

WContent *SCourse::Make(int row)
{
    // The gate stands earlier on the page; it is built first so the line
    // can point at it.
    WExam *gate = rows[row].gate >= 0 ? static_cast<WExam *>(Item(rows[row].gate)) : nullptr;
    const Row &at = rows[row];
    const QString type = at.entry.value(QLatin1String("type")).toString();
    WContent *item = nullptr;
    if (IsMedia(type))
        item = new WMedia(at.number, at.entry, at.segment, gate, lid, cid, folder);
    else if (type == QLatin1String("exm"))
        item = new WExam(at.number, at.entry, at.segment, gate, passed);
    else
        item = new WText(at.number, at.entry, at.segment, gate, folder);
    rows[row].item = item;
    return item;
}

WContent *SCourse::Item(int row)
{
    if (row < 0 || row >= rows.size())
        return nullptr;
    if (!rows[row].item && rows[row].segment)
        rows[row].segment->Item(rows[row].place);  // builds it through Make and places it
    return rows[row].item;
}

void SCourse::BuildAll()
{
    for (WSegment *segment : content->findChildren<WSegment *>(QString(), Qt::FindDirectChildrenOnly))
        segment->Fill();
}

int SCourse::LessonRow(const WContent *from, int direction) const
{
    int current = -1;
    for (int row = 0; from && row < rows.size() && current < 0; ++row)
        if (rows[row].item == from)
            current = row;
    if (current < 0 && direction < 0)
        return -1;
    for (int row = current + direction; row >= 0 && row < rows.size(); row += direction)
        if (IsMedia(rows[row].entry.value(QLatin1String("type")).toString()))
            return row;
    return -1;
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
