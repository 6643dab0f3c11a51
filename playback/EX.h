#pragma once

#include <QString>

// The failure record of a playback run: thrown anywhere inside a run and
// caught at its boundary, where it becomes the Error(code, subcode, text)
// signal. Code 0 means "the run was asked to stop" and is never reported.
struct EX
{
    int code = 0;
    int subcode = 0;
    QString text;

    EX() = default;
    EX(int code, int subcode = 0, const QString &text = QString())
        : code(code), subcode(subcode), text(text)
    {
    }
};
