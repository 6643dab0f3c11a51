#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QString>
#include <QVector>

// The exam screen's rules as plain functions: grading, the texts of waits
// and time limits, the result record and the online check's
// request. No widget, clock or database is touched here, so tests drive
// every case directly. Texts come from the catalogue installed, in the
// exam screen's context (MExam).
class ExamRules
{
public:
    static constexpr int kIdBytes = 12;
    static constexpr int kMaxOptions = 4;     // grid cells of a question; later options are not shown
    static constexpr int kMaxCount = 127;     // the record's signed 8-bit count saturates here
    static constexpr quint8 kCheckType = 0x32;  // first byte of the online check (RecordFrame)

    // Percentage of correct answers, halves up; an exam without questions
    // gives 0 (no division).
    static int Percent(int correct, int count);
    // Whether a percentage reaches the mark (a mark of 0 always does).
    static bool Passes(int percent, int mark);

    // The head's retake part for a wait in minutes: minutes below 61, hours
    // below 1441, days otherwise, each rounded halves up (90 -> 2 hours).
    static QString WaitText(int minutes);
    // The head's feature line (without its enclosing div), empty when no
    // part applies: passed, prerequisite, mark, time, wait, each with its
    // icon glyph U+E004, U+E001, U+E002, U+E000, U+E003 of the bold face.
    static QString Features(bool passed, bool prerequisite, int mark, int minutes, int waitMinutes);

    // One question as the attempt ended: its "_id" text and the chosen
    // option (-1 when unanswered).
    struct Answer
    {
        QString id;
        int chosen = -1;
    };
    // Number of answers whose chosen option is 0 (the correct one).
    static int Correct(const QVector<Answer> &answers);
    // The result record (UploadQueue::kExamResult): exam id, the correct count as a
    // signed byte saturated at 127, then (question id, chosen option) for
    // every answered question whose id is 24 hexadecimal digits, in order.
    static QByteArray Record(const QByteArray &examId, const QVector<Answer> &answers);
    // Whether an ended attempt is reported: never for an exam passed
    // before or whose id is not 24 hexadecimal digits (validId); otherwise
    // a pass always, a failure only for an online exam.
    static bool Reported(bool validId, bool passedBefore, bool passedNow, bool online);

    // The body of the online check, framed by RecordFrame: 0x32, the format
    // version, lid, exam id (each cut to 12 bytes), nothing after them.
    static QByteArray CheckBody(const QByteArray &lid, const QByteArray &examId);
    // The "x-wait" header's seconds; missing or not a number reads as 0.
    static int Wait(const QByteArray &header);
};
