#include "MVideo.h"

#include <QtGlobal>

#include <algorithm>

MVideo::~MVideo() = default;

int MVideo::Delay() const
{
    if (recorded == 0)
        return 0;
    std::array<int, kDelays> sorted = delays;
    std::nth_element(sorted.begin(), sorted.begin() + recorded / 2, sorted.begin() + recorded);
    return sorted[size_t(recorded / 2)];
}

void MVideo::Took(qint64 micros)
{
    // A second or more is a stall, not the surface's pace.
    delays[size_t(next)] = int(qBound<qint64>(0, micros, 1000000));
    next = (next + 1) % kDelays;
    recorded = std::min(recorded + 1, kDelays);
}
