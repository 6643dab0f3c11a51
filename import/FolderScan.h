#pragma once

#include "import/ImportPlan.h"

#include <QCoreApplication>
#include <QString>

// Reads a learner's folder into an ImportPlan: walks it (hidden entries
// ignored, symbolic links followed only while they stay inside, depth and
// count bounded), makes sections of its subfolders, orders and titles the
// files, probes each media file and derives the identifiers. Reads only;
// any thread.
class FolderScan
{
    Q_DECLARE_TR_FUNCTIONS(FolderScan)
public:
    // A folder with no "course.json" that holds at least one media file (by
    // extension; cheap), or one too deep or too large to walk (Scan says so).
    static bool IsMediaFolder(const QString &folder);
    // Walks, orders and titles the folder and probes each media file (LessonPacker::Probe).
    static ImportPlan Scan(const QString &folder);
    // Natural order, the same in every locale: runs of digits (any script's)
    // compare by value, other text by case-folded code points.
    static bool NaturalLess(const QString &a, const QString &b);
    static QString Title(const QString &fileName);   // from a file name

    // Kinds of file by extension.
    static bool IsVideo(const QString &fileName);
    static bool IsAudio(const QString &fileName);
    static bool IsPage(const QString &fileName);
    static bool IsSubtitle(const QString &fileName);

    // The identifier of a course imported from the folder at canonical path,
    // and of its item at a relative path: the first 12 bytes of a SHA-256.
    static QByteArray CourseId(const QString &canonicalFolder);
    static QByteArray ItemId(const QByteArray &cid, const QString &relative);
    // The issuing identifier every imported course shares.
    static QByteArray LocalId();

    static constexpr int kMaxDepth = 8;          // folder levels below the learner's folder
    static constexpr int kMaxFiles = 10000;      // entries walked; a larger folder is refused
    static constexpr qint64 kMaxPage = 2 * 1024 * 1024;  // bytes; a larger page is listed as a file
    static constexpr qint64 kSettleMs = 2000;    // a file modified this recently may still be written
};
