#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>

// Lesson files made at test time: a Matroska clip encoded with the ffmpeg tool
// (H.264 with B-frames and a key frame every 2 s, AAC stereo 44.1 kHz, a 440 Hz
// tone over the testsrc2 pattern) packed into ".orvi" by the orvi tool. Files
// are kept in dir and reused while they exist, so several tests of one
// executable share the encoding.
class TestMedia
{
public:
    // Path of the packed lesson, or an empty string (with a warning) when the
    // encoding or the packing failed.
    static QString Lesson(const QString &dir, int seconds, bool video, QSize size = {640, 360});
    // The Matroska clip Lesson() packs (made if missing).
    static QString Source(const QString &dir, int seconds, bool video, QSize size = {640, 360});

    // A grey PNG of width x height pixels whose rows are all alike, so that
    // a picture of hundreds of megapixels is a few hundred kilobytes (a
    // picture made to hurt whoever decodes it whole).
    static QByteArray FlatPng(int width, int height);
    // Peak resident memory of this process so far, in bytes.
    static qint64 PeakMemory();

    // The built orvi tool.
    static QString OrviTool();
    // Runs a program to its end; returns its exit code, or -1 when it did not
    // start, crashed or ran past timeoutMs (then it is killed).
    static int Run(const QString &program, const QStringList &args, QByteArray *out = nullptr,
                   QByteArray *err = nullptr, int timeoutMs = 120000);
};
