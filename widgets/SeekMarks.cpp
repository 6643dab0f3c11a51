#include "SeekMarks.h"

#include <QColor>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
const QColor kBookmark(0x4f, 0xc3, 0xf7);  // light blue
const QColor kNote(0x8b, 0xe0, 0x7a);      // light green
} // namespace

int SeekMarks::X(int second, int width, int maximum)
{
    if (width <= 0)
        return 0;
    const double k = double(width) / std::max(maximum, 1);
    const int x = int(std::floor(std::clamp(second, 0, std::max(maximum, 0)) * k + 0.5));
    return std::min(x, width - 1);
}

void SeekMarks::Paint(QPainter &painter, int width, int maximum, int trackY) const
{
    for (const SeekMark &mark : marks) {
        const int x = X(mark.second, width, maximum);
        const QColor &colour = mark.kind == SeekMark::Note ? kNote : kBookmark;
        // A small arrow whose stem touches the track: a head 5 px wide,
        // then a stem of 1 px (whole pixels, so it reads the same at every
        // position).
        const int head = kHeight - 2;
        painter.fillRect(x - 2, trackY - kHeight, 5, head, colour);
        painter.fillRect(x, trackY - 2, 1, 2, colour);
    }
}

const SeekMark *SeekMarks::At(int x, int width, int maximum) const
{
    const SeekMark *found = nullptr;
    int best = kReach + 1;
    for (const SeekMark &mark : marks) {
        const int distance = std::abs(X(mark.second, width, maximum) - x);
        if (distance < best) {
            best = distance;
            found = &mark;
        }
    }
    return found;
}
