#include "WExam.h"

#include "base/CourseStore.h"

#include <limits>

namespace {
// The passed list holds lower-case identifiers; the descriptor may write an
// identifier in either case, and both name the same exam.
bool Listed(const QJsonArray &list, const QByteArray &id)
{
    const QString hex = CourseStore::Hex(id);
    for (const QJsonValue &each : list)
        if (each.isString() && each.toString().toLower() == hex)
            return true;
    return false;
}
// Minutes of a limit or a wait; the exam screen counts them in seconds of
// an int, so a larger value is clamped to what that holds (68 years).
int Minutes(const QJsonValue &value)
{
    constexpr int kBound = std::numeric_limits<int>::max() / 60;
    return qBound(-kBound, CourseStore::Int(value), kBound);
}
} // namespace

WExam::WExam(int number, const QJsonObject &entry, WSegment *segment, WExam *gate, const QJsonArray &passedExams)
    : WContent(number, entry, segment, gate, Exam)
{
    const QJsonObject rules = entry.value(QLatin1String("exam")).toObject();
    title = entry.value(QLatin1String("name")).toString();
    validId = CourseStore::IsId(entry.value(QLatin1String("_id")).toString());
    passed = !id.isEmpty() && Listed(passedExams, id);
    questions = entry.value(QLatin1String("items")).toArray();
    questionCount = questions.size();
    mark = CourseStore::Int(rules.value(QLatin1String("mark")));
    wait = Minutes(rules.value(QLatin1String("wait")));
    prerequisite = Prerequisite(entry);
    online = CourseStore::Number(rules.value(QLatin1String("online"))) != 0;
    // The exam screen reads the time limit in minutes from here.
    duration = Minutes(rules.value(QLatin1String("time")));
}

bool WExam::Prerequisite(const QJsonObject &entry)
{
    return CourseStore::Number(entry.value(QLatin1String("exam")).toObject().value(QLatin1String("preq"))) != 0;
}
