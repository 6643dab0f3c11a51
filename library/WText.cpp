/*
 * Turns the entry's "text" value into the page's body once, when the object is built.
 */
#include "WText.h"

#include "base/CourseStore.h"

WText::WText(int number, const QJsonObject &entry, WSegment *segment, WExam *gate, const QDir &folder)
    : WContent(number, entry, segment, gate, Text),
      body(CourseStore::PageBody(entry.value(QLatin1String("text")).toString(), folder))
{
}
