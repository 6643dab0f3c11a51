/*
 * Makes lesson files by running outside programs and keeps them on disk for reuse. Lesson first
 * asks Source for the Matroska clip, encoded by ffmpeg, then has the orvi tool pack it. Both steps
 * go through Make, which skips the work when its target already has content and otherwise calls
 * Run. A failure at either step comes back as an empty path.
 */
#include "TestMedia.h"

#include "FlatPng.h"


#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtGlobal>

namespace {

// The name decides reuse, so it carries the parameters that vary: 5 s at 640x360 is
// "lesson-5s-640x360". For audio the size is left out, as it changes nothing.
QString BaseName(int seconds, bool video, QSize size)
{
    if (!video)
        return QString("lesson-%1s-audio").arg(seconds);
    return QString("lesson-%1s-%2x%3").arg(seconds).arg(size.width()).arg(size.height());
}

// Made under a temporary name and renamed, so an interrupted run never leaves
// a half-written file that a later call would take as done.
bool Make(const QString &path, const QString &program, QStringList args)
{
    if (QFileInfo(path).size() > 0)
        return true;
    // Per process, as test executables running side by side may share dir.
    const QString part = QString("%1.%2.part.%3").arg(path).arg(QCoreApplication::applicationPid()).arg(QFileInfo(path).suffix());
    QFile::remove(part);
    args.append(part);
    QByteArray err;
    if (TestMedia::Run(program, args, nullptr, &err) != 0) {
        qWarning("TestMedia: %s failed: %s", qPrintable(program), err.constData());
        return false;
    }
    // QFile::rename does not overwrite, so a target that is empty or was made meanwhile by another
    // process has to go first.
    QFile::remove(path);
    return QFile::rename(part, path);
}

}  // namespace

QString TestMedia::Source(const QString &dir, int seconds, bool video, QSize size)
{
    QDir().mkpath(dir);
    const QString path = dir + "/" + BaseName(seconds, video, size) + ".mkv";
    const QString duration = QString::number(seconds);
    QStringList args{"-hide_banner", "-loglevel", "error", "-y"};
    if (video)
        args << "-f" << "lavfi" << "-i"
             << QString("testsrc2=size=%1x%2:rate=25:duration=%3").arg(size.width()).arg(size.height()).arg(duration);
    args << "-f" << "lavfi" << "-i" << QString("sine=frequency=440:sample_rate=44100:duration=%1").arg(duration)
         << "-ac" << "2";
    // With video the pattern is input 0 and the tone input 1. 50 frames at 25 per second put a key
    // frame every 2 s, and threshold 0 keeps scene cuts from adding others.
    if (video)
        args << "-map" << "0:v" << "-map" << "1:a" << "-c:v" << "libx264" << "-preset" << "veryfast"
             << "-pix_fmt" << "yuv420p" << "-g" << "50" << "-keyint_min" << "50" << "-sc_threshold" << "0"
             << "-bf" << "2";
    args << "-c:a" << "aac" << "-b:a" << "128k" << "-ar" << "44100" << "-f" << "matroska";
    return Make(path, "ffmpeg", args) ? path : QString();
}

QString TestMedia::Lesson(const QString &dir, int seconds, bool video, QSize size)
{
    const QString source = Source(dir, seconds, video, size);
    if (source.isEmpty())
        return QString();
    const QString path = dir + "/" + BaseName(seconds, video, size) + ".orvi";
    return Make(path, OrviTool(), {"pack", source}) ? path : QString();
}

QString TestMedia::OrviTool()
{
    return QStringLiteral(ORVI_TOOL);
}

int TestMedia::Run(const QString &program, const QStringList &args, QByteArray *out, QByteArray *err, int timeoutMs)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForStarted(30000))
        return -1;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        return -1;
    }
    // Filled after a crash too, but on a failed start or a timeout out and err keep what they
    // held.
    if (out)
        *out = process.readAllStandardOutput();
    if (err)
        *err = process.readAllStandardError();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QByteArray TestMedia::FlatPng(int width, int height)
{
    return FlatPng::Grey(quint32(width), quint32(height));
}

qint64 TestMedia::PeakMemory()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes.
    return qint64(usage.ru_maxrss) * 1024;
}
