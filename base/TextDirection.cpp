/*
 * Scans a text for its first strong character, with two flags that mark being inside a tag or a
 * reference, and turns directions into attribute values.
 */
#include "TextDirection.h"

#include "base/Configs.h"

#include <QString>

Qt::LayoutDirection TextDirection::Of(const QString &text, Qt::LayoutDirection fallback)
{
    bool inTag = false;
    bool inReference = false;
    for (const QChar c : text) {
        // Tags and references ("&amp;", "&#1575;") are not the text; a
        // lone "<" or "&" in a plain text only skips to its ">" or ";".
        if (inTag) {
            inTag = c != QLatin1Char('>');
            continue;
        }
        if (inReference) {
            // White space ends a reference too, so in "1 & A" the "A" is still seen and gives left
            // to right.
            inReference = c != QLatin1Char(';') && !c.isSpace();
            continue;
        }
        if (c == QLatin1Char('<')) {
            inTag = true;
            continue;
        }
        if (c == QLatin1Char('&')) {
            inReference = true;
            continue;
        }
        switch (c.direction()) {
        case QChar::DirL:
            return Qt::LeftToRight;
        case QChar::DirR:
        // Unicode classes Arabic letters apart from other right-to-left ones such as Hebrew, so
        // both classes are needed.
        case QChar::DirAL:
            return Qt::RightToLeft;
        default:
            break;
        }
    }
    return fallback;
}

Qt::LayoutDirection TextDirection::Interface()
{
    return CONFS && !CONFS->ltr ? Qt::RightToLeft : Qt::LeftToRight;
}

QString TextDirection::Attribute(Qt::LayoutDirection direction)
{
    return direction == Qt::RightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr");
}
