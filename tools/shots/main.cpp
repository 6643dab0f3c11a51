// Renders the player's main screens into PNG files for a look by eye:
//   shots OUTPUT_DIR
// Runs the real window on a private, throw-away data folder (HOME is pointed
// at a temporary folder first), puts it into each state in turn and grabs it.
// Needs an X display (scripts/screenshots.sh starts Xvfb).
#include "base/Configs.h"
#include "base/Database.h"
#include "app/Main.h"
#include "player/MError.h"
#include "app/Win.h"
#include "player/WFoot.h"
#include "player/WMain.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QThread>
#include <QTranslator>

#include <cstdio>

namespace {

void settle(int ms = 300)
{
    QCoreApplication::processEvents();
    QThread::msleep(ms);
    QCoreApplication::processEvents();
}

bool save(Win *win, const QString &dir, const QString &name)
{
    settle();
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(win->winId());
    const QString path = dir + "/" + name + ".png";
    if (!shot.save(path)) {
        std::fprintf(stderr, "shots: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: shots OUTPUT_DIR\n");
        return 2;
    }
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/share").toLocal8Bit());

    Main::PrepareProcess();
    QApplication app(argc, argv);
    Main::PrepareApplication(app);
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    if (!QDir().mkpath(out)) {
        std::fprintf(stderr, "shots: cannot create %s\n", argv[1]);
        return 1;
    }

    QTranslator translator;
    int code = 0;
    // A stored language skips the first-run question.
    Database::Open();
    Database::Prepare();
    {
        Configs seed;
        seed.Lang(QStringLiteral("English"));
    }
    QSqlDatabase::database().close();
    QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
    Win *win = Main::Boot(translator, &code);
    if (!win)
        return 1;
    win->move(0, 0);
    bool ok = save(win, out, "idle-wide");

    win->resize(620, 700);
    ok &= save(win, out, "idle-narrow");
    win->resize(900, 600);

    WMain *screen = win->Screen();
    screen->HideAll();
    screen->Loading(0.35, QObject::tr("Waiting for data..."));
    ok &= save(win, out, "loading");

    screen->HideAll();
    screen->ErrorLayer()->Show(11, 0, QString());
    ok &= save(win, out, "error-red");
    screen->HideAll();
    screen->ErrorLayer()->Show(1, 0, QString());
    ok &= save(win, out, "error-amber");

    // A sound lesson of 600 s with four chapters, at 130 s with 70 % on disk.
    screen->HideAll();
    WFoot *foot = screen->Foot();
    foot->Start(QString(), 600, {{"Introduction", 0}, {"Setting up", 95}, {"First steps", 240}, {"Summary", 520}});
    foot->Playing(130);
    foot->Available(0.7);
    screen->Start(0, 0);
    screen->Controls(true);
    ok &= save(win, out, "controls-chapters");

    delete win;
    return ok ? 0 : 1;
}
