#include "Bench.h"

#include "playback/Decoder.h"

#include <QElapsedTimer>

#include <cstdio>

// `orvi bench FILE [--width W --height H] [--rate R] [--gpu] [--repeat FROM TO --loops N]`
//
// Plays FILE through the player's own decoding steps (demuxer, decoders and
// both filter graphs as a playback run builds them) as fast as it can and
// without an output device, then prints one JSON object:
//   video_frames  pictures that left the video graph
//   audio_frames  audio frames that left the audio graph
//   seconds       wall time of the run
//   fps           video_frames / seconds
//   realtime      (lesson seconds / rate) / seconds: how many times faster
//                 than playback at that rate the pipeline ran
// Pictures are scaled into W x H and converted to RGB32 as for the painted
// surface (0 x 0, the default, keeps the decoded size), or left in the
// decoder's format with --gpu. With --repeat the part from FROM to TO
// (seconds) repeats as an A-B repeat does, and the run ends after N passes
// of it (loops in the output).
int OrviBench(const QStringList &args)
{
    const char *usage = "usage: orvi bench FILE [--width W --height H] [--rate R] [--gpu] [--repeat FROM TO --loops N]\n";
    QString path;
    int width = 0;
    int height = 0;
    double rate = 1.0;
    bool gpu = false;
    double from = -1;
    double to = -1;
    int loops = 0;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        bool ok = true;
        if ((arg == "--width" || arg == "--height" || arg == "--rate") && i + 1 < args.size()) {
            const QString value = args[++i];
            if (arg == "--width")
                width = value.toInt(&ok);
            else if (arg == "--height")
                height = value.toInt(&ok);
            else
                rate = value.toDouble(&ok);
        } else if (arg == "--repeat" && i + 2 < args.size()) {
            bool second = true;
            from = args[++i].toDouble(&ok);
            to = args[++i].toDouble(&second);
            ok = ok && second && from >= 0 && to > from;
        } else if (arg == "--loops" && i + 1 < args.size()) {
            loops = args[++i].toInt(&ok);
            ok = ok && loops > 0;
        } else if (arg == "--gpu") {
            gpu = true;
        } else if (!arg.startsWith("--") && path.isEmpty()) {
            path = arg;
        } else {
            ok = false;
        }
        if (!ok || width < 0 || height < 0 || rate < 0.5 || rate > 100) {
            fputs(usage, stderr);
            return 2;
        }
    }
    if (path.isEmpty() || (from >= 0) != (loops > 0)) {
        fputs(usage, stderr);
        return 2;
    }

    PlaySettings settings;
    settings.vgpu = gpu;
    Decoder decoder;
    decoder.rate = rate;
    decoder.scaleWidth = width;
    decoder.scaleHeight = height;
    QElapsedTimer timer;
    timer.start();
    Decoder::Counts counts;
    try {
        if (loops > 0)
            decoder.Repeat(qint64(from * 1e6), qint64(to * 1e6));
        counts = decoder.Bench(path, settings, loops);
    } catch (const EX &ex) {
        fprintf(stderr, "orvi: %s: playback error %d, subcode %d %s\n", qPrintable(path), ex.code, ex.subcode,
                qPrintable(ex.text));
        return 1;
    }
    const double seconds = qMax(timer.nsecsElapsed() / 1e9, 1e-9);
    printf("{\"video_frames\": %lld, \"audio_frames\": %lld, \"seconds\": %.3f, \"fps\": %.1f, \"realtime\": %.2f, "
           "\"loops\": %d}\n",
           static_cast<long long>(counts.videoFrames), static_cast<long long>(counts.audioFrames), seconds,
           counts.videoFrames / seconds, counts.durationSeconds / rate / seconds, qMax(0, int(counts.runs.size()) - 1));
    return 0;
}
