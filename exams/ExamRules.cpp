/*
 * Does the exam screen's arithmetic, text building and byte packing without keeping any state. At
 * the end of an attempt the answers go through Correct, Percent and Passes for the verdict, then
 * Reported decides whether the bytes from Record are sent. CheckBody and Wait are the two ends of
 * the online check: the request body and the reading of its reply header.
 */
#include "ExamRules.h"

#include "base/CourseStore.h"
#include "base/RecordFrame.h"

#include <QCoreApplication>
#include <QStringList>

namespace {
constexpr int kHourMinutes = 60;  // minutes
constexpr int kDayMinutes = 1440; // minutes

// Whole units of a count, halves up: 90 minutes are 2 hours.
int Nearest(int value, int unit)
{
    return int((qint64(value) + unit / 2) / unit);  // 64 bits: a value near INT_MAX must not wrap
}

// The style continues an open declaration list, so it must be empty or start with a semicolon.
QString Part(ushort glyph, const QString &style, const QString &text)
{
    return QStringLiteral("<span style='white-space: nowrap") + style + QStringLiteral("'>") + QChar(glyph) +
           QLatin1Char(' ') + text + QStringLiteral("</span>");
}
} // namespace

int ExamRules::Percent(int correct, int count)
{
    if (count <= 0)
        return 0;
    // Doubling both sides rounds halves up in whole numbers: 1 of 8 gives (200 + 8) / 16 = 13. The
    // 64-bit product keeps large counts from overflowing.
    return int((qint64(correct) * 200 + count) / (qint64(count) * 2));
}

bool ExamRules::Passes(int percent, int mark)
{
    return percent >= mark;
}

QString ExamRules::WaitText(int minutes)
{
    // The limits are inclusive: 60 still reads as minutes, while 61 becomes (61 + 30) / 60 = 1
    // hour.
    if (minutes < kHourMinutes + 1)
        return QCoreApplication::translate("MExam", "Wait Minutes %1").arg(minutes);
    if (minutes < kDayMinutes + 1)
        return QCoreApplication::translate("MExam", "Wait Hours %1").arg(Nearest(minutes, kHourMinutes));
    return QCoreApplication::translate("MExam", "Wait Days %1").arg(Nearest(minutes, kDayMinutes));
}

QString ExamRules::Features(bool passed, bool prerequisite, int mark, int minutes, int waitMinutes)
{
    QStringList parts;
    if (passed)
        parts << Part(0xE004, QStringLiteral("; color: #098;"), QCoreApplication::translate("MExam", "Exam Passed"));
    if (prerequisite)
        parts << Part(0xE001, QStringLiteral("; color: #B05;"),
                      QCoreApplication::translate("MExam", "Exam Prerequisite"));
    if (mark != 0)
        parts << Part(0xE002, QString(), QCoreApplication::translate("MExam", "Exam Mark %1").arg(mark));
    if (minutes != 0)
        parts << Part(0xE000, QString(), QCoreApplication::translate("MExam", "Exam Time %1").arg(minutes));
    if (waitMinutes != 0)
        parts << Part(0xE003, QString(), QCoreApplication::translate("MExam", "Exam Wait %1").arg(WaitText(waitMinutes)));
    // Each part forbids wrapping inside itself, so a narrow head breaks the line only between
    // parts.
    return parts.join(QStringLiteral("     "));
}

int ExamRules::Correct(const QVector<Answer> &answers)
{
    int correct = 0;
    for (const Answer &answer : answers)
        if (answer.chosen == 0)
            ++correct;
    return correct;
}

QByteArray ExamRules::Record(const QByteArray &examId, const QVector<Answer> &answers)
{
    QByteArray record = examId.left(kIdBytes);
    // Counted over all answers, so it can exceed the zero options listed below when an id is
    // skipped.
    record.append(char(qMin(Correct(answers), kMaxCount)));
    for (const Answer &answer : answers) {
        // Unanswered questions, and ids the record cannot hold, stay out.
        if (answer.chosen < 0 || answer.chosen >= kMaxOptions || !CourseStore::IsId(answer.id))
            continue;
        // 24 digits become 12 bytes, so each entry takes 13 with its option.
        record.append(QByteArray::fromHex(answer.id.toLatin1()));
        record.append(char(answer.chosen));
    }
    return record;
}

bool ExamRules::Reported(bool validId, bool passedBefore, bool passedNow, bool online)
{
    if (passedBefore || !validId)
        return false;
    return passedNow || online;
}

QByteArray ExamRules::CheckBody(const QByteArray &lid, const QByteArray &examId)
{
    return RecordFrame::Frame(kCheckType, lid.left(kIdBytes), examId.left(kIdBytes));
}

int ExamRules::Wait(const QByteArray &header)
{
    bool ok = false;
    const int seconds = header.trimmed().toInt(&ok);
    // Negative seconds also read as 0, which the exam screen takes as no wait.
    return ok && seconds > 0 ? seconds : 0;
}
