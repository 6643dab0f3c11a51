// An exam entry of a descriptor, as the course page and the exam screen
// read it. Every input goes through the exam rules with the values the
// exam line reads (limits, wait, mark, questions, the result record); a
// sample of them (FuzzSupport::Sampled) also builds the exam line and the
// exam screen offscreen, begins an attempt with the first option of every
// question built chosen and ends it (graded, the record made, the retake time and passed list
// stored). Widgets are slow under the sanitizers, hence the sample.
#include "FuzzSupport.h"

#include "exams/ExamRules.h"
#include "base/CourseStore.h"

#include <QJsonDocument>

namespace {

void Rules(const QJsonObject &entry)
{
    const QJsonObject rules = entry.value(QLatin1String("exam")).toObject();
    const int mark = CourseStore::Int(rules.value(QLatin1String("mark")));
    const int wait = CourseStore::Int(rules.value(QLatin1String("wait")));
    const int minutes = CourseStore::Int(rules.value(QLatin1String("time")));
    const bool prerequisite = CourseStore::Number(rules.value(QLatin1String("preq"))) != 0;
    const bool online = CourseStore::Number(rules.value(QLatin1String("online"))) != 0;
    const QString idText = entry.value(QLatin1String("_id")).toString();
    const QByteArray id = CourseStore::Id(idText);
    ExamRules::Features(false, prerequisite, mark, minutes, wait);
    ExamRules::WaitText(wait);
    QVector<ExamRules::Answer> answers;
    int option = 0;
    for (const QJsonValue &each : entry.value(QLatin1String("items")).toArray()) {
        const QJsonObject question = each.toObject();
        const int options = question.value(QLatin1String("opts")).toArray().size();
        answers.append({question.value(QLatin1String("_id")).toString(),
                        options ? option++ % qMin(options, ExamRules::kMaxOptions) : -1});
    }
    const int correct = ExamRules::Correct(answers);
    const int percent = ExamRules::Percent(correct, answers.size());
    const bool passed = ExamRules::Passes(percent, mark);
    ExamRules::Record(id, answers);
    ExamRules::Reported(CourseStore::IsId(idText), false, passed, online);
    ExamRules::CheckBody(QByteArray(12, 'l'), id);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::StartWithDatabase();
    const QByteArray bytes = FuzzSupport::Bytes(data, size);
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject())
        return 0;
    Rules(document.object());
    if (FuzzSupport::Sampled(bytes))
        FuzzSupport::ExamScreen(document.object());
    return 0;
}
