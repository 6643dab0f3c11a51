#include "ClockText.h"

namespace {
constexpr qint64 kMinute = 60;  // s
constexpr qint64 kHour = 3600;  // s
}  // namespace

QString ClockText::Format(qint64 seconds, Fields fields)
{
    const qint64 s = qMax<qint64>(seconds, 0);
    const QLatin1Char zero('0');
    const QString minutesAndSeconds =
        QStringLiteral("%1:%2").arg(s % kHour / kMinute, 2, 10, zero).arg(s % kMinute, 2, 10, zero);
    if (fields == Fields::Hours)
        return QStringLiteral("%1:").arg(s / kHour, 2, 10, zero) + minutesAndSeconds;
    if (s >= kHour)
        return QString::number(s / kHour) + QLatin1Char(':') + minutesAndSeconds;
    // Below an hour the minutes lead and need no second digit.
    return QString::number(s / kMinute) + QLatin1Char(':') + minutesAndSeconds.mid(3);
}
