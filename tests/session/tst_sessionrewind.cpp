// Switching lessons on a sound server whose sink rewinds (PulseAudio's stock
// null sink, as hardware sinks with timer-based scheduling do): with nothing
// else playing, such a sink holds a new stream's first buffer for up to its
// whole latency. The new lesson's pictures must move on meanwhile, at the
// lesson's own pace, and its sound must follow them. The server is this
// test's own. How soon the pictures move is bench/start.sh's figure.
#include "support/TestData.h"
#include "support/TestDb.h"
#include "support/TestMedia.h"

#include "base/Configs.h"
#include "base/CourseItem.h"
#include "playback/Decoder.h"
#include "playback/Player.h"
#include "player/Session.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

extern "C" {
#include <libavutil/frame.h>
}

Q_DECLARE_METATYPE(Chapters)
Q_DECLARE_METATYPE(PlaySettings)
Q_DECLARE_METATYPE(CourseItem)

namespace {

const QByteArray kLid = QByteArray::fromHex("00112233445566778899aabb");
const QByteArray kCid = QByteArray::fromHex("ccddeeff0011223344556677");
const QByteArray kFirst = QByteArray::fromHex("f1f1f1f1f1f1f1f1f1f1f1f1");
const QByteArray kSecond = QByteArray::fromHex("f2f2f2f2f2f2f2f2f2f2f2f2");
constexpr int kSeconds = 40;
constexpr int kFps = 25;  // of the test lessons

} // namespace

class TestSessionRewind : public QObject
{
    Q_OBJECT
    QTemporaryDir media;
    QString clip;
    TestData *data = nullptr;
    QTemporaryDir *folder = nullptr;
    Session *session = nullptr;
    QList<qint64> shown;  // each picture's time in the lesson, in order
    QElapsedTimer since;  // since the switch
    QList<qint64> shownAt;

    CourseItem Item(const QByteArray &id)
    {
        const QString file = folder->filePath(id.toHex() + ".orvi");
        if (!QFile::exists(file) && !QFile::copy(clip, file))
            return CourseItem();
        const QJsonObject entry{{"type", "vid"},
                                {"stat", 1},
                                {"name", "Lesson"},
                                {"_id", QString(id.toHex())},
                                {"time", kSeconds * 1000},
                                {"size", QJsonArray{double(QFileInfo(clip).size()), 0}},
                                {"cdn", QJsonArray{1, 0}}};
        return CourseItem::Parse(entry, kLid, kCid, QDir(folder->path()), QJsonArray(), false);
    }

private slots:
    void initTestCase()
    {
        clip = TestMedia::Lesson(media.path(), kSeconds, true);
        QVERIFY(!clip.isEmpty());
        qRegisterMetaType<Chapters>("Chapters");
        qRegisterMetaType<PlaySettings>("PlaySettings");
        qRegisterMetaType<CourseItem>();
        data = new TestData;
        QVERIFY(TestDb::Start());
        CONFS->pcont = false;
        CONFS->pratea = true;
        folder = new QTemporaryDir;
        session = new Session;
        connect(session, &Session::Picture, this, [this](AVFrame *frame) {
            shown << frame->best_effort_timestamp;
            shownAt << since.elapsed();
            av_frame_free(&frame);
        });
    }

    void cleanupTestCase()
    {
        session->Stop(false, false);
        QTRY_COMPARE_WITH_TIMEOUT(session->Engine()->pendingStarts.load(), 0, 10000);
        delete session;
        delete folder;
        TestDb::Stop();
        delete data;
    }

    void switchedLessonMovesAtItsPace()
    {
        QSignalSpy failed(session, &Session::Failed);
        QSignalSpy muted(session, &Session::Muted);
        session->Start(Item(kFirst), CourseItem());
        QTRY_VERIFY_WITH_TIMEOUT(session->Engine()->lastSecond >= 2, 15000);

        // The switch, with the first lesson playing.
        shown.clear();
        shownAt.clear();
        since.start();
        session->Start(Item(kSecond), CourseItem());
        const int run = session->CurrentRun();
        QTRY_VERIFY_WITH_TIMEOUT(session->Engine()->Run() == run && session->Engine()->player->presented >= 2, 10000);
        QTest::qWait(3000);
        QVERIFY(failed.isEmpty());
        QVERIFY(muted.isEmpty());  // a device that waits is a device: the sound plays

        // Pictures came in the lesson's order and at its pace: over the
        // second and third second after the switch about a picture every
        // 40 ms, and not held back for the sink's buffer and then hurried
        // (or dropped) to catch up.
        QVERIFY(shown.size() >= 2);
        for (int i = 1; i < shown.size(); ++i)
            QVERIFY(shown[i] > shown[i - 1]);
        int inWindow = 0;
        for (qint64 at : qAsConst(shownAt))
            inWindow += at >= 1000 && at < 3000 ? 1 : 0;
        QVERIFY2(inWindow >= 2 * kFps * 3 / 4 && inWindow <= 2 * kFps * 5 / 4, qPrintable(QString::number(inWindow)));
        QVERIFY2(session->Engine()->player->dropped <= kFps / 5,
                 qPrintable(QString::number(session->Engine()->player->dropped)));
    }
};

int main(int argc, char **argv)
{
    // The sound server and its stock null sink, before anything asks for a
    // sound device.
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString socket = runtime.filePath("native");
    QProcess server;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    server.setProcessEnvironment(environment);
    server.start("pulseaudio", {"--daemonize=no", "-n", "--exit-idle-time=-1", "--disallow-exit=yes",
                                "--log-target=file:" + runtime.filePath("pulse.log"),
                                "--load=module-native-protocol-unix socket=" + socket + " auth-anonymous=1",
                                "--load=module-null-sink sink_name=rewinding"});
    if (!server.waitForStarted(5000))
        return 1;
    for (int i = 0; i < 50 && !QFile::exists(socket); ++i)
        QThread::msleep(100);
    qputenv("PULSE_SERVER", "unix:" + socket.toLocal8Bit());
    int result = 0;
    {
        QApplication app(argc, argv);
        TestSessionRewind test;
        result = QTest::qExec(&test, argc, argv);
    }
    server.terminate();
    server.waitForFinished(5000);
    return result;
}

#include "tst_sessionrewind.moc"
