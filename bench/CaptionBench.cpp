// Times reading one caption file the way a lesson does (read, encoding
// detected, FFmpeg's demuxer and decoder, cues sorted), ROUNDS times, and
// prints the median and the slowest in ms with the cue count: used by
// captions.sh.
#include "playback/CaptionFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: caption_bench FILE [ROUNDS]\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 20;
    std::vector<double> times;
    int cues = 0;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        QString error;
        const CaptionTrack track = CaptionFile::Read({QString(), path}, &error);
        times.push_back(timer.nsecsElapsed() / 1e6);
        if (track.Empty()) {
            std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(error));
            return 1;
        }
        cues = track.Cues().size();
    }
    std::sort(times.begin(), times.end());
    std::printf("%s: %d cues, %lld bytes, load median %.2f ms, slowest %.2f ms over %d rounds\n",
                qPrintable(QFileInfo(path).fileName()), cues, QFileInfo(path).size(), times[times.size() / 2],
                times.back(), rounds);
    return 0;
}
