#pragma once

#include "import/ImportPlan.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QString>

#include <atomic>
#include <functional>

// Makes the course package of an import plan in the course's storage
// folder (CourseStore::ImportedFolder): every lesson packed, page rendered
// and file copied into a staging folder beside it ("<storage>.part"), then
// moved in with "course.json" and the manifest (ImportManifest) that a later
// import of the same folder reads, so that unchanged files are not packed
// again and removed ones stay. The learner's folder is only read. Any
// thread; the library database is not touched (the caller adds the package).
class CourseMaker
{
    Q_DECLARE_TR_FUNCTIONS(CourseMaker)
public:
    using Report = std::function<void(const ImportProgress &)>;

    // ok: the package is complete in the storage folder (*first: it did not
    // exist before). Cancelled or failed: the storage folder is as it was
    // and the staging folder is gone.
    static ImportOutcome Make(const ImportPlan &plan, const std::atomic_bool &cancel, const Report &report,
                              bool *first);

    // The HTML of a page file (.txt, .md, .html), or an empty string with *error.
    static QString PageHtml(const QString &path, QString *error);
    // The staging folder of a storage folder.
    static QString Staging(const QString &storage);

    static constexpr int kProgressMs = 100;  // at most ten progress reports a second
};
