#pragma once

#include <QHash>
#include <QPixmap>
#include <QString>

class QFontMetrics;

// Small item icons rendered once at start-up and shared by every list row.
class Icon
{
public:
    // "vid", "aud", "exm", "txt", "dls" at 13x13; "uw"/"ub" (chevrons
    // pointing down, white and dark) at 15x15; "dw"/"db" turned by 180 degrees.
    static QHash<QString, QPixmap> Icons;

    static void Init();

    // Metrics of ovfont sized so that an average character is about 78 px
    // wide; lists elide against multiples of it. Made by Metrics(), once.
    static QFontMetrics *fmetrics;
    static void Metrics();
};
