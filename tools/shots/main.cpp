// Renders the player's main screens into PNG files for a look by eye:
//   shots OUTPUT_DIR
// Runs the real window on a private, throw-away data folder (HOME is pointed
// at a temporary folder first), puts it into each state in turn and grabs it.
// Needs an X display (scripts/screenshots.sh starts Xvfb).
#include "base/Configs.h"
#include "base/Database.h"
#include "app/Main.h"
#include "player/MError.h"
#include "player/MLoad.h"
#include "app/Win.h"
#include "library/WSide.h"
#include "player/LTime.h"
#include "player/WFoot.h"
#include "player/WMain.h"
#include "widgets/WSlider.h"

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

    win->Screen()->HideAll();
    win->Screen()->Loading(0.35, QObject::tr("Waiting for data..."));
    ok &= save(win, out, "loading");

    win->Screen()->HideAll();
    win->Screen()->errorView->Show(11, 0, QString());
    ok &= save(win, out, "error-red");
    win->Screen()->HideAll();
    win->Screen()->errorView->Show(1, 0, QString());
    ok &= save(win, out, "error-amber");

    win->Screen()->HideAll();
    WFoot *foot = win->Screen()->foot;
    foot->SetChapters({{"Introduction", 0}, {"Setting up", 95}, {"First steps", 240}, {"Summary", 520}});
    foot->seekSlider->setMaximum(600);
    foot->seekSlider->setValue(130);
    foot->seekSlider->Available(0.7);
    foot->time->Start(600);
    foot->Playing(130);
    win->Screen()->started = true;
    win->Screen()->Controls(true);
    win->Screen()->Layout();
    ok &= save(win, out, "controls-chapters");

    delete win;
    return ok ? 0 : 1;
}
