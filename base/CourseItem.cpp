#include "CourseItem.h"

#include "base/CourseStore.h"

#include <limits>

namespace {
// Seconds from a count of units, clamped to the field.
int Seconds(qint64 units, int perUnit, bool divide)
{
    // Clamped before the product too: a descriptor's count may be near the
    // end of the 64-bit range.
    const qint64 bound = std::numeric_limits<qint64>::max() / perUnit;
    const qint64 s = divide ? units / perUnit : qBound(-bound, units, bound) * perUnit;
    return int(qBound<qint64>(std::numeric_limits<int>::min(), s, std::numeric_limits<int>::max()));
}

// Minutes of a limit or a wait; the exam screen counts them in seconds of
// an int, so a larger value is clamped to what that holds (68 years).
int Minutes(const QJsonValue &value)
{
    constexpr int kBound = std::numeric_limits<int>::max() / 60;
    return qBound(-kBound, CourseStore::Int(value), kBound);
}

// The "type" of an entry of kind: one shared string per known kind, as a
// course of thousands of items would otherwise hold thousands of copies.
QString Written(CourseItem::Kind kind, const QString &type)
{
    // In the order of Kind.
    static const QString names[] = {QStringLiteral("seg"), QStringLiteral("vid"), QStringLiteral("aud"),
                                    QStringLiteral("txt"), QStringLiteral("dls"), QStringLiteral("exm")};
    static_assert(int(CourseItem::Kind::Exam) == 5 && int(CourseItem::Kind::Other) == 6, "names follow Kind");
    return kind == CourseItem::Kind::Other ? type : names[int(kind)];
}

// The passed list holds lower-case identifiers; the descriptor may write an
// identifier in either case, and both name the same exam.
bool PassedIn(const QJsonArray &list, const QByteArray &id)
{
    const QString hex = CourseStore::Hex(id);
    for (const QJsonValue &each : list)
        if (each.isString() && each.toString().toLower() == hex)
            return true;
    return false;
}
} // namespace

CourseItem::Kind CourseItem::ParseKind(const QString &type)
{
    if (type == QLatin1String("vid"))
        return Kind::Video;
    if (type == QLatin1String("aud"))
        return Kind::Audio;
    if (type == QLatin1String("txt"))
        return Kind::Text;
    if (type == QLatin1String("dls"))
        return Kind::Files;
    if (type == QLatin1String("exm"))
        return Kind::Exam;
    if (type == QLatin1String("seg"))
        return Kind::Segment;
    return Kind::Other;
}

CourseItem CourseItem::Parse(const QJsonObject &entry, const QByteArray &lid, const QByteArray &cid, const QDir &folder,
                             const QJsonArray &passedExams, bool local)
{
    CourseItem item;
    const QString type = entry.value(QLatin1String("type")).toString();
    item.kind = ParseKind(type);
    item.type = Written(item.kind, type);
    item.id = CourseStore::Id(entry.value(QLatin1String("_id")));
    item.name = entry.value(QLatin1String("name")).toString();
    item.description = entry.value(QLatin1String("desc")).toString();
    item.stat = CourseStore::Number(entry.value(QLatin1String("stat")));
    item.lid = lid;
    item.cid = cid;
    item.folder = folder;
    item.local = local;

    const QJsonObject rules = entry.value(QLatin1String("exam")).toObject();
    // Lessons count milliseconds, pages and exams minutes.
    const qint64 time = item.kind == Kind::Exam ? CourseStore::Number(rules.value(QLatin1String("time")))
                                                : CourseStore::Number(entry.value(QLatin1String("time")));
    if (time != 0)
        item.duration = item.IsLesson() ? Seconds(time, 1000, true) : Seconds(time, 60, false);

    if (item.IsLesson()) {
        const QJsonValue cdn = entry.value(QLatin1String("cdn"));
        const QJsonValue size = entry.value(QLatin1String("size"));
        item.hasHosts = !cdn.toArray().isEmpty();
        for (int i = 0; i < 2; ++i) {
            item.sizes[i] = CourseStore::Pair(size, i);
            item.hosts[i] = int(qBound<qint64>(std::numeric_limits<int>::min(), CourseStore::Pair(cdn, i),
                                               std::numeric_limits<int>::max()));
        }
        item.picture = entry.value(QLatin1String("img")).toString();
        const QJsonArray chapters = entry.value(QLatin1String("items")).toArray();
        item.chapters.reserve(chapters.size());
        for (const QJsonValue &value : chapters) {
            const QJsonObject chapter = value.toObject();
            item.chapters.append({chapter.value(QLatin1String("name")).toString(),
                                  CourseStore::Int(chapter.value(QLatin1String("time")))});
        }
        for (const QJsonValue &value : entry.value(QLatin1String("subs")).toArray()) {
            const QJsonObject sub = value.toObject();
            const QString file = sub.value(QLatin1String("file")).toString();
            if (CourseStore::PictureName(file))
                item.captions.append({sub.value(QLatin1String("lang")).toString(), file});
        }
    } else if (item.IsPage()) {
        item.text = entry.value(QLatin1String("text")).toString();
    } else if (item.kind == Kind::Exam) {
        ExamDefinition &exam = item.exam;
        exam.title = item.name;
        exam.validId = CourseStore::IsId(entry.value(QLatin1String("_id")).toString());
        exam.questions = entry.value(QLatin1String("items")).toArray();
        exam.questionCount = exam.questions.size();
        exam.mark = CourseStore::Int(rules.value(QLatin1String("mark")));
        exam.wait = Minutes(rules.value(QLatin1String("wait")));
        exam.minutes = Minutes(rules.value(QLatin1String("time")));
        exam.prerequisite = CourseStore::Number(rules.value(QLatin1String("preq"))) != 0;
        exam.online = CourseStore::Number(rules.value(QLatin1String("online"))) != 0;
        item.passed = !item.id.isEmpty() && PassedIn(passedExams, item.id);
    }
    return item;
}

bool CourseItem::Low() const
{
    return CourseStore::Low(sizes[1]);
}

QString CourseItem::File() const
{
    return CourseStore::MediaFile(folder, id, Low());
}

QString CourseItem::Body() const
{
    return CourseStore::PageBody(text, folder);
}
