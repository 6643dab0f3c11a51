// The playback session on its own, without a window: a real decoder plays a
// lesson made at test time, the session is driven through its slots, and
// what the screen, the controls and the desktop's controls would show is
// read from its signals. The stored resume second and the watched-spans
// record are read from the library database.
#include "support/TestData.h"
#include "support/TestDb.h"
#include "support/TestMedia.h"

#include "base/Configs.h"
#include "base/UploadQueue.h"
#include "base/CourseItem.h"
#include "playback/Decoder.h"
#include "playback/Player.h"
#include "player/Session.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTcpServer>
#include <QtEndian>
#include <QtTest>

extern "C" {
#include <libavutil/frame.h>
}

// The session's signals carry these; the spies keep them as variants.
Q_DECLARE_METATYPE(Chapters)
Q_DECLARE_METATYPE(PlaySettings)
Q_DECLARE_METATYPE(CourseItem)

namespace {

const QByteArray kLid = QByteArray::fromHex("00112233445566778899aabb");
const QByteArray kCid = QByteArray::fromHex("ccddeeff0011223344556677");
const QByteArray kId = QByteArray::fromHex("d1d1d1d1d1d1d1d1d1d1d1d1");
constexpr int kSeconds = 40;  // of the lesson; a stored second resumes up to 31 s before its end

// Units of 5 s as the watched-spans record holds them: big-endian pairs.
QByteArray Pairs(const QList<int> &units)
{
    QByteArray bytes;
    for (int unit : units) {
        char two[2];
        qToBigEndian(quint16(unit), two);
        bytes.append(two, 2);
    }
    return bytes;
}

} // namespace

class TestSessionAlone : public QObject
{
    Q_OBJECT
    QTemporaryDir media;  // the encoded lesson, shared by the cases
    QString clip;
    TestData *data = nullptr;
    QTemporaryDir *folder = nullptr;  // the course's storage folder
    QNetworkAccessManager *network = nullptr;
    UploadQueue *uploads = nullptr;
    Session *session = nullptr;
    CourseItem lesson;
    int pictures = 0;  // pictures handed to the screen's stand-in
    QList<int> shown;  // their places in the lesson's display order

    QString LessonFile() const { return folder->filePath(kId.toHex() + ".orvi"); }

    int Stored()
    {
        QSqlQuery query;
        query.prepare("SELECT num FROM metas WHERE id = ? AND key = 0");
        query.addBindValue(kId);
        return query.exec() && query.next() ? query.value(0).toInt() : -1;
    }

    // Waits until the session reported second or later.
    static bool Reached(const QSignalSpy &position, int second)
    {
        return QTest::qWaitFor(
            [&position, second] { return !position.isEmpty() && position.last().at(0).toInt() >= second; }, 15000);
    }

private slots:
    void initTestCase()
    {
        clip = TestMedia::Lesson(media.path(), kSeconds, true);
        QVERIFY(!clip.isEmpty());
        qRegisterMetaType<Chapters>("Chapters");
        qRegisterMetaType<PlaySettings>("PlaySettings");
        qRegisterMetaType<CourseItem>();
        // Records sent to the course service fail at once and stay stored:
        // every request goes to a proxy port nobody listens on.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", port));
    }

    void cleanupTestCase() { QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy)); }

    void init()
    {
        data = new TestData;
        QVERIFY(TestDb::Start());
        CONFS->pcont = true;
        CONFS->pratea = true;
        folder = new QTemporaryDir;
        QVERIFY(QFile::copy(clip, LessonFile()));
        const QJsonObject entry{{"type", "vid"},
                                {"stat", 1},
                                {"name", "Alone"},
                                {"_id", QString(kId.toHex())},
                                {"time", kSeconds * 1000},
                                {"size", QJsonArray{double(QFileInfo(clip).size()), 0}},
                                {"cdn", QJsonArray{1, 0}},
                                {"items", QJsonArray{QJsonObject{{"name", "Start"}, {"time", 0}},
                                                     QJsonObject{{"name", "Later"}, {"time", 6}}}}};
        lesson = CourseItem::Parse(entry, kLid, kCid, QDir(folder->path()), QJsonArray(), false);
        network = new QNetworkAccessManager;
        uploads = new UploadQueue(network);
        session = new Session;
        session->SetUploads(uploads);
        pictures = 0;
        shown.clear();
        // The screen's stand-in takes the pictures, as the player screen does.
        connect(session, &Session::Picture, this, [this](AVFrame *frame) {
            ++pictures;
            shown.append(Decoder::PictureOf(frame));
            av_frame_free(&frame);
            session->Lead(0);
        });
    }

    void cleanup()
    {
        session->Stop(false, false);
        QTRY_COMPARE_WITH_TIMEOUT(session->Engine()->pendingStarts.load(), 0, 10000);
        delete session;
        delete uploads;
        delete network;
        delete folder;
        TestDb::Stop();
        delete data;
    }

    void playsPausesAndJumps()
    {
        QSignalSpy track(session, &Session::Track);
        QSignalSpy holding(session, &Session::Holding);
        QSignalSpy started(session, &Session::LessonStarted);
        QSignalSpy screen(session, &Session::Screen);
        QSignalSpy position(session, &Session::Position);
        QSignalSpy playing(session, &Session::PlayingChanged);
        QSignalSpy available(session, &Session::Available);
        QSignalSpy seeked(session, &Session::Seeked);

        // While an exam attempt runs, nothing opens.
        bool examRunning = true;
        session->SetGuard([&examRunning] { return examRunning; });
        session->Start(lesson, CourseItem());
        QVERIFY(track.isEmpty());
        QVERIFY(session->Content().IsNull());
        examRunning = false;

        session->Start(lesson, CourseItem());
        QCOMPARE(session->Media().id, lesson.id);
        QCOMPARE(track.count(), 1);
        QCOMPARE(track.first(), QVariantList({kId, QString("Alone"), kSeconds}));  // the course's word
        QCOMPARE(holding.first(), QVariantList({true, kId}));
        session->Start(lesson, CourseItem());  // the same item again changes nothing
        QCOMPARE(track.count(), 1);

        // Started: the bar's title, duration and chapters, the screen's video.
        QTRY_COMPARE_WITH_TIMEOUT(started.count(), 1, 15000);
        QCOMPARE(started.first().at(0).toString(), QString("Alone"));
        QCOMPARE(started.first().at(1).toInt(), kSeconds);  // the file's own
        const auto chapters = started.first().at(2).value<Chapters>();
        QCOMPARE(chapters.size(), 2);
        QCOMPARE(chapters[1].name, QString("Later"));
        QCOMPARE(screen.count(), 1);
        QCOMPARE(screen.first().at(0).toInt(), 640);
        QCOMPARE(screen.first().at(1).toInt(), 360);
        QCOMPARE(track.last(), QVariantList({kId, QString("Alone"), kSeconds}));
        QVERIFY(session->Video());

        // The run plays: state, positions, the whole file on disk, pictures.
        QTRY_VERIFY(!playing.isEmpty() && playing.last().at(0).toBool());
        QVERIFY(session->PlayingState());
        QVERIFY(Reached(position, 2));
        QTRY_COMPARE(available.last().at(0).toDouble(), 1.0);
        QTRY_VERIFY(pictures > 0);

        // The pause toggle holds the seconds; pressing it again goes on.
        session->Pause();
        QCOMPARE(playing.last().at(0).toBool(), false);
        QVERIFY(!session->PlayingState());
        QTest::qWait(300);
        const int held = position.count();
        QTest::qWait(1200);
        QCOMPARE(position.count(), held);
        session->Pause();
        QCOMPARE(playing.last().at(0).toBool(), true);
        QTRY_VERIFY_WITH_TIMEOUT(position.count() > held, 3000);

        // A jump lands where it was asked to.
        session->Jump(8);
        QTRY_VERIFY_WITH_TIMEOUT(!seeked.isEmpty(), 10000);
        QVERIFY2(qAbs(seeked.first().at(0).toInt() - 8) <= 1, qPrintable(seeked.first().at(0).toString()));
        QVERIFY(position.last().at(0).toInt() >= 7);
    }

    void stopStoresTheResumeSecondAndTheSpans()
    {
        session->Rate(25);  // 3.0x: the seconds pass sooner
        QSignalSpy position(session, &Session::Position);
        QSignalSpy idle(session, &Session::Idle);
        QSignalSpy playing(session, &Session::PlayingChanged);
        QSignalSpy holding(session, &Session::Holding);
        QSignalSpy track(session, &Session::Track);
        QSignalSpy current(session, &Session::Current);
        session->Start(lesson, CourseItem());
        QVERIFY(Reached(position, 7));
        const int last = position.last().at(0).toInt();
        QCOMPARE(Stored(), -1);  // fewer than 10 seconds reported: nothing saved yet

        idle.clear();  // opening it cleared the screen too
        session->Stop(false, false);
        QCOMPARE(idle.count(), 1);
        QCOMPARE(position.last().at(0).toInt(), 0);
        QCOMPARE(playing.last().at(0).toBool(), false);
        QCOMPARE(holding.last(), QVariantList({false, QByteArray()}));
        QCOMPARE(track.last(), QVariantList({QByteArray(), QString(), 0}));
        QVERIFY(current.last().at(0).value<CourseItem>().IsNull());
        QVERIFY(session->Media().IsNull());
        QVERIFY(session->Engine()->Stopping());

        // The resume second, and one record of the span watched (0, last).
        QCOMPARE(Stored(), last);
        QSqlQuery rows("SELECT body FROM uploads");
        QVERIFY(rows.next());
        QCOMPARE(rows.value(0).toByteArray(),
                 QByteArray("\x6e\x02") + kLid + kCid + kId + Pairs({0, int(std::lround(last * 0.2))}));
        QVERIFY(!rows.next());

        // Opened again, the lesson goes on from there.
        position.clear();
        QTRY_COMPARE_WITH_TIMEOUT(session->Engine()->pendingStarts.load(), 0, 10000);
        session->Start(lesson, CourseItem());
        QVERIFY(Reached(position, 0));
        QVERIFY2(position.first().at(0).toInt() >= last - 1, qPrintable(position.first().at(0).toString()));
    }

    void failureKeepsTheLessonForRetry()
    {
        // Something else stands where the lesson's file belongs.
        QVERIFY(QFile::remove(LessonFile()));
        QVERIFY(QDir().mkpath(LessonFile()));
        QSignalSpy failed(session, &Session::Failed);
        QSignalSpy side(session, &Session::SideWanted);
        QSignalSpy started(session, &Session::LessonStarted);
        session->Start(lesson, CourseItem());
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 10000);
        QCOMPARE(failed.first().at(0).toInt(), 11);  // the file cannot be opened
        QVERIFY(side.count() >= 1);
        QCOMPARE(session->Media().id, lesson.id);  // for Retry and Redownload
        QVERIFY(session->Content().IsNull());

        QTRY_COMPARE_WITH_TIMEOUT(session->Engine()->pendingStarts.load(), 0, 10000);
        QVERIFY(QDir(LessonFile()).removeRecursively());
        QVERIFY(QFile::copy(clip, LessonFile()));
        session->Retry();
        QCOMPARE(session->Content().id, lesson.id);
        QTRY_COMPARE_WITH_TIMEOUT(started.count(), 1, 15000);
        QCOMPARE(failed.count(), 1);
    }

    void volumeAndRate()
    {
        QSignalSpy volume(session, &Session::VolumeChanged);
        QSignalSpy rate(session, &Session::RateChanged);
        QSignalSpy warning(session, &Session::RateWarning);

        session->Gain(30);
        QCOMPARE(volume.last().at(0).toInt(), 30);
        QCOMPARE(session->Engine()->volume.load(), 0.3);
        QVERIFY(session->Engine()->volumeChanged);
        QCOMPARE(CONFS->pgain, 30);
        session->GainStep(1);
        QCOMPARE(session->Volume(), 31);
        // Steps stop at the ends, silently.
        session->Gain(100);
        volume.clear();
        session->GainStep(1);
        session->Gain(0);
        session->GainStep(-1);
        QCOMPARE(volume.count(), 1);
        QCOMPARE(session->Volume(), 0);

        CONFS->pratea = false;
        session->Rate(5);
        QCOMPARE(rate.last(), QVariantList({5, 1.0}));
        QCOMPARE(warning.count(), 0);
        session->RateStep(1);
        QCOMPARE(rate.last().at(0).toInt(), 6);
        QCOMPARE(rate.last().at(1).toDouble(), 1.1);
        QCOMPARE(session->Engine()->rate.load(), 1.1);
        QCOMPARE(CONFS->prate, 6);
        QCOMPARE(warning.count(), 1);  // until the learner acknowledges it
        CONFS->pratea = true;
        session->RateStep(1);
        QCOMPARE(warning.count(), 1);
        session->Rate(Session::kLastRate);
        rate.clear();
        session->RateStep(1);
        QVERIFY(rate.isEmpty());
        QCOMPARE(session->Engine()->rate.load(), 4.0);

        // The nearest step of a factor, within the ends.
        QCOMPARE(Session::IndexOf(1.5), 10);
        QCOMPARE(Session::IndexOf(1.04), 5);
        QCOMPARE(Session::IndexOf(9.0), Session::kLastRate);
        QCOMPARE(Session::IndexOf(0.1), 0);
    }

    void framesStepAndRepeatMarks()
    {
        QSignalSpy playing(session, &Session::PlayingChanged);
        QSignalSpy position(session, &Session::Position);
        QSignalSpy repeat(session, &Session::RepeatChanged);
        session->Start(lesson, CourseItem());
        QVERIFY(Reached(position, 2));

        // A step while playing pauses on the picture shown, then steps:
        // each press one picture on from there, or back.
        session->Step(1);
        QCOMPARE(playing.last().at(0).toBool(), false);
        QTRY_VERIFY_WITH_TIMEOUT(shown.size() >= 2, 5000);
        QTest::qWait(500);
        const int from = shown.last();
        for (const int direction : {1, 1, -1, -1, -1}) {
            const int count = shown.size();
            session->Step(direction);
            QTRY_VERIFY_WITH_TIMEOUT(shown.size() > count, 10000);
            QCOMPARE(shown.last(), shown[count - 1] + direction);
        }
        QCOMPARE(shown.last(), from - 1);
        // The time follows the picture (25 a second).
        QCOMPARE(position.last().at(0).toInt(), (from - 1) / 25);

        // L: the start at the picture on screen, then the end, then off.
        session->RepeatMark();
        QCOMPARE(repeat.count(), 1);
        const double start = repeat.last().at(0).toDouble();
        QCOMPARE(start, (from - 1) / 25.0);
        QCOMPARE(repeat.last().at(1).toDouble(), -1.0);
        for (int i = 0; i < 50; ++i)
            session->Step(1);
        QTRY_COMPARE_WITH_TIMEOUT(shown.last(), from + 49, 15000);
        session->RepeatMark();
        QCOMPARE(repeat.last(), QVariantList({start, (from + 49) / 25.0}));
        QCOMPARE(session->Engine()->repeatTo.load(), qint64((from + 49) * 40000));
        // More sound waits queued while the part repeats: the turn back to
        // its start decodes pictures without handing any over.
        QCOMPARE(session->Engine()->player->cushionMicros.load(), Player::kRepeatCushionMicros);
        // A jump inside the part keeps it; one outside clears it.
        session->Jump(int(start) + 1);
        QCOMPARE(repeat.count(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(!session->Engine()->seekRequest, 5000);
        session->Jump(30);
        QCOMPARE(repeat.count(), 3);
        QCOMPARE(repeat.last(), QVariantList({-1.0, -1.0}));
        QCOMPARE(session->Engine()->repeatFrom.load(), qint64(-1));
        QCOMPARE(session->Engine()->player->cushionMicros.load(), Player::kCushionMicros);
        // A third press clears a set part too; an end at the start's
        // moment is taken as the start.
        QTRY_VERIFY_WITH_TIMEOUT(shown.last() >= 30 * 25 - 50, 10000);
        session->RepeatMark();
        session->RepeatMark();
        QCOMPARE(repeat.last().at(1).toDouble(), -1.0);
        const int count = shown.size();
        session->Step(1);
        QTRY_VERIFY_WITH_TIMEOUT(shown.size() > count, 10000);
        session->RepeatMark();
        QVERIFY(repeat.last().at(1).toDouble() > repeat.last().at(0).toDouble());
        session->RepeatMark();
        QCOMPARE(repeat.last(), QVariantList({-1.0, -1.0}));
    }
};

QTEST_MAIN(TestSessionAlone)
#include "tst_sessionalone.moc"
