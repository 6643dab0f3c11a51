#pragma once

#include "library/WContent.h"

#include <QDir>

// A text page or a page of downloadable files: HTML whose "/img" sources
// point into the course's image store.
class WText : public WContent
{
    Q_OBJECT
public:
    WText(int number, const QJsonObject &entry, WSegment *segment, WExam *gate, const QDir &folder);

    QString body;
};
