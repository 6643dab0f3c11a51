// engine_play FILE [--seconds N] [--width W --height H] [--rate R] [--gpu]
//
// Plays FILE through the player's engine as a lesson is played: the decoder
// thread, both filter graphs, the presentation thread and the sound device,
// with a receiver that takes every picture and frees it as a surface would.
// Stops after N seconds of wall time (default: at the end of the lesson) and
// prints one JSON object with the peak resident memory of the process.
#include "playback/Decoder.h"
#include "playback/Player.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <sys/resource.h>

extern "C" {
#include <libavutil/frame.h>
}

class WMedia;
Q_DECLARE_OPAQUE_POINTER(WMedia *)
Q_DECLARE_METATYPE(WMedia *)

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qRegisterMetaType<WMedia *>("WMedia*");
    QStringList args = app.arguments().mid(1);
    QString path;
    int seconds = 0;
    int width = 1280;
    int height = 720;
    double rate = 1.0;
    bool gpu = false;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--seconds" && i + 1 < args.size())
            seconds = args[++i].toInt();
        else if (args[i] == "--width" && i + 1 < args.size())
            width = args[++i].toInt();
        else if (args[i] == "--height" && i + 1 < args.size())
            height = args[++i].toInt();
        else if (args[i] == "--rate" && i + 1 < args.size())
            rate = args[++i].toDouble();
        else if (args[i] == "--gpu")
            gpu = true;
        else
            path = args[i];
    }
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        fputs("usage: engine_play FILE [--seconds N] [--width W --height H] [--rate R] [--gpu]\n", stderr);
        return 2;
    }

    // A course folder holding the lesson under an id, as the player keeps
    // it: a copy, since the player never opens a lesson through a link.
    QTemporaryDir course;
    const QByteArray id = QByteArray::fromHex("0123456789abcdef01234567");
    if (!QFile::copy(QFileInfo(path).absoluteFilePath(), course.filePath(id.toHex() + ".orvi"))) {
        fputs("engine_play: cannot copy the lesson\n", stderr);
        return 1;
    }

    PlaySettings settings;
    settings.vgpu = gpu;
    Decoder decoder;
    decoder.rate = rate;
    decoder.rateChanged = true;
    decoder.scaleWidth = width;
    decoder.scaleHeight = height;
    decoder.scaleChanged = true;

    qint64 paints = 0;
    int lastSecond = 0;
    int failure = 0;
    QObject receiver;
    QObject::connect(&decoder, &Decoder::Paint, &receiver, [&](int, AVFrame *frame) {
        ++paints;
        av_frame_free(&frame);
    });
    QObject::connect(&decoder, &Decoder::Playing, &receiver, [&](int, int second) {
        if (second >= 0)
            lastSecond = second;
        if (second == -2)
            app.quit();
    });
    QObject::connect(&decoder, &Decoder::Error, &receiver, [&](int, int code, int subcode) {
        fprintf(stderr, "engine_play: playback error %d, subcode %d\n", code, subcode);
        failure = code ? code : 1;
        app.quit();
    });
    if (seconds > 0)
        QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);

    Decoder::Lesson lesson;
    lesson.size = QFileInfo(path).size();
    lesson.file = course.filePath(id.toHex() + ".orvi");
    QElapsedTimer timer;
    timer.start();
    decoder.Queue(lesson, 0, settings);
    app.exec();
    const double wall = timer.nsecsElapsed() / 1e9;

    decoder.Stop();
    while (decoder.pendingStarts > 0)
        QThread::msleep(10);
    QCoreApplication::processEvents();  // frees pictures still on their way

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    printf("{\"wall_seconds\": %.2f, \"last_second\": %d, \"paints\": %lld, \"max_rss_mb\": %.1f}\n", wall,
           lastSecond, static_cast<long long>(paints), usage.ru_maxrss / 1024.0);
    return failure ? 1 : 0;
}
