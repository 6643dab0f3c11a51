// addcourse: adds a course package (a folder holding course.json) to the
// player's library, the same way the course list's "Add Course" does.
//
//   addcourse [--first-run] FOLDER
//
// With --first-run the course is added only when the library database does
// not exist yet, so a course the user removed later is not brought back.
// Exit status: 0 added, updated or skipped; 1 the package or the database
// failed (one line on stderr); 2 a wrong command line.
#include "base/Database.h"
#include "base/Build.h"
#include "library/CourseImport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <QTranslator>

#include <cstdio>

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

    bool updated = false;
    const QString error = CourseImport::Add(folder, &updated);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "addcourse: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("addcourse: %s %s\n", updated ? "updated" : "added", qPrintable(folder));
    return 0;
}
