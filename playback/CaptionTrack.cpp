#include "CaptionTrack.h"

#include <algorithm>

CaptionTrack::CaptionTrack(const QString &language, const QString &path, QVector<CaptionCue> cues)
    : language(language), path(path), cues(std::move(cues))
{
    std::stable_sort(this->cues.begin(), this->cues.end(),
                     [](const CaptionCue &a, const CaptionCue &b) { return a.start < b.start; });
    for (const CaptionCue &cue : qAsConst(this->cues))
        longest = std::max(longest, cue.end - cue.start);
}

QVector<CaptionCue> CaptionTrack::At(qint64 ms, qint64 offset) const
{
    const qint64 t = ms - offset;
    // Cues overlap (two speakers, a sign and a line): every cue that began
    // within the longest cue's length before t may still show.
    auto first = std::lower_bound(cues.begin(), cues.end(), t - longest,
                                  [](const CaptionCue &cue, qint64 from) { return cue.start < from; });
    QVector<CaptionCue> out;
    for (auto it = first; it != cues.end() && it->start <= t; ++it) {
        if (t < it->end)
            out << *it;
    }
    return out;
}
