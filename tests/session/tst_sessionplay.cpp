// The playback session with real lessons and sound: what Started puts on
// the screen, the same item opened twice, and where a lesson resumes.
#include "SessionFixture.h"
#include "player/Session.h"
#include "support/TestMedia.h"

#include "library/MImage.h"
#include "playback/Decoder.h"
#include "playback/MVideo.h"
#include "playback/MVideoC.h"
#include "playback/Downloader.h"
#include "playback/Player.h"
#include "player/WFoot.h"
#include "player/WMain.h"
#include "widgets/WSlider.h"

#include <QDBusConnection>
#include <QFile>
#include <QImage>
#include <QLabel>

using namespace SessionTest;

namespace {

// Plays a short video lesson and a longer sound lesson in a real window and checks what the user
// would see, hear and find stored. A test puts lesson bytes in the local folder, whole or cut
// short, opens the window, starts a lesson and then polls the screen, the session and the seconds
// the decoder has reported. The lists of reports are shared by the tests, so opening the window
// empties them and has to come before the start. After each test playback is halted before the
// fixture is cleared.
const QByteArray kVideo = QByteArray::fromHex("c1c1c1c1c1c1c1c1c1c1c1c1");
const QByteArray kSound = QByteArray::fromHex("a0a0a0a0a0a0a0a0a0a0a0a0");
constexpr int kSoundSeconds = 120;

} // namespace

// The desktop's screen saver, as far as keeping the display awake goes.
class FakeScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QStringList calls;
public slots:
    quint32 Inhibit(const QString &, const QString &reason)
    {
        calls << "Inhibit " + reason;
        // A fixed cookie: seeing "UnInhibit 9" later shows that the release hands back the number
        // this call returned.
        return 9;
    }
    void UnInhibit(quint32 cookie) { calls << QString("UnInhibit %1").arg(cookie); }
};

class TestSessionPlay : public QObject
{
    Q_OBJECT
    Fixture f;
    QTemporaryDir media;
    QByteArray video;  // the lesson files as the servers hold them
    QByteArray sound;
    QList<int> runs;     // Playing(-1) of each run
    QList<int> seconds;  // every second reported by the decoder

    // The sizes come from the loaded clips, so this gives a true descriptor only after
    // initTestCase has filled video and sound. The chapters at 0 and 2 are read back by
    // startedShowsTheLesson, and cover.png is the picture init writes.
    QJsonArray Descriptor() const
    {
        return QJsonArray{
            Lesson(kVideo, "vid", "A short video lesson", video.size(), 4,
                   QJsonArray{QJsonObject{{"name", "Intro"}, {"time", 0}}, QJsonObject{{"name", "Main"}, {"time", 2}}}),
            Lesson(kSound, "aud", "A sound lesson", sound.size(), kSoundSeconds, {}, "cover.png"),
        };
    }

    // Truncates whatever was there, so a shortened array stands for a lesson that is only partly
    // downloaded.
    void Put(const QByteArray &id, const QByteArray &bytes)
    {
        QFile file(f.LocalFile(id));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // Failure comes back as false so that the caller's QVERIFY ends the test; a QVERIFY in here
    // would leave only this helper.
    bool OpenWindow()
    {
        if (!f.Open())
            return false;
        runs.clear();
        seconds.clear();
        // With this object as context the lambda runs in the test's own thread, so the lists need
        // no lock. They grow only while the event loop runs, which is why the tests wait with QTRY
        // macros and qWait.
        connect(f.win->Playback()->Engine(), &Decoder::Playing, this, [this](int, int second, bool) {
            if (second == -1)
                runs << second;
            else if (second >= 0)
                seconds << second;
        });
        return true;
    }

    // Stops, then polls until no start is pending, so that neither clearing the fixture nor
    // reading the stored second overlaps a start still under way.
    void Halt()
    {
        f.win->Playback()->Stop(false, false);
        QTRY_COMPARE_WITH_TIMEOUT(f.win->Playback()->Engine()->pendingStarts.load(), 0, 10000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(f.Serve());
        QFile v(TestMedia::Lesson(media.path(), 4, true));
        QFile s(TestMedia::Lesson(media.path(), kSoundSeconds, false));
        QVERIFY(v.open(QIODevice::ReadOnly) && s.open(QIODevice::ReadOnly));
        video = v.readAll();
        sound = s.readAll();
        // Remote files are named by the id in hex: 12 bytes give 24 digits, then the extension.
        QVERIFY(QFile::copy(v.fileName(), f.remote.filePath(kVideo.toHex() + ".orvi")));
        QVERIFY(QFile::copy(s.fileName(), f.remote.filePath(kSound.toHex() + ".orvi")));
    }
    void cleanupTestCase() { f.Unserve(); }

    void init()
    {
        QVERIFY(f.Library(Descriptor()));
        // QImage::save does not create folders, so this one must exist before the cover is
        // written.
        QDir(f.storage->path()).mkpath("data");
        QImage cover(32, 32, QImage::Format_RGB32);
        cover.fill(Qt::darkCyan);
        QVERIFY(cover.save(f.storage->filePath("data/cover.png")));
    }

    void cleanup()
    {
        // A test that ended before opening its window may have nothing to halt.
        if (f.win)
            Halt();
        f.Clear();
    }

    void startedShowsTheLesson()
    {
        Put(kVideo, video);
        QVERIFY(OpenWindow());
        const CourseItem lesson = f.Item(kVideo);
        f.Start(lesson.id);
        // The second open of the same item changes nothing.
        f.Start(lesson.id);
        QTRY_VERIFY_WITH_TIMEOUT(f.win->Screen()->Started() && !seconds.isEmpty(), 10000);
        WFoot *foot = f.win->Screen()->Foot();
        WSlider *seek = foot->findChild<WSlider *>("seekSlider");
        // 0x200F is Unicode's right-to-left mark, expected in front of the title.
        QCOMPARE(foot->findChild<QLabel *>("titleLabel")->text(), QChar(0x200F) + QString("A short video lesson"));
        QCOMPARE(seek->maximum(), 4);
        QCOMPARE(seek->ChapterList().size(), 2);
        QCOMPARE(seek->ChapterList()[1].name, QString("Main"));
        QVERIFY(f.win->Playback()->Video());
        QVERIFY(f.win->Playback()->PlayingState());
        QTRY_COMPARE(seek->Fraction(), 1.0);  // all of it on disk
        QVERIFY(f.win->findChild<MImage *>()->isHidden());
        // Time for a second run, had the repeated start made one, to report its -1 before the
        // count.
        QTest::qWait(500);
        QCOMPARE(runs.size(), 1);
        QVERIFY(f.Fetches().isEmpty());

        // The pause toggle holds the seconds; pressing it again goes on.
        f.win->Playback()->Pause();
        QVERIFY(!f.win->Playback()->PlayingState());
        QVERIFY(!f.win->Playback()->Engine()->player->playing);
        // Lets a second already on its way arrive before the count is taken. The next wait is
        // longer than one second, so a lesson still running would add to it.
        QTest::qWait(300);
        const int held = seconds.size();
        QTest::qWait(1200);
        QCOMPARE(seconds.size(), held);
        f.win->Playback()->Pause();
        QVERIFY(f.win->Playback()->PlayingState());
        QTRY_VERIFY_WITH_TIMEOUT(seconds.size() > held, 3000);
    }

    void surfaceFollowsTheRunNotTheLiveSettings()
    {
        // The settings change while the lesson loads: its run still makes
        // pictures for the surface of the settings it started with, and the
        // screen must show them on that surface.
        Put(kVideo, video);
        QVERIFY(OpenWindow());
        CONFS->vgpu = false;
        f.Start(kVideo);
        CONFS->vgpu = true;
        QTRY_VERIFY_WITH_TIMEOUT(f.win->Screen()->Started() && !seconds.isEmpty(), 10000);
        QVERIFY(dynamic_cast<MVideoC *>(f.win->Screen()->Video()));  // the painter
        QTRY_VERIFY(f.win->Screen()->Video()->Current());
        QCOMPARE(f.win->Screen()->Video()->Current()->format, int(AV_PIX_FMT_RGB32));
        CONFS->vgpu = false;
    }

    void displayStaysAwakeWhileAVideoPlays()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus (the test script provides one)");
        FakeScreenSaver fake;
        QDBusConnection bus = QDBusConnection::sessionBus();
        // The object goes up before the name, so whoever finds the service finds the object too.
        QVERIFY(bus.registerObject("/org/freedesktop/ScreenSaver", &fake, QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService("org.freedesktop.ScreenSaver"));
        Put(kVideo, video);
        Put(kSound, sound);
        QVERIFY(OpenWindow());

        f.Start(kVideo);
        QTRY_VERIFY_WITH_TIMEOUT(!seconds.isEmpty(), 10000);
        // Compared letter for letter: this text and the program's must change together. The count
        // then goes 1 for playing, 2 after the pause, 3 after resuming and 4 when the sound lesson
        // replaces the video.
        QTRY_COMPARE(fake.calls, QStringList({"Inhibit Palying Video"}));
        f.win->Playback()->Pause();
        QTRY_COMPARE(fake.calls.size(), 2);
        QCOMPARE(fake.calls.last(), QString("UnInhibit 9"));
        f.win->Playback()->Pause();
        QTRY_COMPARE(fake.calls.size(), 3);

        // Another lesson stops this one; sound alone lets the display sleep.
        seconds.clear();
        f.Start(kSound);
        QTRY_VERIFY_WITH_TIMEOUT(!seconds.isEmpty(), 10000);
        QTest::qWait(300);
        QCOMPARE(fake.calls.size(), 4);
        QCOMPARE(fake.calls.last(), QString("UnInhibit 9"));
        // Nothing held: stopping releases nothing.
        f.win->Playback()->Stop(false, false);
        // An unwanted release would need a moment to arrive; without the wait the unchanged count
        // would prove little.
        QTest::qWait(100);
        QCOMPARE(fake.calls.size(), 4);

        bus.unregisterService("org.freedesktop.ScreenSaver");
        bus.unregisterObject("/org/freedesktop/ScreenSaver");
    }

    void soundLessonShowsItsPicture()
    {
        Put(kSound, sound);
        QVERIFY(OpenWindow());
        f.Start(kSound);
        QTRY_VERIFY_WITH_TIMEOUT(f.win->Screen()->Started() && !seconds.isEmpty(), 10000);
        auto *image = f.win->findChild<MImage *>();
        QVERIFY(image->isVisible());
        QCOMPARE(image->Picture().size(), QSize(32, 32));
        QVERIFY(!f.win->Playback()->Video());
    }

    void resume_data()
    {
        QTest::addColumn<bool>("pcont");
        QTest::addColumn<int>("onDisk");  // percent of the file
        QTest::addColumn<int>("from");    // where playing starts
        QTest::newRow("pcont off") << false << 100 << 0;
        QTest::newRow("pcont on, downloaded past the stored second") << true << 100 << 50;
        // 30 percent of 120 seconds is roughly 36, short of the stored 50, so playing is expected
        // from 0.
        QTest::newRow("pcont on, stored second not downloaded yet") << true << 30 << 0;
    }

    void resume()
    {
        QFETCH(bool, pcont);
        QFETCH(int, onDisk);
        QFETCH(int, from);
        // The servers keep the rest back: what is on disk is all there is.
        f.host->SetDefault(TestDownloadHost::Stall());
        // Multiplied before dividing, since 30 / 100 in integers is 0, and in 64 bits so the
        // product cannot overflow an int: 1,000,000 bytes at 30 percent leave 300,000.
        Put(kSound, sound.left(int(qint64(sound.size()) * onDisk / 100)));
        QSqlQuery stored;
        stored.prepare("REPLACE INTO metas (id, key, num) VALUES (?, 0, 50)");
        stored.addBindValue(kSound);
        QVERIFY(stored.exec());
        QVERIFY(OpenWindow());
        CONFS->pcont = pcont;

        f.Start(kSound);
        QTRY_VERIFY_WITH_TIMEOUT(!seconds.isEmpty(), 10000);
        // The first report may be one second early: 49 or 50 when resuming at 50. From 0 it must
        // be 0, as negative seconds are not collected.
        QVERIFY2(seconds.first() >= from - 1 && seconds.first() <= from,
                 qPrintable(QString("started at %1").arg(seconds.first())));
        if (onDisk < 100) {
            // Confirms the premise of the partial row: the stored second really lies beyond what
            // is on disk.
            QVERIFY(f.win->Playback()->Engine()->downloadedSeconds < 50);
            QVERIFY(f.win->Screen()->findChild<WSlider *>("seekSlider")->Fraction() < 0.5);
        }
        // Plays at least a second on, so that when resuming at 50 the stored value must reach 51
        // and the 50 written above cannot pass for it.
        QTRY_VERIFY_WITH_TIMEOUT(seconds.last() >= from + 1, 5000);

        // Stopping stores where it stopped.
        Halt();
        QSqlQuery query;
        query.prepare("SELECT num FROM metas WHERE id = ? AND key = 0");
        query.addBindValue(kSound);
        QVERIFY(query.exec() && query.next());
        QVERIFY(query.value(0).toInt() >= from + 1);
    }
};

QTEST_MAIN(TestSessionPlay)
#include "tst_sessionplay.moc"
