#include "FuzzSupport.h"

#include "app/Database.h"
#include "library/CourseStore.h"
#include "library/SCourse.h"
#include "library/WMedia.h"

#include <QApplication>
#include <QEvent>
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>

extern "C" {
#include <libavutil/log.h>
}

namespace {
void Quiet(QtMsgType, const QMessageLogContext &, const QString &)
{
}

QTemporaryDir *home = nullptr;  // the process's data folder; lives until exit
}  // namespace

void FuzzSupport::Start()
{
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The data folder goes under a private home, never the user's.
    home = new QTemporaryDir();
    qputenv("XDG_DATA_HOME", home->filePath(QStringLiteral("data")).toLocal8Bit());
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    // Lives until the process ends: libFuzzer never returns from its loop.
    new QApplication(argc, argv);
    std::atexit([] { delete home; });
    qInstallMessageHandler(Quiet);
    av_log_set_level(AV_LOG_QUIET);
}

void FuzzSupport::StartWithDatabase()
{
    static bool opened = false;
    Start();
    if (opened)
        return;
    opened = Database::Open();
    if (!opened)
        abort();
    Database::Prepare();
}

QString FuzzSupport::Folder()
{
    Start();
    const QString path = home->filePath(QStringLiteral("course"));
    QDir().mkpath(path);
    return path;
}

void FuzzSupport::CoursePage(const QJsonObject &info, const QJsonArray &descriptor)
{
    static SCourse *page = nullptr;  // reused like the window's, which builds it once
    if (!page)
        page = new SCourse(nullptr);
    const QDir folder(Folder());
    CourseStore::Pictures(descriptor);
    CourseStore::PicturePath(folder, info.value(QLatin1String("img")).toString());
    page->Course(QByteArray(12, 'l'), QByteArray(12, 'c'), folder, info, descriptor, QJsonObject());
    for (WMedia *media : page->findChildren<WMedia *>()) {
        media->File();
        CourseStore::LessonPath(folder.path(), media->id, media->Low());
    }
    page->Search(QStringLiteral("a"));
    // The page's old content went with deleteLater: free it now, as the
    // event loop would.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
