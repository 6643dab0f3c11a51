/*
 * Shows position and duration in one format, chosen from the duration, so both halves have the
 * same shape: 34 s into 754 s reads "00:34/12:34", and after a click "-12:00/12:34".
 */
#include "LTime.h"

#include <QTime>

#include <algorithm>

LTime::LTime() : QLabel(QStringLiteral("00:00:00")) {}

QString LTime::Format(int seconds)
{
    if (seconds <= 59)
        return QStringLiteral("ss");
    if (seconds <= 599)
        return QStringLiteral("m:ss");
    if (seconds <= 3599)
        return QStringLiteral("mm:ss");
    return QStringLiteral("h:mm:ss");
}

void LTime::Start(int seconds)
{
    duration = seconds;
    format = Format(seconds);
    Playing(0);
}

void LTime::Playing(int second)
{
    // Kept so that a click can redraw at once, without waiting for the next position.
    last = second;
    const QTime zero(0, 0);
    // A position past the reported duration counts down no further than 0.
    const QString position = remaining
                                 ? QStringLiteral("-") + zero.addSecs(std::max(duration - second, 0)).toString(format)
                                 : zero.addSecs(second).toString(format);
    setText(position + QStringLiteral("/") + zero.addSecs(duration).toString(format));
}

void LTime::mouseReleaseEvent(QMouseEvent *event)
{
    remaining = !remaining;
    Playing(last);
    QLabel::mouseReleaseEvent(event);
}
