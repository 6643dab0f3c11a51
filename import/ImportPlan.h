#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVector>

// One item of the course a folder becomes.
struct ImportEntry
{
    enum class Role { Video, Audio, Page, Files, Section };
    Role role = Role::Section;
    QString title;
    QByteArray id;                       // 12 raw bytes
    QString source;                      // relative path in the learner's folder ("" for Section/Files)
    QStringList files;                   // Files: relative paths of the section's other files
    QStringList subtitles;               // relative paths
    qint64 size = 0;
    qint64 modified = 0;                 // ms since epoch
    bool needsConversion = false;
    QString skipped;                     // non-empty: why this file is left out (zero length, ...)
};

// What a folder holds and how it becomes a course: made by FolderScan,
// carried out by FolderImport.
struct ImportPlan
{
    QString folder;                      // absolute, cleaned
    QString error;                       // non-empty: the folder cannot be imported (no media, unreadable, ...)
    QByteArray lid, cid;                 // raw 12 bytes
    QString name;                        // course name (the folder's name)
    QVector<ImportEntry> entries;        // in course order
    int videos = 0, audios = 0, sections = 0, ready = 0;  // ready: need no conversion
    qint64 bytes = 0;                    // of the media files
    QString cover;                       // relative path of the cover picture, or empty

    // "12 videos and 3 audio files in 4 sections, 2.3 GB; 9 need no conversion"
    QString Summary() const;
    // A byte count as people read it: "2.3 GB", "850 MB", "12 KB".
    static QString Size(qint64 bytes);
};

// Where an import is (FolderImport::Progress).
struct ImportProgress
{
    int file = 0, files = 0;             // 1-based file being packed, of files to pack
    QString name;                        // its title
    double fileFraction = 0, overall = 0;    // 0..1; overall weighted by bytes
    int secondsLeft = -1;                // -1 unknown

    // The time left as "m:ss" or "h:mm:ss"; empty while it is not known.
    QString Left() const;
};

// How an import ended (FolderImport::Finished).
struct ImportOutcome
{
    bool ok = false;                     // the course is in the library
    bool cancelled = false;
    QByteArray lid, cid;
    int imported = 0;                    // lessons and pages of the folder in the course (made or kept)
    QStringList failures;                // "<relative path>: <reason>" for each file left out
    QString error;                       // the whole import failed: why
};

Q_DECLARE_METATYPE(ImportPlan)
Q_DECLARE_METATYPE(ImportProgress)
Q_DECLARE_METATYPE(ImportOutcome)
