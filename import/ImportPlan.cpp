/*
 * Turns a plan's counts and bytes, and a progress record's seconds, into text for the learner.
 * Summary picks singular or plural sentences through Count and puts them, with Size's text, into
 * one translated pattern.
 */
#include "ImportPlan.h"

#include "base/ClockText.h"

#include <QCoreApplication>

namespace {
// One text for a count of one and one for any other count.
QString Count(int n, const char *one, const char *many)
{
    // Only the plural text takes the number; 0 uses it too.
    return n == 1 ? QCoreApplication::translate("ImportPlan", one)
                  : QCoreApplication::translate("ImportPlan", many).arg(n);
}
} // namespace

QString ImportPlan::Summary() const
{
    const QString videoText = Count(videos, QT_TRANSLATE_NOOP("ImportPlan", "Plan Video."),
                                    QT_TRANSLATE_NOOP("ImportPlan", "Plan Videos."));
    const QString audioText = Count(audios, QT_TRANSLATE_NOOP("ImportPlan", "Plan Audio."),
                                    QT_TRANSLATE_NOOP("ImportPlan", "Plan Audios."));
    // A folder without subfolders still counts as one section.
    const QString sectionText = Count(std::max(1, sections), QT_TRANSLATE_NOOP("ImportPlan", "Plan Section."),
                                      QT_TRANSLATE_NOOP("ImportPlan", "Plan Sections."));
    const QString readyText = Count(ready, QT_TRANSLATE_NOOP("ImportPlan", "Plan Ready."),
                                    QT_TRANSLATE_NOOP("ImportPlan", "Plan Readies."));
    // With neither kind present this falls back to the video text for 0.
    QString media = audios > 0 ? audioText : videoText;
    if (videos > 0 && audios > 0)
        media = QCoreApplication::translate("ImportPlan", "Plan Both.").arg(videoText, audioText);
    return QCoreApplication::translate("ImportPlan", "Plan Summary.").arg(media, sectionText, Size(bytes), readyText);
}

QString ImportPlan::Size(qint64 bytes)
{
    // Decimal units, one decimal below 10 of a unit, as disks are sold.
    static const char *const units[] = {"KB", "MB", "GB", "TB"};
    // Starts in KB, so 2,345,000,000 bytes go 2,345,000, 2,345, 2.345 and read "2.3 GB". A
    // negative count is taken as 0.
    double value = double(std::max<qint64>(0, bytes)) / 1000;
    int unit = 0;
    // Stops at TB, the last unit, however large the value.
    while (value >= 1000 && unit < 3) {
        value /= 1000;
        ++unit;
    }
    const QString number = value < 10 ? QString::number(value, 'f', 1) : QString::number(qRound64(value));
    return number + QLatin1Char(' ') + QLatin1String(units[unit]);
}

QString ImportProgress::Left() const
{
    // Zero seconds is a known time and is formatted; only a negative count means unknown.
    if (secondsLeft < 0)
        return QString();
    return ClockText::Format(secondsLeft);
}
