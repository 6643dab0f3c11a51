#pragma once

#include <QObject>
#include <QString>

class QProcess;
class QTimer;

// Which OpenGL renderer this machine draws with, so that a machine without
// a GPU driver (Mesa's llvmpipe, softpipe or swrast) can be told that the
// OpenGL surface would draw in software. The player keeps the OpenGL
// library and its driver out of its own process until the OpenGL surface is
// made, so the question goes to a child: this program started with kOption,
// which makes a context on an offscreen surface (no window is mapped),
// prints the renderer's name and ends. Asked once per process: the answer
// is kept for every later Ask. GUI thread only.
class GlRenderer : public QObject
{
    Q_OBJECT
public:
    static constexpr char kOption[] = "--gl-renderer";
    static constexpr int kTimeoutMs = 10000;  // a child still busy then is ended: no answer

    explicit GlRenderer(QObject *parent = nullptr);

    // Starts the child unless one runs or the answer is known; Known follows
    // either way (queued when the answer was known before).
    void Ask();

    // Whether a renderer of that name draws in software.
    static bool Software(const QString &renderer);

    // The child's side (argv holds kOption): prints the renderer's name and
    // a newline, returns 0; 1 when no context could be made.
    static int Answer(int argc, char **argv);

signals:
    // The renderer's name; empty when there is none (no display, no OpenGL,
    // the child failed or took too long).
    void Known(const QString &renderer);

private:
    void Finish(const QString &renderer);

    QProcess *process = nullptr;  // the running child, if any
    QTimer *timeout = nullptr;
};
