#include "CaptionLoader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>

CaptionLoader::CaptionLoader(QObject *parent) : QObject(parent)
{
}

void CaptionLoader::Load(int run, const QVector<CaptionFile::Source> &sources)
{
    current = run;
    QPointer<CaptionLoader> self(this);
    // The worker gets its inputs by value and hands its results back by a
    // queued call; the pointer guard drops them if the loader went first.
    QThreadPool::globalInstance()->start([self, run, sources] {
        QVector<CaptionTrack> tracks;
        QStringList failures;
        for (const CaptionFile::Source &source : sources) {
            QString error;
            CaptionTrack track = CaptionFile::Read(source, &error);
            if (track.Empty())
                failures << QStringLiteral("%1 (%2)").arg(QFileInfo(source.path).fileName(), error);
            else
                tracks << track;
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, run, tracks, failures] {
                if (self)
                    self->Finish(run, tracks, failures);
            },
            Qt::QueuedConnection);
    });
}

void CaptionLoader::Stop()
{
    current = 0;
}

void CaptionLoader::Finish(int run, const QVector<CaptionTrack> &tracks, const QStringList &failures)
{
    if (run != current || run == 0)
        return;
    emit Loaded(run, tracks, failures);
}
