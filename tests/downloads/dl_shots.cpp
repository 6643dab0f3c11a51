// The download list in the real window, for a look by eye: a throw-away
// library with four queued files (one of a removed course, one the servers
// answer with 404, one with a long name that trickles in, one waiting),
// served by the test download servers. Each state is taken with
// "import -window root" into OUTPUT_DIR, wide and narrow:
//   rows-*       percentages, the busy ring, error marks, the elided name
//   tooltip-*    the tooltip of a failed row's mark
//   notices-*    both notices (empty list while scheduled downloading is Off)
// Needs an X display with a window manager (scripts/downloadshots.sh).
//   dl_shots OUTPUT_DIR
#include "TestDownloadHost.h"
#include "TestServer.h"

#include "base/Configs.h"
#include "base/Database.h"
#include "app/Main.h"
#include "app/Win.h"
#include "downloads/DownloadQueue.h"
#include "downloads/SDownloads.h"
#include "downloads/WDownload.h"
#include "widgets/BButton.h"
#include "base/CourseStore.h"
#include "library/SCourses.h"
#include "library/WSide.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QToolTip>
#include <QTranslator>

#include <cstdio>

namespace {

const QByteArray kLid = QByteArray::fromHex("0123456789abcdef01234567");
const QByteArray kCid = QByteArray::fromHex("89abcdef0123456789abcdef");
const QByteArray kGone = QByteArray::fromHex("89abcdef0123456789abcd00");
constexpr int kSize = 3000000;

template <class F> bool Wait(F done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

bool Shot(const QString &dir, const QString &name)
{
    Wait([] { return false; }, 600);
    const QString path = dir + "/" + name + ".png";
    const int code = QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
    std::printf("%s%s\n", qPrintable(path), code == 0 ? "" : " (failed)");
    return code == 0;
}

void Insert(const QByteArray &cid, const QByteArray &mid, const QString &name)
{
    QSqlQuery query;
    query.prepare("INSERT INTO downloads (lid, cid, mid, low, size, name) VALUES (?, ?, ?, 0, ?, ?)");
    query.addBindValue(kLid);
    query.addBindValue(cid);
    query.addBindValue(mid);
    query.addBindValue(kSize);
    query.addBindValue(name);
    query.exec();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: dl_shots OUTPUT_DIR\n");
        return 2;
    }
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/share").toLocal8Bit());
    Main::PrepareProcess();
    QApplication app(argc, argv);
    Main::PrepareApplication(app);
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(out);

    // The servers: every file of the course, slowly; one answered 404.
    QTemporaryDir remote, storage;
    const QByteArray mids[4] = {QByteArray::fromHex("aaaaaaaaaaaaaaaaaaaaaaaa"),
                                QByteArray::fromHex("bbbbbbbbbbbbbbbbbbbbbbbb"),
                                QByteArray::fromHex("cccccccccccccccccccccccc"),
                                QByteArray::fromHex("dddddddddddddddddddddddd")};
    for (const QByteArray &mid : mids) {
        QFile file(remote.filePath(CourseStore::MediaName(mid, false)));
        file.open(QIODevice::WriteOnly);
        QByteArray bytes(kSize, 'x');
        file.write(bytes);
    }
    TestServer server({TP_CONTENT_HOST, "*." TP_CONTENT_HOST});
    QString error;
    if (!server.Listen(0, &error)) {
        std::fprintf(stderr, "dl_shots: %s\n", qPrintable(error));
        return 1;
    }
    server.Install();
    TestDownloadHost host(&server);
    host.Serve("/" + kLid.toHex() + "/" + kCid.toHex() + "/", remote.path());
    host.Script(0, {TestDownloadHost::Status(404)});
    host.SetDefault(TestDownloadHost::Trickle(120000));

    // The library: one course, English, an all-day window.
    Database::Open();
    Database::Prepare();
    {
        Configs seed;
        seed.Lang(QStringLiteral("English"));
        seed.Update(QStringLiteral("dlfrom"), 0);
        seed.DlTill(24);
        QSqlQuery query;
        query.prepare("INSERT INTO courses (lid, cid, info, data, path, sync) VALUES (?, ?, ?, '[]', ?, 0)");
        query.addBindValue(kLid);
        query.addBindValue(kCid);
        query.addBindValue(QStringLiteral("{\"name\": \"Night Course\", \"desc\": \"Lessons for the night queue\"}"));
        query.addBindValue(storage.path());
        query.exec();
        Insert(kGone, mids[0], "Lesson of a removed course");
        Insert(kCid, mids[1], "Missing on the server");
        Insert(kCid, mids[2], "A very long lesson title that cannot fit into two hundred pixels of the list");
        Insert(kCid, mids[3], "Waiting lesson");
    }
    QSqlDatabase::database().close();
    QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);

    QTranslator translator;
    int code = 0;
    Win *win = Main::Boot(translator, &code);
    if (!win)
        return 1;
    win->move(0, 0);
    win->resize(1100, 700);
    auto *queue = win->findChild<DownloadQueue *>();
    QWidget *page = win->findChild<SDownloads *>();
    if (!queue || !page)
        return 1;
    // The row of the queue's entry at index, and one of its parts.
    const auto row = [&](int index) {
        return page->findChild<WDownload *>("download" + QString::number(queue->Entries().value(index).id));
    };
    const auto part = [](WDownload *row, const char *name) { return row ? row->findChild<QLabel *>(name) : nullptr; };
    win->Side()->CourseList()->findChild<QPushButton *>("downloads")->click();
    Wait([&] { return queue->Entries().size() == 4 && part(row(2), "percent")->text().size() > 2; }, 30000);

    win->move(0, 0);  // again: the window manager placed it when it appeared
    bool ok = Shot(out, "rows-wide");
    if (QLabel *mark = part(row(0), "mark")) {
        QToolTip::showText(mark->mapToGlobal(mark->rect().center()), mark->toolTip(), mark);
        ok &= Shot(out, "tooltip-wide");
        QToolTip::hideText();
    }
    win->resize(620, 900);
    ok &= Shot(out, "rows-narrow");

    // Off, and the list emptied row by row.
    queue->Set(-1, 0);
    while (!queue->Entries().isEmpty())
        row(0)->findChild<BButton *>("close")->click();
    Wait([] { return false; }, 300);
    ok &= Shot(out, "notices-narrow");
    win->resize(1100, 700);
    ok &= Shot(out, "notices-wide");

    delete win;
    TestServer::Uninstall();
    return ok ? 0 : 1;
}
