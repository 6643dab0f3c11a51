/*
 * Finds the OpenGL renderer's name by running this program again as a child. Ask starts the child
 * and a timer, Answer is the child's side and prints the name, and Finish turns a normal end, a
 * failed start or the time limit into one Known signal. The result is kept for the whole process,
 * so an empty name from a failed attempt is not asked again either.
 */
#include "GlRenderer.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QProcess>
#include <QTimer>

#include <cstdio>

namespace {
// One answer per process: the renderer does not change while it runs.
bool answered = false;
QString answer;
} // namespace

GlRenderer::GlRenderer(QObject *parent) : QObject(parent) {}

void GlRenderer::Ask()
{
    if (answered) {
        QMetaObject::invokeMethod(this, [this] { emit Known(answer); }, Qt::QueuedConnection);
        return;
    }
    if (process)
        return;
    process = new QProcess(this);
    process->setProgram(QCoreApplication::applicationFilePath());
    process->setArguments({QString::fromLatin1(kOption)});
    process->setStandardErrorFile(QProcess::nullDevice());
    connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            [this](int code, QProcess::ExitStatus status) {
                // A crash or exit code 1 gives an empty name; trimmed drops the newline that
                // Answer prints.
                const QString name = status == QProcess::NormalExit && code == 0
                                         ? QString::fromUtf8(process->readAllStandardOutput()).trimmed()
                                         : QString();
                Finish(name);
            });
    // QProcess emits no finished signal for a child that never started.
    connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            Finish(QString());
    });
    timeout = new QTimer(this);
    timeout->setSingleShot(true);
    connect(timeout, &QTimer::timeout, this, [this] { Finish(QString()); });
    // The timer must exist before start, since Finish uses it and a failed start may report at
    // once.
    timeout->start(kTimeoutMs);
    process->start();
}

void GlRenderer::Finish(const QString &renderer)
{
    if (!process)
        return;
    answered = true;
    answer = renderer;
    timeout->deleteLater();
    timeout = nullptr;
    // A child past its time is ended; its late signals find no process.
    QProcess *child = process;
    process = nullptr;
    // Must come before the kill: waitForFinished can emit finished, whose handler would read
    // through the process pointer that is now null.
    child->disconnect(this);
    if (child->state() != QProcess::NotRunning) {
        child->kill();
        child->waitForFinished(1000);
    }
    // Deleted later because Finish may be running inside one of the child's own signals.
    child->deleteLater();
    emit Known(answer);
}

bool GlRenderer::Software(const QString &renderer)
{
    // Mesa's software rasterisers: llvmpipe and softpipe (gallium), swrast
    // (the classic one, whose name reads "Software Rasterizer").
    for (const char *name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
        if (renderer.contains(QLatin1String(name), Qt::CaseInsensitive))
            return true;
    return false;
}

int GlRenderer::Answer(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!surface.isValid() || !context.create() || !context.makeCurrent(&surface))
        return 1;
    const auto *name = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
    if (!name)
        return 1;
    std::printf("%s\n", name);
    std::fflush(stdout);
    context.doneCurrent();
    return 0;
}
