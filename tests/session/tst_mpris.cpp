// The desktop's media controls over MPRIS 2, asked by a real D-Bus client
// (a second connection to the private session bus) while real lessons play:
// each method and property, and PropertiesChanged after play, pause, seek,
// rate and volume changes.
#include "SessionFixture.h"
#include "support/TestMedia.h"

#include "widgets/WDialog.h"
#include "playback/Decoder.h"
#include "player/Mpris.h"
#include "player/Session.h"
#include "player/WFoot.h"
#include "player/WMain.h"
#include "widgets/WSlider.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QFile>
#include <QImage>
#include <QLabel>

#include <cmath>
#include <limits>

using namespace SessionTest;

namespace {

// Opens real lessons in the main window and controls them only through bus calls, then compares
// three views: the reply on the bus, the state inside the session and the signals that came back.
// The server, the media bytes and the client connection are made once, while each test gets a
// fresh library and window from init and loses them in cleanup. Signals collect in changes and
// seeks, so a test clears these before the action it wants to watch. Player and client share this
// process, so waiting always has to keep the event loop running.
const QByteArray kVideo = QByteArray::fromHex("c1c1c1c1c1c1c1c1c1c1c1c1");
const QByteArray kPage = QByteArray::fromHex("b2b2b2b2b2b2b2b2b2b2b2b2");
const QByteArray kSound = QByteArray::fromHex("a0a0a0a0a0a0a0a0a0a0a0a0");
// Used for the generated file, for the descriptor and for the expected length, which must agree:
// 120 s is an mpris:length of 120000000, as MPRIS counts in microseconds.
constexpr int kSoundSeconds = 120;
const QString kRoot = "org.mpris.MediaPlayer2";
const QString kPlayer = "org.mpris.MediaPlayer2.Player";
const QString kProperties = "org.freedesktop.DBus.Properties";

// D-Bus hands nested dictionaries over as arguments still to be read.
QVariant Plain(const QVariant &value)
{
    // Only dictionaries are unpacked. An argument of another type falls through to the end and is
    // returned as it came.
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        const QDBusArgument argument = value.value<QDBusArgument>();
        if (argument.currentType() == QDBusArgument::MapType) {
            QVariantMap map = qdbus_cast<QVariantMap>(argument);
            // Values may be dictionaries again, as Metadata is inside a PropertiesChanged, so each
            // one goes through Plain too.
            for (auto it = map.begin(); it != map.end(); ++it)
                it.value() = Plain(it.value());
            return map;
        }
    }
    // As a plain string a path such as mpris:trackid can be compared with a QString.
    if (value.userType() == qMetaTypeId<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value;
}

} // namespace

// Qt Test runs the private slots as tests, so the two receivers of bus signals are public slots:
// as private ones they would be run as tests themselves.
class TestMpris : public QObject
{
    Q_OBJECT
    Fixture f;
    // Holds the generated lessons for the whole run. The course's own storage folder is new for
    // each test.
    QTemporaryDir media;
    QByteArray video;
    QByteArray sound;
    // QDBusConnection has no default constructor, so the member starts on a name without a
    // connection. initTestCase replaces it before its first use.
    QDBusConnection client{QString()};
    QList<QVariantMap> changes;  // PropertiesChanged of the Player interface, oldest first
    QList<qlonglong> seeks;      // Seeked

    // The sizes are those of the bytes read in initTestCase, so this must not be called earlier.
    // The order matters to the tests: the page lies between the two lessons, the video is the
    // first and the sound the last.
    QJsonArray Descriptor() const
    {
        return QJsonArray{
            Lesson(kVideo, "vid", "A short video lesson", video.size(), 4),
            QJsonObject{{"type", "txt"}, {"stat", 1}, {"name", "Page"}, {"_id", QString(kPage.toHex())},
                        {"text", "<p>A page</p>"}},
            Lesson(kSound, "aud", "A sound lesson", sound.size(), kSoundSeconds),
        };
    }

    // Needs the storage folder that Library makes. A failing QVERIFY leaves only this function,
    // though the test is marked as failed. The file is closed on return, so its bytes are written
    // before the window opens.
    void Put(const QByteArray &id, const QByteArray &bytes)
    {
        QFile file(f.LocalFile(id));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // A call from the client; the player answers while this waits.
    QDBusMessage Call(const QString &interface, const QString &method, const QVariantList &args = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(Mpris::kService, Mpris::kPath, interface, method);
        message.setArguments(args);
        // A blocking call would stop the very thread that has to answer it. The wait of 12 s is
        // longer than the call's own limit of 10 s, so a call without an answer has already ended
        // as an error when its reply is read.
        QDBusPendingCall call = client.asyncCall(message, 10000);
        static_cast<void>(QTest::qWaitFor([&call] { return call.isFinished(); }, 12000));
        return call.reply();
    }
    QVariant Get(const QString &interface, const QString &name)
    {
        const QDBusMessage reply = Call(kProperties, "Get", {interface, name});
        // An error gives an invalid value, which the callers' conversions turn into false, 0 or an
        // empty string.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return QVariant();
        // The Get method wraps its result in a variant. It is unwrapped first, then nested
        // dictionaries and paths are made plain.
        return Plain(reply.arguments().first().value<QDBusVariant>().variant());
    }
    QVariantMap Metadata() { return Get(kPlayer, "Metadata").toMap(); }
    bool Set(const QString &name, const QVariant &value)
    {
        // The value has to travel as a D-Bus variant, or the signature would not be that of Set.
        // True means only that the call was answered without an error; whether the value was taken
        // has to be read back.
        return Call(kProperties, "Set", {kPlayer, name, QVariant::fromValue(QDBusVariant(value))}).type() ==
               QDBusMessage::ReplyMessage;
    }
    // Whether some PropertiesChanged carried name with value.
    bool Announced(const QString &name, const QVariant &value) const
    {
        // Looks through everything since changes was last cleared, so an older announcement also
        // counts if a test forgets to clear.
        for (const QVariantMap &change : changes)
            if (change.contains(name) && change.value(name) == value)
                return true;
        return false;
    }
    QString Status() { return Get(kPlayer, "PlaybackStatus").toString(); }
    qlonglong Position() { return Get(kPlayer, "Position").toLongLong(); }

    bool Playing(const QByteArray &id)
    {
        Session *session = f.win->Playback();
        return QTest::qWaitFor(
            [session, id] {
                // PlayingState alone is not enough: it is already true while a lesson is still
                // opening. The engine must also have opened the media and counted a second, 0
                // included.
                return !session->Media().IsNull() && session->Media().id == id && session->PlayingState() &&
                       session->Engine()->opened && session->Engine()->lastSecond >= 0;
            },
            15000);
    }

public slots:
    void PropertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &)
    {
        // The signal belongs to the Properties interface and names the interface whose values
        // changed, so those of other interfaces are dropped here.
        if (interface != kPlayer)
            return;
        QVariantMap plain;
        // Made plain in the same way as in Get, so that an announced Metadata can be compared
        // whole with one that was asked for.
        for (auto it = changed.cbegin(); it != changed.cend(); ++it)
            plain.insert(it.key(), Plain(it.value()));
        changes << plain;
    }
    void Seeked(qlonglong position) { seeks << position; }

private slots:
    void initTestCase()
    {
        // Comes before anything is set up. A skip in initTestCase skips the tests of the whole
        // class.
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus (the test script provides one)");
        QVERIFY(f.Serve());
        QFile v(TestMedia::Lesson(media.path(), 4, true));
        QFile s(TestMedia::Lesson(media.path(), kSoundSeconds, false));
        QVERIFY(v.open(QIODevice::ReadOnly) && s.open(QIODevice::ReadOnly));
        // Kept in memory because init writes both lessons anew into each test's storage folder.
        video = v.readAll();
        sound = s.readAll();
        // A client of its own: calls and signals travel through the bus.
        client = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "mpris-client");
        QVERIFY(client.isConnected());
        // QtDBus subscribes to bus signals by slot signature only.
        QVERIFY(client.connect(Mpris::kService, Mpris::kPath, kProperties, "PropertiesChanged", this,
                               SLOT(PropertiesChanged(QString, QVariantMap, QStringList))));
        // The slot takes a qlonglong because Seeked carries a 64-bit integer; another type would
        // not match the signature. Both subscriptions are made once, by service name, and serve
        // the windows of all the tests.
        QVERIFY(client.connect(Mpris::kService, Mpris::kPath, kPlayer, "Seeked", this, SLOT(Seeked(qlonglong))));
    }
    void cleanupTestCase()
    {
        QDBusConnection::disconnectFromBus("mpris-client");
        f.Unserve();
    }

    // Library comes first, as it makes the storage folder and the course's row. The picture, the
    // settings and the lesson files follow, and Open comes last so that the window finds them in
    // place.
    void init()
    {
        QVERIFY(f.Library(Descriptor()));
        // The course's picture, in its picture store already.
        QSqlQuery info;
        QVERIFY(info.exec(R"(UPDATE courses SET info='{"name":"Course","img":"cover.png"}')"));
        // QImage::save makes no folders, so the picture's folder has to exist first.
        QDir(f.storage->path()).mkpath("data");
        QImage cover(32, 32, QImage::Format_RGB32);
        cover.fill(Qt::darkCyan);
        QVERIFY(cover.save(f.storage->filePath("data/cover.png")));
        CONFS->pratea = true;  // the rate warning is looked at where it is meant
        Put(kVideo, video);
        Put(kSound, sound);
        QVERIFY(f.Open());
        // Opening the window may already have sent signals, which must not count for the test.
        changes.clear();
        seeks.clear();
    }

    void cleanup()
    {
        // Runs after a failed test or init as well, when there may be no window. The library and
        // the server's state are cleared in either case.
        if (f.win) {
            f.win->Playback()->Stop(false, false);
            // The engine's count of pending starts must be back at 0 before Clear deletes the
            // window. The macro keeps the event loop running meanwhile.
            QTRY_COMPARE_WITH_TIMEOUT(f.win->Playback()->Engine()->pendingStarts.load(), 0, 10000);
        }
        f.Clear();
    }

    void applicationAndIdleState()
    {
        QVERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(Mpris::kService));
        QCOMPARE(Get(kRoot, "Identity").toString(), QString("TesraPlayer"));
        QCOMPARE(Get(kRoot, "DesktopEntry").toString(), QString("org.tesraplayer.TesraPlayer"));
        QCOMPARE(Get(kRoot, "CanQuit").toBool(), true);
        QCOMPARE(Get(kRoot, "CanRaise").toBool(), true);
        QCOMPARE(Get(kRoot, "HasTrackList").toBool(), false);

        QCOMPARE(Status(), QString("Stopped"));
        QCOMPARE(Get(kPlayer, "MinimumRate").toDouble(), 0.5);
        QCOMPARE(Get(kPlayer, "MaximumRate").toDouble(), 4.0);
        QCOMPARE(Get(kPlayer, "CanControl").toBool(), true);
        QCOMPARE(Get(kPlayer, "CanPlay").toBool(), false);
        QCOMPARE(Get(kPlayer, "CanSeek").toBool(), false);
        QCOMPARE(Get(kPlayer, "CanGoPrevious").toBool(), false);
        // Next is possible although nothing can be played yet, so CanGoNext does not follow from
        // CanPlay.
        QCOMPARE(Get(kPlayer, "CanGoNext").toBool(), true);  // the course's first lesson
        QCOMPARE(Metadata().value("mpris:trackid").toString(), QString("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
        QCOMPARE(Position(), 0);
        // Requests that need a lesson change nothing without one.
        Call(kPlayer, "Play");
        Call(kPlayer, "Seek", {qlonglong(5000000)});
        QCOMPARE(Status(), QString("Stopped"));

        // Raise and Quit are the window's to carry out.
        auto *mpris = f.win->findChild<Mpris *>();
        QVERIFY(mpris);
        // A spy records only what is emitted after it was made, so both come before the calls. The
        // counts need no wait, because Call returns only after the player has answered.
        QSignalSpy raise(mpris, &Mpris::RaiseWanted);
        QSignalSpy quit(mpris, &Mpris::QuitWanted);
        Call(kRoot, "Raise");
        Call(kRoot, "Quit");
        QCOMPARE(raise.size(), 1);
        QCOMPARE(quit.size(), 1);
    }

    void playPauseAndStop()
    {
        f.Start(kSound);
        QVERIFY(Playing(kSound));
        QTRY_VERIFY(Announced("PlaybackStatus", "Playing"));
        // Not waited for: it has to arrive with the "Playing" status or before it.
        QVERIFY(Announced("CanSeek", true));
        QCOMPARE(Status(), QString("Playing"));
        const QVariantMap metadata = Metadata();
        QCOMPARE(metadata.value("mpris:trackid").toString(),
                 "/org/tesraplayer/TesraPlayer/lesson/" + kSound.toHex());
        QCOMPARE(metadata.value("xesam:title").toString(), QString("A sound lesson"));
        QCOMPARE(metadata.value("xesam:album").toString(), QString("Course"));
        QCOMPARE(metadata.value("mpris:length").toLongLong(), qlonglong(kSoundSeconds) * 1000000);
        QCOMPARE(metadata.value("mpris:artUrl").toString(),
                 QUrl::fromLocalFile(f.storage->filePath("data/cover.png")).toString());
        // The whole dictionary is compared, so the announcement must carry each field just as Get
        // returned it.
        QTRY_VERIFY(Announced("Metadata", metadata));

        changes.clear();
        Call(kPlayer, "Pause");
        // The session's own state is checked at once, since the reply means that the call was
        // carried out. The signal takes its own way over the bus and is waited for.
        QVERIFY(!f.win->Playback()->PlayingState());
        QTRY_VERIFY(Announced("PlaybackStatus", "Paused"));
        Call(kPlayer, "Pause");  // paused already: stays so
        QVERIFY(!f.win->Playback()->PlayingState());

        changes.clear();
        Call(kPlayer, "Play");
        QVERIFY(f.win->Playback()->PlayingState());
        QTRY_VERIFY(Announced("PlaybackStatus", "Playing"));
        Call(kPlayer, "PlayPause");
        QCOMPARE(Status(), QString("Paused"));
        Call(kPlayer, "PlayPause");
        QCOMPARE(Status(), QString("Playing"));

        changes.clear();
        Call(kPlayer, "Stop");
        // Stop closes the lesson instead of pausing it, which is why CanPlay becomes false as
        // well.
        QVERIFY(f.win->Playback()->Media().IsNull());
        QCOMPARE(Status(), QString("Stopped"));
        QTRY_VERIFY(Announced("PlaybackStatus", "Stopped"));
        QVERIFY(Announced("CanPlay", false));
    }

    void seekAndSetPosition()
    {
        f.Start(kSound);
        QVERIFY(Playing(kSound));
        const QString track = "/org/tesraplayer/TesraPlayer/lesson/" + QString(kSound.toHex());

        changes.clear();
        // The track has to be sent as an object path: a plain string has another D-Bus type and
        // would not fit the method's signature.
        Call(kPlayer, "SetPosition", {QVariant::fromValue(QDBusObjectPath(track)), qlonglong(60) * 1000000});
        QTRY_VERIFY_WITH_TIMEOUT(!seeks.isEmpty(), 10000);
        // Within 2 s either way, so 58 s to 62 s passes for a target of 60 s.
        QVERIFY(qAbs(seeks.last() - qlonglong(60) * 1000000) <= 2000000);
        QTRY_VERIFY(!changes.isEmpty() && changes.last().contains("Position"));
        QVERIFY(Position() >= qlonglong(59) * 1000000);

        // Relative: 20 s on from where it plays.
        const qlonglong from = Position();
        seeks.clear();
        Call(kPlayer, "Seek", {qlonglong(20) * 1000000});
        QTRY_VERIFY_WITH_TIMEOUT(!seeks.isEmpty(), 10000);
        // Playback goes on between reading from and the jump, so only a lower bound is tested:
        // from 61 s the seek must reach at least 79 s.
        QVERIFY2(seeks.last() >= from + qlonglong(18) * 1000000, qPrintable(QString::number(seeks.last())));

        // Before the start is the start.
        seeks.clear();
        Call(kPlayer, "Seek", {qlonglong(-1000) * 1000000});
        QTRY_VERIFY_WITH_TIMEOUT(!seeks.isEmpty(), 10000);
        QVERIFY(seeks.last() <= qlonglong(2) * 1000000);

        // A position for another track, or past the end, is ignored.
        seeks.clear();
        Call(kPlayer, "SetPosition",
             {QVariant::fromValue(QDBusObjectPath("/org/tesraplayer/TesraPlayer/lesson/" + QString(kVideo.toHex()))),
              qlonglong(30) * 1000000});
        // The track is right but 500 s lies beyond the lesson's 120 s. SetPosition ignores this,
        // while a Seek past the end stands for Next.
        Call(kPlayer, "SetPosition", {QVariant::fromValue(QDBusObjectPath(track)), qlonglong(500) * 1000000});
        // That nothing comes can't be polled for, so the test waits a fixed time before it looks.
        QTest::qWait(1000);
        QVERIFY(seeks.isEmpty());
        QCOMPARE(f.win->Playback()->Media().id, kSound);

        // Past the end is the next lesson: there is none after this one.
        Call(kPlayer, "Seek", {qlonglong(1000) * 1000000});
        QCOMPARE(f.win->Playback()->Media().id, kSound);

        // The ends of the 64-bit range neither wrap round nor jump.
        const qlonglong before = Position();
        seeks.clear();
        // Adding any position above 0 to this offset would overflow. The expected result is no
        // Seeked, the same lesson, and a position that has not gone back.
        Call(kPlayer, "Seek", {std::numeric_limits<qlonglong>::max()});
        QTest::qWait(500);
        QVERIFY(seeks.isEmpty());
        QCOMPARE(f.win->Playback()->Media().id, kSound);
        QVERIFY(Position() >= before);
        // The lowest value counts as far before the start and ends there, as -1000 s did.
        Call(kPlayer, "Seek", {std::numeric_limits<qlonglong>::min()});
        QTRY_VERIFY_WITH_TIMEOUT(!seeks.isEmpty(), 10000);
        QVERIFY(seeks.last() <= qlonglong(2) * 1000000);
    }

    void openingLessonNeitherPlaysNorSeeks()
    {
        // A lesson whose course gives no length, before a sound one; its
        // bytes do not come (the download server never answers), so it
        // stays opening.
        const QByteArray remote = QByteArray::fromHex("e3e3e3e3e3e3e3e3e3e3e3e3");
        // init has opened the window on the usual course. It is closed while the row is rewritten,
        // and opened again on the new descriptor.
        f.Close();
        QSqlQuery query;
        query.prepare("UPDATE courses SET data=?");
        query.addBindValue(QJsonDocument(QJsonArray{Lesson(remote, "aud", "Not here yet", sound.size(), 0),
                                                    Lesson(kSound, "aud", "A sound lesson", sound.size(), kSoundSeconds)})
                               .toJson(QJsonDocument::Compact));
        QVERIFY(query.exec());
        // Set before the lesson is started, so that its first fetch already stalls. No file was
        // put into the storage folder for this id, so the bytes would have to come from the
        // download server.
        f.host->SetDefault(TestDownloadHost::Stall());
        QVERIFY(f.Open());
        Session *session = f.win->Playback();
        changes.clear();
        f.Start(remote);
        // The run began and means to play, but nothing plays yet.
        QTRY_VERIFY(session->PlayingState());
        QVERIFY(!session->Engine()->opened);
        QCOMPARE(Metadata().value("mpris:trackid").toString(), "/org/tesraplayer/TesraPlayer/lesson/" + remote.toHex());
        // The session means to play, but the bus reports "Stopped" until the media is open.
        QCOMPARE(Status(), QString("Stopped"));
        QCOMPARE(Get(kPlayer, "CanSeek").toBool(), false);

        // A forward seek waits for the lesson's length: it is no request
        // for the next lesson.
        Call(kPlayer, "Seek", {qlonglong(10) * 1000000});
        // Track and position are both acceptable here, so only the opening state can be the reason
        // for ignoring the call.
        Call(kPlayer, "SetPosition",
             {QVariant::fromValue(QDBusObjectPath("/org/tesraplayer/TesraPlayer/lesson/" + QString(remote.toHex()))),
              qlonglong(0)});
        QTest::qWait(500);
        QCOMPARE(session->Media().id, remote);
        // Neither call may leave a seek waiting in the engine to be carried out later.
        QVERIFY(!session->Engine()->seekRequest);
        QVERIFY(!Announced("PlaybackStatus", "Playing"));
    }

    void rateAndVolumeGoThroughTheSliders()
    {
        f.Start(kSound);
        QVERIFY(Playing(kSound));
        WFoot *foot = f.win->Screen()->Foot();

        changes.clear();
        QVERIFY(Set("Rate", 1.5));
        // The slider counts steps of 0.1 from the lowest rate: (1.5 - 0.5) / 0.1 = 10.
        QCOMPARE(foot->findChild<WSlider *>("rateSlider")->value(), 10);
        QCOMPARE(foot->findChild<QLabel *>("rateLabel")->text(), QString("1.5x"));
        QCOMPARE(f.win->Playback()->Engine()->rate.load(), 1.5);
        QCOMPARE(Get(kPlayer, "Rate").toDouble(), 1.5);
        QTRY_VERIFY(Announced("Rate", 1.5));

        QVERIFY(Set("Rate", 9.0));  // beyond the last step
        QCOMPARE(Get(kPlayer, "Rate").toDouble(), 4.0);
        QVERIFY(Set("Rate", 0.1));  // below the first
        QCOMPARE(Get(kPlayer, "Rate").toDouble(), 0.5);

        // The key's way is announced as well.
        changes.clear();
        QTest::keyClick(f.win, Qt::Key_BracketRight);
        // Relies on the rate of 0.5 left by the step before: one key press up gives 0.6.
        QTRY_VERIFY(Announced("Rate", 0.6));

        changes.clear();
        QVERIFY(Set("Volume", 0.3));
        // The slider and the stored setting count in hundredths, so 0.3 is 30 and the full volume
        // of 1.0 is 100.
        QCOMPARE(foot->findChild<WSlider *>("volumeSlider")->value(), 30);
        QCOMPARE(CONFS->pgain, 30);
        QTRY_VERIFY(Announced("Volume", 0.3));
        QVERIFY(Set("Volume", 2.0));
        QCOMPARE(Get(kPlayer, "Volume").toDouble(), 1.0);

        // Values that are no numbers change nothing; a huge rate is the
        // last step.
        QVERIFY(Set("Rate", 1.5));
        for (const double bad : {std::nan(""), std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity()}) {
            // The result is not checked: the call may be refused or answered, as long as the value
            // stays.
            Set("Rate", bad);
            Set("Volume", bad);
        }
        QCOMPARE(Get(kPlayer, "Rate").toDouble(), 1.5);
        QCOMPARE(Get(kPlayer, "Volume").toDouble(), 1.0);
        QCOMPARE(CONFS->pgain, 100);
        // Finite, so it is limited and not ignored. Counted in steps of 0.1 it would be about 3e9,
        // more than a 32-bit int holds (2147483647).
        QVERIFY(Set("Rate", 3e8));
        QCOMPARE(Get(kPlayer, "Rate").toDouble(), 4.0);

        // A rate of 0 pauses.
        QVERIFY(Set("Rate", 0.0));
        QCOMPARE(Status(), QString("Paused"));
    }

    void rateWarningComesThroughToo()
    {
        // init sets this to true to keep the warning out of the other tests; false lets it appear.
        CONFS->pratea = false;
        QVERIFY(Set("Rate", 2.0));
        WDialog *warning = nullptr;
        // The window may own dialogs that are not shown, so the visible one is looked for.
        for (WDialog *dialog : f.win->findChildren<WDialog *>())
            if (dialog->isVisible())
                warning = dialog;
        QVERIFY(warning);
        QVERIFY(static_cast<QLabel *>(warning->Body())->text().contains("Rate Computation."));
        warning->close();
        CONFS->pratea = true;
    }

    void nextAndPreviousLessons()
    {
        // Nothing open: Next starts the first lesson.
        Call(kPlayer, "Next");
        QVERIFY(Playing(kVideo));
        QCOMPARE(Get(kPlayer, "CanGoPrevious").toBool(), false);
        QCOMPARE(Get(kPlayer, "CanGoNext").toBool(), true);

        // The text page between is no lesson.
        changes.clear();
        // The video and the sound are not neighbours in the descriptor, so one Next has to pass
        // over the page.
        Call(kPlayer, "Next");
        QVERIFY(Playing(kSound));
        QCOMPARE(Get(kPlayer, "CanGoNext").toBool(), false);
        QCOMPARE(Get(kPlayer, "CanGoPrevious").toBool(), true);
        QTRY_VERIFY(Announced("CanGoNext", false));
        QCOMPARE(Metadata().value("xesam:title").toString(), QString("A sound lesson"));

        Call(kPlayer, "Next");  // the last: nothing happens
        QCOMPARE(f.win->Playback()->Media().id, kSound);

        Call(kPlayer, "Previous");
        QVERIFY(Playing(kVideo));

        // From the text page the neighbours are the lessons around it.
        f.Start(kPage);
        QCOMPARE(Get(kPlayer, "CanGoPrevious").toBool(), true);
        QCOMPARE(Get(kPlayer, "CanGoNext").toBool(), true);
        QCOMPARE(Status(), QString("Stopped"));
    }
};

// Makes the QApplication that the main window needs, then runs the class.
QTEST_MAIN(TestMpris)
#include "tst_mpris.moc"
