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
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

#include <csignal>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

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

// A folder as the table of socket folders wants it: "private" (mode 0700),
// "shared" (0777), "someone else's" (owned by nobody), "a link" (to a
// private folder), or nothing.
bool Make(const QString &path, const QString &kind)
{
    if (kind.isEmpty())
        return true;
    if (kind == "a link")
        return Make(path + ".target", "private") && QFile::link(path + ".target", path);
    if (!QDir().mkpath(path))
        return false;
    const QByteArray native = QFile::encodeName(path);
    const mode_t mode = kind == "shared" ? 0777 : 0700;
    if (::chmod(native.constData(), mode) != 0)
        return false;
    return kind != "someone else's" || ::chown(native.constData(), 65534, 65534) == 0;
}

// What the test's environment variable was, put back when it ends.
struct SavedVariable
{
    const char *name;
    QByteArray value = qgetenv(name);
    bool set = qEnvironmentVariableIsSet(name);
    ~SavedVariable() { set ? qputenv(name, value) : qunsetenv(name); }
};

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

    void socketFolderIsTheUsersAlone_data()
    {
        QTest::addColumn<QString>("runtime");  // XDG_RUNTIME_DIR's folder ("unset", "relative" or a kind of Make)
        QTest::addColumn<QString>("own");      // the player's own folder in the temporary folder, made beforehand
        QTest::addColumn<QString>("chosen");   // "runtime", "own", or "" for none
        QTest::newRow("the runtime folder") << "private" << "" << "runtime";
        QTest::newRow("no runtime folder") << "unset" << "" << "own";
        QTest::newRow("a relative runtime folder") << "relative" << "" << "own";
        QTest::newRow("a shared runtime folder") << "shared" << "" << "own";
        QTest::newRow("someone else's runtime folder") << "someone else's" << "" << "own";
        QTest::newRow("a runtime folder that is a link") << "a link" << "" << "own";
        QTest::newRow("the own folder made before") << "unset" << "private" << "own";
        QTest::newRow("the own folder shared") << "unset" << "shared" << "";
        QTest::newRow("the own folder someone else's") << "unset" << "someone else's" << "";
        QTest::newRow("the own folder a link") << "unset" << "a link" << "";
    }
    void socketFolderIsTheUsersAlone()
    {
        QFETCH(QString, runtime);
        QFETCH(QString, own);
        QFETCH(QString, chosen);
        if ((runtime == "someone else's" || own == "someone else's") && ::geteuid() != 0)
            QSKIP("giving a folder to another user takes root");
        SavedVariable runtimeVariable{"XDG_RUNTIME_DIR"};
        SavedVariable tempVariable{"TMPDIR"};
        QTemporaryDir scratch;
        const QString temp = scratch.filePath("tmp");
        QVERIFY(QDir().mkpath(temp));
        qputenv("TMPDIR", QFile::encodeName(temp));
        const QString runtimeFolder = scratch.filePath("run");
        if (runtime == "unset")
            qunsetenv("XDG_RUNTIME_DIR");
        else if (runtime == "relative")
            qputenv("XDG_RUNTIME_DIR", "run");
        else
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeFolder));
        QVERIFY(Make(runtimeFolder, runtime == "unset" || runtime == "relative" ? QString() : runtime));
        const QString ownFolder = temp + "/TesraPlayer-" + QString::number(::geteuid());
        QVERIFY(Make(ownFolder, own));

        const QString folder = SingleInstance::Folder();
        QCOMPARE(folder, chosen == "runtime" ? runtimeFolder : chosen == "own" ? ownFolder : QString());
        if (chosen.isEmpty()) {
            // Nowhere safe: the player runs on its own and asks nobody.
            SingleInstance alone;
            QCOMPARE(alone.Claim("/courses/one"), SingleInstance::Alone);
            QVERIFY(!alone.Listening());
            return;
        }
        struct stat info = {};
        QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &info), 0);
        QVERIFY(S_ISDIR(info.st_mode));
        QCOMPARE(int(info.st_mode & 0777), 0700);
        QCOMPARE(info.st_uid, ::geteuid());
        QCOMPARE(SingleInstance::Name(), folder + "/TesraPlayer.socket");
    }

    void strangerInTheSharedFolderGetsNothing()
    {
        // No runtime folder, and the toolkit's fallback one taken by someone
        // else: the socket must not land in the shared temporary folder,
        // where a stranger listens and takes every folder handed to it.
        if (::geteuid() != 0)
            QSKIP("giving a folder to another user takes root");
        SavedVariable runtimeVariable{"XDG_RUNTIME_DIR"};
        SavedVariable tempVariable{"TMPDIR"};
        QTemporaryDir scratch;
        qputenv("TMPDIR", QFile::encodeName(scratch.path()));
        qunsetenv("XDG_RUNTIME_DIR");
        const passwd *user = ::getpwuid(::geteuid());
        QVERIFY(user);
        QVERIFY(Make(scratch.filePath("runtime-" + QString::fromLocal8Bit(user->pw_name)), "someone else's"));
        QLocalServer stranger;
        QStringList heard;
        QVERIFY(stranger.listen(scratch.filePath("TesraPlayer.socket")));
        connect(&stranger, &QLocalServer::newConnection, this, [&stranger, &heard] {
            while (QLocalSocket *peer = stranger.nextPendingConnection()) {
                connect(peer, &QLocalSocket::readyRead, peer, [peer, &heard] {
                    heard << QString::fromLatin1(peer->readAll().toHex());
                    peer->putChar('K');
                });
            }
        });

        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.remove("XDG_RUNTIME_DIR");
        QProcess first;
        first.setProcessEnvironment(env);
        first.setProcessChannelMode(QProcess::ForwardedChannels);
        first.start(TP_PLAYER, {"/courses/first"});
        QVERIFY(first.waitForStarted());
        // It serves from a folder of its own; a second start finds it there.
        const QString socket = scratch.filePath("TesraPlayer-" + QString::number(::geteuid()) + "/TesraPlayer.socket");
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(socket).exists() || first.state() == QProcess::NotRunning, 15000);
        QCOMPARE(first.state(), QProcess::Running);
        QProcess second;
        second.setProcessEnvironment(env);
        second.start(TP_PLAYER, {"/courses/second"});
        QVERIFY(QTest::qWaitFor([&second] { return second.state() == QProcess::NotRunning; }, 20000));
        QCOMPARE(second.exitCode(), 0);
        QVERIFY2(heard.isEmpty(), qPrintable(heard.join(' ')));

        first.terminate();
        QVERIFY(QTest::qWaitFor([&first] { return first.state() == QProcess::NotRunning; }, 15000));
    }

    void busyPlayerIsNotTakenOver()
    {
        // A player whose listen queue is full takes no connection for a
        // while: a start must not take its socket over, which would make
        // it a second player on the same library.
        const QByteArray name = QFile::encodeName(SingleInstance::Name());
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, name.constData(), sizeof address.sun_path);
        const auto *where = reinterpret_cast<const sockaddr *>(&address);
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ::unlink(name.constData());
        QVERIFY(::bind(listener, where, sizeof address) == 0 && ::listen(listener, 0) == 0);
        QList<int> queued;
        for (int i = 0; i < 8; ++i) {
            const int peer = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
            if (::connect(peer, where, sizeof address) != 0) {
                ::close(peer);
                break;
            }
            queued << peer;
        }
        struct stat before = {};
        QCOMPARE(::stat(name.constData(), &before), 0);

        const Run run = Player({"/courses/busy"});
        struct stat after = {};
        const bool kept = ::stat(name.constData(), &after) == 0 && after.st_ino == before.st_ino;
        for (int peer : queued)
            ::close(peer);
        ::close(listener);
        ::unlink(name.constData());
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains("does not answer"), qPrintable(run.err));
        QVERIFY(kept);
    }

    void listenerOutlivesAConnectionFlood()
    {
        SingleInstance first;
        QCOMPARE(first.Claim(QString()), SingleInstance::Serving);
        QSignalSpy received(&first, &SingleInstance::Received);
        first.Ready();

        // This process may open only a few descriptors more; another one
        // opens many times that many connections and holds them. That one
        // is started first: starting a process needs descriptors itself,
        // and a start that runs out of them leaves QProcess unable to tell
        // which process to end.
        constexpr int kFlood = 300;
        QProcess flood;
        flood.start("python3", {"-c", R"(
import socket, sys, time
sys.stdin.readline()  # the player's limit is lowered
held = []
end = time.monotonic() + 20
while len(held) < int(sys.argv[2]) and time.monotonic() < end:
    peer = socket.socket(socket.AF_UNIX)
    peer.settimeout(1)
    try:
        peer.connect(sys.argv[1])
        held.append(peer)
    except FileNotFoundError:
        break  # the socket is gone
    except OSError:
        peer.close()
print(len(held), flush=True)
time.sleep(3)
)", SingleInstance::Name(), QString::number(kFlood)});
        QVERIFY(flood.waitForStarted());
        rlimit was = {};
        QVERIFY(::getrlimit(RLIMIT_NOFILE, &was) == 0);
        const int open = QDir("/proc/self/fd").entryList(QDir::Files | QDir::System).size();
        rlimit low = was;
        low.rlim_cur = rlim_t(open + 8);  // fewer than the peers it reads at once
        QVERIFY(::setrlimit(RLIMIT_NOFILE, &low) == 0);
        flood.write("go\n");
        const bool counted = QTest::qWaitFor([&flood] { return flood.canReadLine(); }, 30000);
        const int held = flood.readLine().trimmed().toInt();
        const bool ended = QTest::qWaitFor([&flood] { return flood.state() == QProcess::NotRunning; }, 30000);
        ::setrlimit(RLIMIT_NOFILE, &was);
        QVERIFY(counted);
        QVERIFY2(held > int(low.rlim_cur), qPrintable(QString::number(held)));
        QVERIFY(ended);

        // Still the one player: a start hands its folder over.
        QVERIFY(first.Listening());
        QCOMPARE(Player({"/courses/after"}).code, 0);
        QCOMPARE(received.size(), 1);
        QCOMPARE(received[0][0].toString(), QString("/courses/after"));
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
