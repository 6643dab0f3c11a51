// Lessons on a machine without sound: the program starts with its sound
// server unreachable (PULSE_SERVER names a socket nobody listens on). A
// video then plays silently, paced by the clock alone, through pause, jump,
// rate and its end, and says so once; a sound lesson fails as it always
// did. When a sound server starts there later, the next lesson plays on it.
#include "support/TestData.h"
#include "support/TestDb.h"
#include "support/TestMedia.h"

#include "base/Configs.h"
#include "base/CourseItem.h"
#include "playback/Decoder.h"
#include "playback/Player.h"
#include "player/Session.h"

#include <QApplication>
#include <QAudio>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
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
const QByteArray kVideo = QByteArray::fromHex("e1e1e1e1e1e1e1e1e1e1e1e1");
const QByteArray kSound = QByteArray::fromHex("e2e2e2e2e2e2e2e2e2e2e2e2");
constexpr int kSeconds = 8;

// The folder of the sound server's socket; made before the program first
// asks for a sound device, so that it is the one named in PULSE_SERVER.
QTemporaryDir *soundFolder = nullptr;

QString SoundSocket()
{
    return soundFolder->filePath(QStringLiteral("native"));
}

} // namespace

class TestSessionSilent : public QObject
{
    Q_OBJECT
    QTemporaryDir media;
    QString videoClip;
    QString soundClip;
    TestData *data = nullptr;
    QTemporaryDir *folder = nullptr;
    Session *session = nullptr;
    QSet<qint64> shown;  // the pictures' times, each once
    int pictures = 0;
    QProcess server;     // the sound server started late

    CourseItem Item(const QByteArray &id, const QString &type, const QString &clip)
    {
        const QString file = folder->filePath(id.toHex() + ".orvi");
        if (!QFile::exists(file) && !QFile::copy(clip, file))
            return CourseItem();
        const QJsonObject entry{{"type", type},
                                {"stat", 1},
                                {"name", type},
                                {"_id", QString(id.toHex())},
                                {"time", kSeconds * 1000},
                                {"size", QJsonArray{double(QFileInfo(clip).size()), 0}},
                                {"cdn", QJsonArray{1, 0}}};
        return CourseItem::Parse(entry, kLid, kCid, QDir(folder->path()), QJsonArray(), false);
    }

    static int Last(const QSignalSpy &position)
    {
        return position.isEmpty() ? -1 : position.last().at(0).toInt();
    }

private slots:
    void initTestCase()
    {
        videoClip = TestMedia::Lesson(media.path() + "/v", kSeconds, true);
        soundClip = TestMedia::Lesson(media.path() + "/s", kSeconds, false);
        QVERIFY(!videoClip.isEmpty() && !soundClip.isEmpty());
        qRegisterMetaType<Chapters>("Chapters");
        qRegisterMetaType<PlaySettings>("PlaySettings");
        qRegisterMetaType<CourseItem>();
    }

    void cleanupTestCase()
    {
        if (server.state() != QProcess::NotRunning) {
            server.terminate();
            server.waitForFinished(5000);
        }
    }

    void init()
    {
        data = new TestData;
        QVERIFY(TestDb::Start());
        CONFS->pcont = false;
        CONFS->pratea = true;
        folder = new QTemporaryDir;
        session = new Session;
        shown.clear();
        pictures = 0;
        connect(session, &Session::Picture, this, [this](AVFrame *frame) {
            ++pictures;
            shown.insert(frame->pts);
            av_frame_free(&frame);
        });
    }

    void cleanup()
    {
        session->Stop(false, false);
        QTRY_COMPARE_WITH_TIMEOUT(session->Engine()->pendingStarts.load(), 0, 10000);
        delete session;
        delete folder;
        TestDb::Stop();
        delete data;
    }

    void videoPlaysToItsEndWithoutSound()
    {
        QSignalSpy muted(session, &Session::Muted);
        QSignalSpy failed(session, &Session::Failed);
        QSignalSpy position(session, &Session::Position);
        QSignalSpy playing(session, &Session::PlayingChanged);
        QSignalSpy seeked(session, &Session::Seeked);
        const CourseItem video = Item(kVideo, "vid", videoClip);
        session->Start(video, CourseItem());

        // It says once that it plays without sound, and plays: the time
        // goes on and the pictures change.
        QTRY_COMPARE_WITH_TIMEOUT(muted.count(), 1, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(Last(position) >= 2, 10000);
        QVERIFY(shown.size() > 10);
        QVERIFY(session->PlayingState());

        // Paused, nothing moves; resumed, it goes on.
        session->Pause();
        QTest::qWait(300);
        const int held = position.count();
        const int heldPictures = pictures;
        QTest::qWait(1000);
        QCOMPARE(position.count(), held);
        QCOMPARE(pictures, heldPictures);
        session->Pause();
        QTRY_VERIFY_WITH_TIMEOUT(pictures > heldPictures, 3000);

        // A jump lands where it was asked to, and the time runs on from there.
        session->Jump(1);
        QTRY_VERIFY_WITH_TIMEOUT(!seeked.isEmpty(), 10000);
        QVERIFY2(qAbs(seeked.first().at(0).toInt() - 1) <= 1, qPrintable(seeked.first().at(0).toString()));

        // At 2x the rest plays out in about half its time, and the lesson
        // ends: stopped and paused at the start.
        session->Rate(15);
        QElapsedTimer clock;
        clock.start();
        const int from = Last(position);
        QTRY_VERIFY_WITH_TIMEOUT(!playing.isEmpty() && !playing.last().at(0).toBool(), 20000);
        int furthest = 0;  // the end rewinds: the last position is the start again
        for (const QVariantList &second : position)
            furthest = qMax(furthest, second.at(0).toInt());
        QVERIFY2(furthest >= kSeconds - 1, qPrintable(QString::number(furthest)));
        QVERIFY2(clock.elapsed() < (kSeconds - from) * 1000 * 3 / 4,
                 qPrintable(QString("%1 s of lesson took %2 ms").arg(kSeconds - from).arg(clock.elapsed())));
        QCOMPARE(muted.count(), 1);
        QVERIFY(failed.isEmpty());
    }

    void soundLessonStillFails()
    {
        QSignalSpy muted(session, &Session::Muted);
        QSignalSpy failed(session, &Session::Failed);
        session->Start(Item(kSound, "aud", soundClip), CourseItem());
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 15000);
        QCOMPARE(failed.first().at(0).toInt(), 4);
        QCOMPARE(failed.first().at(1).toInt(), int(QAudio::OpenError));
        QVERIFY(muted.isEmpty());
    }

    // Last: the server it starts stays.
    void serverStartedLaterIsUsedByTheNextLesson()
    {
        QTemporaryDir runtime;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", runtime.path());
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        server.setProcessEnvironment(environment);
        server.start("pulseaudio", {"--daemonize=no", "-n", "--exit-idle-time=-1", "--disallow-exit=yes",
                                    "--log-target=file:" + runtime.filePath("pulse.log"),
                                    "--load=module-native-protocol-unix socket=" + SoundSocket() + " auth-anonymous=1",
                                    "--load=module-null-sink sink_name=late norewinds=1"});
        QVERIFY(server.waitForStarted(5000));
        // A loaded machine may take its time; a server that gave up says why in its log.
        const auto why = [&] {
            QFile log(runtime.filePath("pulse.log"));
            log.open(QIODevice::ReadOnly);
            return QString::fromLocal8Bit(server.readAllStandardError() + log.readAll());
        };
        QTRY_VERIFY2_WITH_TIMEOUT(QFile::exists(SoundSocket()), qPrintable(why()), 20000);

        QSignalSpy muted(session, &Session::Muted);
        QSignalSpy failed(session, &Session::Failed);
        QSignalSpy position(session, &Session::Position);
        session->Start(Item(kSound, "aud", soundClip), CourseItem());
        QTRY_VERIFY_WITH_TIMEOUT(Last(position) >= 2, 15000);
        QVERIFY(failed.isEmpty());
        QVERIFY(muted.isEmpty());
    }
};

int main(int argc, char **argv)
{
    // Before anything asks for a sound device: the server named is not
    // there (yet).
    QTemporaryDir folder;
    soundFolder = &folder;
    qputenv("PULSE_SERVER", "unix:" + SoundSocket().toLocal8Bit());
    QApplication app(argc, argv);
    TestSessionSilent test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sessionsilent.moc"
