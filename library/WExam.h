#pragma once

#include "library/WContent.h"

#include <QJsonArray>

// An exam line: its questions and rules, and whether the user passed it.
// A prerequisite exam gates every item after it until the next one.
class WExam : public WContent
{
    Q_OBJECT
public:
    // passedExams is the "exams" list of the user record of the course's
    // issuing identifier.
    WExam(int number, const QJsonObject &entry, WSegment *segment, WExam *gate, const QJsonArray &passedExams);

    // Whether the exam of an "exm" entry gates the items after it.
    static bool Prerequisite(const QJsonObject &entry);

    QString title;      // "name" as written, for the exam screen's head
    bool validId;       // "_id" is 24 hexadecimal digits; only then is the exam reported or stored
    bool passed;
    bool prerequisite;
    bool online;
    int mark;
    int wait;           // minutes before a failed exam may be taken again
    int questionCount;
    QJsonArray questions;
};
