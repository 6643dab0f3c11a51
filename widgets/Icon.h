#pragma once

#include <QHash>
#include <QPixmap>
#include <QString>

class QFontMetrics;

// Small item icons rendered once at start-up and shared by every list row.
class Icon
{
public:
    // Renders "vid", "aud", "exm", "txt", "dls" and the badges "lock" (a
    // closed item) and "tick" (a passed exam) at 13x13; "uw"/"ub" (chevrons
    // pointing down, white and dark) at 15x15; "dw"/"db" turned by 180 degrees.
    static void Init();
    // The icon of that name, or a null pixmap before Init or for another name.
    static QPixmap Get(const QString &name);

    // Makes the metrics of ovfont sized so that an average character is
    // about 78 px wide; lists elide against multiples of it. Once.
    static void Metrics();
    // Those metrics; null before Metrics().
    static const QFontMetrics *Font();

private:
    static QHash<QString, QPixmap> icons;
    static QFontMetrics *fmetrics;
};
