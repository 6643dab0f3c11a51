// The command line: usage, version and faulty arguments of the real
// program; a second start handing its course folder to the running player
// over the local socket; and a handed folder added and opened in the window.
#include "support/TestData.h"
#include "support/TestDb.h"

#include "base/Configs.h"
#include "app/Main.h"
#include "app/SingleInstance.h"
#include "widgets/WDialog.h"
#include "app/Win.h"
#include "library/SCourse.h"
#include "library/SCourses.h"
#include "library/WSide.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

namespace {

const QString kLidA = "0123456789abcdef01234567";
const QString kCidA = "89abcdef0123456789abcdef";
const QString kCidB = "feedfeedfeedfeedfeedfeed";

void Package(const QString &folder, const QString &cid, const QString &name)
{
    QVERIFY(QDir().mkpath(folder));
    QFile file(folder + "/course.json");
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(QJsonObject{{"lid", kLidA},
                                         {"cid", cid},
                                         {"info", QJsonObject{{"name", name}}},
                                         {"data", QJsonArray{QJsonObject{{"type", "seg"}, {"stat", 1}, {"name", "One"}}}},
                                         {"sync", 1}})
                   .toJson());
}

WDialog *OpenDialog(QWidget *parent)
{
    for (WDialog *d : parent->findChildren<WDialog *>())
        if (d->isVisible())
            return d;
    return nullptr;
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT
    TestData *data = nullptr;
    QTranslator translator;
    QTemporaryDir runtime;  // this test's own runtime folder, so no real player is reached

    // The built player, as a user starts it, with this test's home and
    // runtime folder. Returns once it ended.
    struct Run
    {
        int code = -1;
        QString out;
        QString err;
    };
    Run Player(const QStringList &arguments, const QString &workingFolder = QString())
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", data->home());
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(env);
        if (!workingFolder.isEmpty())
            process.setWorkingDirectory(workingFolder);
        process.start(TP_PLAYER, arguments);
        Run run;
        if (!process.waitForStarted(10000))
            return run;
        // The player under test may wait for this process's answer: the
        // event loop has to run while it does.
        if (!QTest::qWaitFor([&process] { return process.state() == QProcess::NotRunning; }, 30000)) {
            process.kill();
            process.waitForFinished();
            return run;
        }
        run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
        run.err = QString::fromLocal8Bit(process.readAllStandardError());
        return run;
    }

private slots:
    void initTestCase()
    {
        data = new TestData;
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        QVERIFY(SingleInstance::Name().startsWith(runtime.path() + "/"));
    }
    void cleanupTestCase() { delete data; }

    void options_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("version") << QStringList{"--version"} << 0 << "TesraPlayer 5.3.3.33\n" << "";
        QTest::newRow("short version") << QStringList{"-v"} << 0 << "TesraPlayer 5.3.3.33\n" << "";
        QTest::newRow("help names the folder argument")
            << QStringList{"--help"} << 0 << "[options] [FOLDER]" << "";
        QTest::newRow("unknown option") << QStringList{"--bogus"} << 1 << "" << "Unknown option 'bogus'.";
        QTest::newRow("two folders") << QStringList{"a", "b"} << 1 << "" << "Give at most one course folder.";
    }
    void options()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const Run run = Player(arguments);
        QCOMPARE(run.code, code);
        if (out.endsWith('\n'))
            QCOMPARE(run.out, out);
        else
            QVERIFY2(run.out.contains(out), qPrintable(run.out));
        QVERIFY2(run.err.contains(err), qPrintable(run.err));
        // None of these starts a player: no library was made.
        QVERIFY(!QFile::exists(data->home() + "/.local/share/TesraPlayer/ov5.db"));
    }

    void secondStartHandsItsFolderOver()
    {
        SingleInstance first;
        QCOMPARE(first.Claim(QString()), SingleInstance::Serving);
        QSignalSpy received(&first, &SingleInstance::Received);
        first.Ready();

        // A relative folder is the second start's, made absolute there.
        QTemporaryDir work;
        const Run handed = Player({"course pack"}, work.path());
        QCOMPARE(handed.code, 0);
        QCOMPARE(received.size(), 1);
        QCOMPARE(received[0][0].toString(), work.path() + "/course pack");

        // No folder: the running window is only brought forward.
        QCOMPARE(Player({}).code, 0);
        QCOMPARE(received.size(), 2);
        QCOMPARE(received[1][0].toString(), QString());
        QVERIFY(!QFile::exists(data->home() + "/.local/share/TesraPlayer/ov5.db"));
    }

    void requestsWaitUntilTheWindowIsReady()
    {
        // Starts while the first player is still starting (the language
        // dialog, say) are answered, and delivered once it is ready.
        SingleInstance first;
        QCOMPARE(first.Claim(QString()), SingleInstance::Serving);
        QSignalSpy received(&first, &SingleInstance::Received);
        QCOMPARE(Player({"/courses/one"}).code, 0);
        QCOMPARE(received.size(), 0);
        first.Ready();
        QCOMPARE(received.size(), 1);
        QCOMPARE(received[0][0].toString(), QString("/courses/one"));
    }

    void staleSocketIsTakenOver()
    {
        // A player that crashed leaves its socket file behind.
        {
            QFile stale(SingleInstance::Name());
            QVERIFY(stale.open(QIODevice::WriteOnly));
        }
        SingleInstance first;
        QCOMPARE(first.Claim(QString()), SingleInstance::Serving);
        QSignalSpy received(&first, &SingleInstance::Received);
        first.Ready();
        QCOMPARE(Player({"/courses/two"}).code, 0);
        QCOMPARE(received.size(), 1);
    }

    void faultyPeersAreDropped()
    {
        SingleInstance first;
        QCOMPARE(first.Claim(QString()), SingleInstance::Serving);
        QSignalSpy received(&first, &SingleInstance::Received);
        first.Ready();

        QLocalSocket junk;
        junk.connectToServer(SingleInstance::Name());
        QVERIFY(junk.waitForConnected(2000));
        junk.write("not a request of this player\n");
        QTRY_COMPARE(junk.state(), QLocalSocket::UnconnectedState);

        QLocalSocket silent;  // says half a request, then nothing
        silent.connectToServer(SingleInstance::Name());
        QVERIFY(silent.waitForConnected(2000));
        silent.write("TP");
        QTRY_COMPARE_WITH_TIMEOUT(silent.state(), QLocalSocket::UnconnectedState, SingleInstance::kAnswerTime + 3000);
        QCOMPARE(received.size(), 0);

        // The server still serves.
        QCOMPARE(Player({"/courses/three"}).code, 0);
        QCOMPARE(received.size(), 1);
    }

    void handedFolderIsAddedAndOpened()
    {
        QVERIFY(TestDb::Start());
        QVERIFY(Main::InstallCatalogue(translator, "English"));
        auto *win = new Win();
        QVERIFY(QTest::qWaitForWindowExposed(win));
        QTemporaryDir root;
        Package(root.path() + "/a", kCidA, "First Course");
        Package(root.path() + "/b", kCidB, "Second Course");
        SCourse *page = win->Side()->CoursePage();

        win->Side()->CourseList()->OpenFolder(root.path() + "/a");
        QTRY_VERIFY_WITH_TIMEOUT(page->isVisible() && page->Cid().toHex() == kCidA.toLatin1(), 10000);
        QCOMPARE(TestDb::Count("SELECT * FROM courses"), 1);

        // Another package while a course is open: it takes the open one's place.
        win->Side()->CourseList()->OpenFolder(root.path() + "/b");
        QTRY_VERIFY_WITH_TIMEOUT(page->isVisible() && page->Cid().toHex() == kCidB.toLatin1(), 10000);
        QCOMPARE(TestDb::Count("SELECT * FROM courses"), 2);

        // A folder that is no package: the Add Course message, the open
        // course stays.
        win->Side()->CourseList()->OpenFolder(root.path() + "/nowhere");
        WDialog *dialog = OpenDialog(win);
        QVERIFY(dialog);
        QVERIFY(static_cast<QLabel *>(dialog->Body())->text().contains("is not a folder."));
        QVERIFY(page->isVisible());
        QCOMPARE(page->Cid().toHex(), kCidB.toLatin1());
        QCOMPARE(TestDb::Count("SELECT * FROM courses"), 2);

        delete win;
        TestDb::Stop();
    }
};

QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
