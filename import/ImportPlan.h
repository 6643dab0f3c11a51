#pragma once
// STUB until the folder import lands (dropped at merge).
#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVector>

struct ImportEntry
{
    enum class Role { Video, Audio, Page, Files, Section };
    Role role = Role::Video;
    QString title;
    QByteArray id;
    QString source;
    QStringList files;
    QStringList subtitles;
    qint64 size = 0;
    qint64 modified = 0;
    bool needsConversion = false;
    QString skipped;
};

struct ImportPlan
{
    QString folder;
    QString error;
    QByteArray lid, cid;
    QString name;
    QVector<ImportEntry> entries;
    int videos = 0, audios = 0, sections = 0, ready = 0;
    qint64 bytes = 0;
    QString cover;
    QString Summary() const { return QStringLiteral("%1 videos and %2 audio files in %3 sections").arg(videos).arg(audios).arg(sections); }
};
Q_DECLARE_METATYPE(ImportPlan)
