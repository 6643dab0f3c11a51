// addcourse: adds a course package (a folder holding course.json) to the
// player's library, the same way the course list's "Add Course" does; a
// folder of videos without course.json is imported as a course at once
// (FolderImport, as the player does after asking), with its progress on
// stdout (one line redrawn in place on a terminal, a line per file
// otherwise) and each file left out on stderr.
//
//   addcourse [--first-run] FOLDER
//
// With --first-run the course is added only when the library database does
// not exist yet, so a course the user removed later is not brought back.
// Exit status: 0 added, updated or skipped; 1 the package or the database
// failed, or nothing of the folder could be imported (one line on stderr);
// 2 a wrong command line.
#include "base/Database.h"
#include "base/Build.h"
#include "base/CourseStore.h"
#include "import/FolderImport.h"
#include "library/CourseImport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTranslator>

#include <cstdio>

#include <unistd.h>

extern "C" {
#include <libavutil/log.h>
}

namespace {

QString Clock(const ImportProgress &progress)
{
    const QString left = progress.Left();
    return left.isEmpty() ? QStringLiteral("--:--") : left;
}

// Imports a folder of videos through the player's own job and waits for it.
int ImportFolder(const QString &folder)
{
    // Each file that fails is named with its reason below; FFmpeg's own
    // lines about it would only repeat that.
    av_log_set_level(AV_LOG_FATAL);
    const bool terminal = isatty(fileno(stdout));
    FolderImport job;
    int lastFile = 0;
    bool drawn = false;
    int status = 1;
    QObject::connect(&job, &FolderImport::Scanned, [&](int, const ImportPlan &plan) {
        if (!plan.error.isEmpty()) {
            std::fprintf(stderr, "addcourse: %s\n", qPrintable(plan.error));
            QCoreApplication::exit();
            return;
        }
        std::printf("addcourse: %s: %s\n", qPrintable(plan.folder), qPrintable(plan.Summary()));
        std::fflush(stdout);
        job.Import(plan);
    });
    QObject::connect(&job, &FolderImport::Progress, [&](int, const ImportProgress &p) {
        const QString line = QStringLiteral("addcourse: %1/%2 %3% %4 (%5 left)")
                                 .arg(p.file).arg(p.files).arg(qRound(p.overall * 100)).arg(p.name, Clock(p));
        if (terminal) {
            // Pad over the longer line before it; the width is the line's own.
            std::printf("\r%-79s", qPrintable(line.left(79)));
            drawn = true;
        } else if (p.file != lastFile) {
            std::printf("%s\n", qPrintable(line));
        }
        lastFile = p.file;
        std::fflush(stdout);
    });
    QObject::connect(&job, &FolderImport::Finished, [&](int, const ImportOutcome &outcome) {
        if (drawn)
            std::printf("\n");
        for (const QString &failure : outcome.failures)
            std::fprintf(stderr, "addcourse: %s\n", qPrintable(failure));
        if (outcome.ok) {
            std::printf("addcourse: imported %d lessons and pages of %s into %s\n", outcome.imported,
                        qPrintable(folder), qPrintable(QDir::toNativeSeparators(CourseStore::ImportedFolder(outcome.cid))));
            status = 0;
        } else {
            std::fprintf(stderr, "addcourse: %s\n", qPrintable(outcome.error));
        }
        QCoreApplication::exit();
    });
    job.Scan(folder);
    QCoreApplication::exec();
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The data folder is named after the player.
    QCoreApplication::setApplicationName(QString::fromLatin1(kAppName));

    QStringList args = QCoreApplication::arguments().mid(1);
    const bool firstRun = args.removeAll(QStringLiteral("--first-run")) > 0;
    if (args.size() != 1 || args.first().startsWith(QLatin1Char('-'))) {
        std::fprintf(stderr, "usage: addcourse [--first-run] FOLDER\n");
        return 2;
    }
    const QString folder = args.first();

    if (firstRun && QFileInfo::exists(Database::File())) {
        std::printf("addcourse: the library exists already; %s not added\n", qPrintable(folder));
        return 0;
    }

    QTranslator english;
    if (english.load(QStringLiteral(":/qm/English"), QString(), QString(), QStringLiteral("")))
        QCoreApplication::installTranslator(&english);

    if (!Database::Open()) {
        std::fprintf(stderr, "addcourse: the library database %s cannot be opened\n", qPrintable(Database::File()));
        return 1;
    }
    // A library of a newer build is left as it is; one that could not be
    // brought up to date is not written into either.
    const Database::Schema schema = Database::Prepare();
    if (schema.outcome == Database::Schema::Newer) {
        std::fprintf(stderr, "addcourse: the library database %s comes from a newer version of the player; nothing added\n",
                     qPrintable(Database::File()));
        return 1;
    }
    if (schema.outcome == Database::Schema::Failed) {
        std::fprintf(stderr, "addcourse: the library database %s could not be brought up to date: %s\n",
                     qPrintable(Database::File()), qPrintable(schema.detail));
        return 1;
    }

    if (QFileInfo(folder).isDir() && !QFileInfo::exists(QDir(folder).filePath(QStringLiteral("course.json"))))
        return ImportFolder(folder);

    bool updated = false;
    const QString error = CourseImport::Add(folder, &updated);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "addcourse: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("addcourse: %s %s\n", updated ? "updated" : "added", qPrintable(folder));
    return 0;
}
