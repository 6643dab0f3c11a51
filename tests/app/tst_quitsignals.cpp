// Termination signals reach the event loop as one Quit each, and the
// process survives them while the handlers are installed. A real window in
// a process of its own, playing a real lesson, ends on SIGTERM with its
// state stored, even while its GUI thread is busy.
#include "support/SignalProcess.h"
#include "support/TestMedia.h"

#include "app/QuitSignals.h"
#include "app/SingleInstance.h"
#include "app/Win.h"
#include "base/Configs.h"
#include "base/CourseItem.h"
#include "base/Database.h"
#include "player/Session.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QtTest>

#include <csignal>
#include <cstdio>

namespace {

const QByteArray kLid = QByteArray::fromHex("00112233445566778899aabb");
const QByteArray kCid = QByteArray::fromHex("ccddeeff0011223344556677");
const QByteArray kId = QByteArray::fromHex("d1d1d1d1d1d1d1d1d1d1d1d1");
constexpr int kSeconds = 30;  // of the lesson
constexpr int kPlayed = 4;    // seconds played before the signal: fewer than a periodic save needs
constexpr int kRate = 12;     // rate index and volume set before the signal
constexpr int kVolume = 30;
constexpr int kBusyTime = 60000;  // ms the busy window's thread works without a break

// The window of a player in this process, as start-up builds it, playing
// the lesson of the course folder from its start; rate and volume changed. Prints the
// library's file once the lesson played kPlayed seconds, then (busy) keeps
// its GUI thread working for a minute. Ends as the player ends.
int Player(int argc, char **argv, const QString &folder, bool busy)
{
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);  // the library under this test's HOME
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 9));
    if (!TestDb::Start())
        return 3;
    CONFS->pratea = true;
    SingleInstance instance;  // not claimed: only so that the window answers signals as the player's does
    auto *win = new Win(&instance);
    const QJsonObject entry{{"type", "aud"},
                            {"stat", 1},
                            {"name", "Lesson"},
                            {"_id", QString(kId.toHex())},
                            {"time", kSeconds * 1000},
                            {"size", QJsonArray{double(QFileInfo(folder + "/" + kId.toHex() + ".orvi").size()), 0}},
                            {"cdn", QJsonArray{1, 0}}};
    const CourseItem lesson =
        CourseItem::Parse(entry, kLid, kCid, QDir(folder), QJsonArray(), true);
    Session *session = win->Playback();
    QObject::connect(session, &Session::Position, &app, [&](int second) {
        if (second < kPlayed)
            return;
        QObject::disconnect(session, &Session::Position, &app, nullptr);
        session->Rate(kRate);
        session->Gain(kVolume);
        std::printf("%s\n", qPrintable(Database::File()));
        std::fflush(stdout);
        if (!busy)
            return;
        QTimer::singleShot(0, &app, [] {
            // Work that never lets the event loop run, as a huge piece of
            // content built in one go would.
            QElapsedTimer working;
            working.start();
            while (working.elapsed() < kBusyTime) {
            }
        });
    });
    session->Start(lesson, CourseItem());
    const int code = app.exec();
    delete win;
    TestDb::Stop();
    return code;
}

} // namespace

class TestQuitSignals : public QObject
{
    Q_OBJECT
    QTemporaryDir media;
    QString clip;

private slots:
    void signalsBecomeQuit_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM (shutdown, kill)") << int(SIGTERM);
        QTest::newRow("SIGINT (Ctrl+C)") << int(SIGINT);
        QTest::newRow("SIGHUP (terminal or session gone)") << int(SIGHUP);
    }

    void signalsBecomeQuit()
    {
        QFETCH(int, signal);
        QuitSignals quit;
        QVERIFY(quit.Installed());
        QSignalSpy spy(&quit, &QuitSignals::Quit);
        ::raise(signal);
        ::raise(signal);
        QTRY_COMPARE(spy.size(), 2);
        QCOMPARE(spy.first().first().toInt(), signal);
    }

    void sigtermEndsThePlayerWithItsStateStored_data()
    {
        QTest::addColumn<bool>("busy");
        QTest::addColumn<int>("code");
        // The window quits as its close button does.
        QTest::newRow("idle window") << false << 0;
        // The window cannot: the signal's own thread stores what it kept
        // and ends the process.
        QTest::newRow("busy window") << true << 128 + SIGTERM;
    }

    void sigtermEndsThePlayerWithItsStateStored()
    {
        QFETCH(bool, busy);
        QFETCH(int, code);
        if (clip.isEmpty())
            clip = TestMedia::Lesson(media.path(), kSeconds, false);
        QVERIFY(!clip.isEmpty());
        QTemporaryDir home;
        const QString folder = home.filePath("course");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::copy(clip, folder + "/" + kId.toHex() + ".orvi"));
        QProcess player;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        player.setProcessEnvironment(env);
        player.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        player.start(QCoreApplication::applicationFilePath(),
                     {"--player", folder, busy ? QStringLiteral("busy") : QStringLiteral("idle")});
        QVERIFY(player.waitForStarted());
        QVERIFY2(player.waitForReadyRead(30000), "the lesson did not play");
        const QString library = QString::fromLocal8Bit(player.readLine()).trimmed();
        QVERIFY(QFile::exists(library));
        QTest::qWait(300);  // the busy work has begun

        QElapsedTimer ending;
        ending.start();
        QVERIFY(SignalProcess(player.processId(), SIGTERM));
        const bool ended = player.waitForFinished(QuitSignals::kQuitTime + QuitSignals::kStoreTime + 3000);
        if (!ended) {
            player.kill();
            player.waitForFinished();
        }
        QVERIFY2(ended, "SIGTERM went unanswered");
        qInfo("ended %lld ms after SIGTERM", ending.elapsed());
        QCOMPARE(player.exitStatus(), QProcess::NormalExit);
        QCOMPARE(player.exitCode(), code);

        // The lesson's second, the rate and the volume are in the library.
        int second = -1;
        QString rate;
        QString volume;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "ended");
            db.setDatabaseName(library);
            QVERIFY(db.open());
            QSqlQuery query(db);
            query.prepare("SELECT num FROM metas WHERE id=? AND key=0");
            query.addBindValue(kId);
            if (query.exec() && query.next())
                second = query.value(0).toInt();
            QVERIFY(query.exec("SELECT key, val FROM configs WHERE key IN ('prate', 'pgain')"));
            while (query.next())
                (query.value(0).toString() == "prate" ? rate : volume) = query.value(1).toString();
        }
        QSqlDatabase::removeDatabase("ended");
        QVERIFY2(second >= kPlayed, qPrintable(QString::number(second)));
        QCOMPARE(rate, QString::number(kRate));
        QCOMPARE(volume, QString::number(kVolume));
    }
};

int main(int argc, char **argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--player") == 0)
        return Player(argc, argv, QString::fromLocal8Bit(argv[2]), qstrcmp(argv[3], "busy") == 0);
    QApplication app(argc, argv);
    TestQuitSignals test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_quitsignals.moc"
