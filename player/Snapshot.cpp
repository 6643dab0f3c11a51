#include "Snapshot.h"

#include "base/SafeName.h"
#include "playback/PictureGrab.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>

Snapshot::Snapshot(QObject *parent) : QObject(parent)
{
    pool.setMaxThreadCount(1);
}

Snapshot::~Snapshot()
{
    pool.waitForDone();
}

QString Snapshot::Folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) + QStringLiteral("/TesraPlayer");
}

void Snapshot::Take(const QString &file, int picture, int second, const QString &course, const QString &lesson)
{
    const QString folder = Folder() + QLatin1Char('/') + SafeName::Of(course);
    const QString name = SafeName::Of(lesson) + QStringLiteral(" %1-%2")
                                                    .arg(qMax(0, second) / 60, 2, 10, QLatin1Char('0'))
                                                    .arg(qMax(0, second) % 60, 2, 10, QLatin1Char('0'));
    pool.start([this, file, picture, folder, name] {
        PictureGrab grab(file);
        const QImage image = grab.Exact(picture);
        const QString path = image.isNull() ? QString() : Save(image, folder, name);
        // The object waits for this work before it goes; the answer queued
        // to it is dropped when it went meanwhile.
        QMetaObject::invokeMethod(this, [this, path] { emit Saved(path); }, Qt::QueuedConnection);
    });
}

QString Snapshot::Save(const QImage &image, const QString &folder, const QString &name)
{
    if (!QDir().mkpath(folder))
        return QString();
    for (int n = 1; n < 1000; ++n) {
        const QString path = folder + QLatin1Char('/') + name +
                             (n == 1 ? QString() : QStringLiteral(" (%1)").arg(n)) + QStringLiteral(".png");
        // Made new or not at all: a file that is there, or one that comes
        // meanwhile, is never written over.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (file.exists())
                continue;
            return QString();
        }
        if (image.save(&file, "PNG"))
            return path;
        file.remove();
        return QString();
    }
    return QString();
}
