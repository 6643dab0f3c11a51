/*
 * Keeps an import's record of files as JSON: Write stores the "files" object, Files reads it back,
 * and Same tells whether one entry still fits a file on disk.
 */
#include "ImportManifest.h"

#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

namespace {
constexpr qint64 kMaxManifest = 64LL * 1024 * 1024;  // bytes; far above 10,000 files' entries
}

QString ImportManifest::File(const QString &storage)
{
    return storage + QStringLiteral("/import.json");
}

QJsonObject ImportManifest::Files(const QString &storage)
{
    QFile file(File(storage));
    // A missing, oversized or malformed manifest gives an empty object, so no entry matches.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxManifest)
        return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("files")).toObject();
}

bool ImportManifest::Write(const QString &folder, const QString &learnerFolder, const QJsonObject &files)
{
    // QSaveFile replaces the old manifest only on commit, so a failed write leaves it whole.
    QSaveFile file(File(folder));
    const QJsonObject root{{"folder", learnerFolder}, {"files", files}};
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(root).toJson(QJsonDocument::Compact)) >= 0 &&
           file.commit();
}

bool ImportManifest::Same(const QJsonObject &entry, qint64 size, qint64 modified)
{
    // Absent numbers read as 0, so without the empty check a missing entry would match size 0,
    // time 0.
    return !entry.isEmpty() && qint64(entry.value(QLatin1String("size")).toDouble()) == size &&
           qint64(entry.value(QLatin1String("modified")).toDouble()) == modified;
}
