#pragma once

#include "playback/CaptionFile.h"

#include <QObject>
#include <QStringList>
#include <QVector>

// Reads the caption files of a lesson on a worker thread. Each load carries
// the run number of the lesson it is for; what a load of any other run
// finds is dropped when it arrives. GUI thread; the reading itself runs on
// the global thread pool and shares nothing with this object.
class CaptionLoader : public QObject
{
    Q_OBJECT
public:
    explicit CaptionLoader(QObject *parent = nullptr);

    // Reads sources for run (replacing any load still under way).
    void Load(int run, const QVector<CaptionFile::Source> &sources);
    // No lesson: every load under way is dropped.
    void Stop();
    int CurrentRun() const { return current; }

signals:
    // The tracks that could be read, in the order of their sources, and the
    // file names of those that could not, each with its reason.
    void Loaded(int run, const QVector<CaptionTrack> &tracks, const QStringList &failures);

private:
    void Finish(int run, const QVector<CaptionTrack> &tracks, const QStringList &failures);

    int current = 0;  // the run whose captions are wanted; 0 for none
};
