#pragma once

#include <QString>

// Times of day and durations shown as a clock: every clock text of the
// player is made here, so they all read alike.
class ClockText
{
public:
    enum class Fields {
        Shortest,  // "m:ss" below an hour, "h:mm:ss" from an hour on (120 -> "2:00", 3725 -> "1:02:05")
        Hours,     // always "hh:mm:ss" (60 -> "00:01:00")
    };
    // seconds as a clock; minutes and seconds always have two digits, hours
    // go on counting past a day ("25:00:00"), and a negative time reads 0.
    static QString Format(qint64 seconds, Fields fields = Fields::Shortest);
};
