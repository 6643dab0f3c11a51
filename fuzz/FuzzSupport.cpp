#include "FuzzSupport.h"

#include "base/Database.h"
#include "base/CourseStore.h"
#include "library/SCourse.h"
#include "library/WMedia.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QSqlQuery>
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
    // Each run writes rows (retake times, the passed list); waiting for the
    // disk on every one would make a run a hundred times slower.
    QSqlQuery(QStringLiteral("PRAGMA synchronous = OFF"));
    QSqlQuery(QStringLiteral("PRAGMA journal_mode = MEMORY"));
}

QString FuzzSupport::Folder()
{
    Start();
    const QString path = home->filePath(QStringLiteral("course"));
    QDir().mkpath(path);
    return path;
}

bool FuzzSupport::Sampled(const QByteArray &bytes)
{
    constexpr uint kEvery = 512;  // inputs per widget build; a build costs a few hundred plain runs
    return qHash(bytes) % kEvery == 0;
}

void FuzzSupport::CoursePage(const QJsonObject &info, const QJsonArray &descriptor, bool page)
{
    const QDir folder(Folder());
    CourseStore::Pictures(descriptor);
    CourseStore::PicturePath(folder, info.value(QLatin1String("img")).toString());
    for (const QJsonValue &value : descriptor) {
        const QJsonObject entry = value.toObject();
        CourseStore::Number(entry.value(QLatin1String("stat")));
        CourseStore::Number(entry.value(QLatin1String("time")));
        const QByteArray id = CourseStore::Id(entry.value(QLatin1String("_id")));
        for (int i = 0; i < 2; ++i) {
            CourseStore::Pair(entry.value(QLatin1String("size")), i);
            CourseStore::Pair(entry.value(QLatin1String("cdn")), i);
        }
        CourseStore::Low(CourseStore::Pair(entry.value(QLatin1String("size")), 1));
        CourseStore::MediaName(id, false);
        CourseStore::PageBody(entry.value(QLatin1String("text")).toString(), folder);
        for (const QJsonValue &chapter : entry.value(QLatin1String("items")).toArray())
            CourseStore::Int(chapter.toObject().value(QLatin1String("time")));
    }
    if (!page)
        return;
    static SCourse *course = nullptr;  // reused like the window's, which builds it once
    if (!course)
        course = new SCourse(nullptr);
    course->Course(QByteArray(12, 'l'), QByteArray(12, 'c'), folder, info, descriptor, QJsonObject());
    // Segments' items are searched as entries first, then built under the
    // filter, as a learner's search and a later click on a segment do.
    course->Search(QStringLiteral("a"));
    course->BuildAll();
    for (WMedia *media : course->findChildren<WMedia *>()) {
        const CourseItem &lesson = media->Value();
        lesson.File();
        CourseStore::LessonPath(folder.path(), lesson.id, lesson.Low());
    }
    course->Search(QString());
    // The page's old content went with deleteLater: free it now, as the
    // event loop would.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
