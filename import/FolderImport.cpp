// STUB until the folder import lands (dropped at merge).
#include "FolderImport.h"

#include <QTimer>

int FolderImport::Scan(const QString &folder)
{
    const int r = ++run;
    QTimer::singleShot(500, this, [this, r, folder] {
        ImportPlan plan;
        plan.folder = folder;
        plan.name = folder.section(QLatin1Char('/'), -1);
        plan.videos = 12;
        plan.audios = 3;
        plan.sections = 4;
        emit Scanned(r, plan);
    });
    return r;
}

int FolderImport::Import(const ImportPlan &)
{
    const int r = ++run;
    QTimer::singleShot(500, this, [this, r] {
        ImportProgress p;
        p.file = 3;
        p.files = 15;
        p.name = QStringLiteral("Intro");
        p.fileFraction = 0.4;
        p.overall = 0.25;
        p.secondsLeft = 200;
        emit Progress(r, p);
    });
    return r;
}
