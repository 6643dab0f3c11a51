#pragma once

#include <Qt>

class QString;

// Which way a text runs. A text written by a course's author runs the way
// its first strong character does (as a browser does with dir="auto"),
// whatever the interface's language; the interface's own texts run the
// way its language does.
class TextDirection
{
public:
    // The direction of the first character with a strong direction (a
    // letter of a left-to-right or a right-to-left script), markup and
    // character references of rich text skipped; fallback when there is
    // none (digits, punctuation, an empty text).
    static Qt::LayoutDirection Of(const QString &text, Qt::LayoutDirection fallback);
    // The interface language's direction (the configuration record's flag;
    // left to right before a record is loaded).
    static Qt::LayoutDirection Interface();
    // "ltr" or "rtl", for a dir attribute of rich text.
    static QString Attribute(Qt::LayoutDirection direction);
};
