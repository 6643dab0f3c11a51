// The playback session of the main window without sound: watched spans and
// their upload record, the upload queue and the update check against the
// test course service, rate and volume, the error overlay's buttons, fetch
// failures reaching the overlay, and removing a lesson's files.
#include "SessionFixture.h"
#include "player/Session.h"

#include "player/MError.h"
#include "player/MLoad.h"
#include "widgets/WDialog.h"
#include "playback/Decoder.h"
#include "playback/Downloader.h"
#include "player/WFoot.h"
#include "player/WMain.h"
#include "base/UploadQueue.h"
#include "widgets/WSlider.h"

#include <QLabel>
#include <QPushButton>
#include <QtEndian>

using namespace SessionTest;

namespace {

const QByteArray kWatched = QByteArray::fromHex("aaaaaaaaaaaaaaaaaaaaaaaa");
const QByteArray kGated = QByteArray::fromHex("bbbbbbbbbbbbbbbbbbbbbbbb");
const QByteArray kExam = QByteArray::fromHex("eeeeeeeeeeeeeeeeeeeeeeee");
const QByteArray kOther = QByteArray::fromHex("abababababababababababab");
const QByteArray kPage = QByteArray::fromHex("cdcdcdcdcdcdcdcdcdcdcdcd");

QJsonArray Descriptor()
{
    return QJsonArray{
        Lesson(kWatched, "vid", "Watched", 1000000, 400),
        Lesson(kOther, "vid", "Other", 1000000, 400),
        QJsonObject{{"type", "txt"}, {"stat", 1}, {"name", "Page"}, {"_id", QString(kPage.toHex())}, {"text", "<p>A page</p>"}},
        QJsonObject{{"type", "exm"},
                    {"stat", 1},
                    {"name", "Gate"},
                    {"_id", QString(kExam.toHex())},
                    {"items", QJsonArray{}},
                    {"exam", QJsonObject{{"time", 5}, {"mark", 1}, {"preq", 1}}}},
        Lesson(kGated, "vid", "Gated", 1000000, 400),
    };
}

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

QList<WDialog *> OpenDialogs()
{
    QList<WDialog *> open;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<WDialog *>(widget))
            if (dialog->isVisible())
                open << dialog;
    return open;
}

} // namespace

class TestSession : public QObject
{
    Q_OBJECT
    Fixture f;

    // Starts the lesson against servers that never answer: its run waits
    // for its first bytes, and the test reports seconds in its name.
    CourseItem Current(const QByteArray &id)
    {
        f.host->SetDefault(TestDownloadHost::Stall());
        const CourseItem media = f.Item(id);
        f.Start(media.id);
        return media;
    }

    WSlider *Slider(const char *name) const { return f.win->Screen()->findChild<WSlider *>(name); }
    QString RateLabel() const { return f.win->Screen()->findChild<QLabel *>("rateLabel")->text(); }

    void WaitIdle()
    {
        QTRY_COMPARE_WITH_TIMEOUT(f.win->Playback()->Engine()->pendingStarts.load(), 0, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!f.win->Playback()->Engine()->downloader->running, 5000);
    }

private slots:
    void initTestCase() { QVERIFY(f.Serve()); }
    void cleanupTestCase() { f.Unserve(); }
    void init() { QVERIFY(f.Library(Descriptor())); }
    void cleanup() { f.Clear(); }

    void watchedSpans_data()
    {
        QTest::addColumn<QList<int>>("seconds");  // reported by Playing; negative: a jump landing there
        QTest::addColumn<QList<int>>("units");    // the record's pairs, in 5 s units
        QTest::newRow("0-40, jump to 300, stop at 330")
            << QList<int>({0, 10, 20, 30, 40, -300, 310, 320, 330}) << QList<int>({0, 8, 60, 66});
        QTest::newRow("3 s before a jump and 2 s after")
            << QList<int>({0, 1, 2, 3, -100, 101, 102}) << QList<int>();
        QTest::newRow("rounded to nearest") << QList<int>({-12, 30, 37}) << QList<int>({2, 7});
    }

    void watchedSpans()
    {
        QFETCH(QList<int>, seconds);
        QFETCH(QList<int>, units);
        QVERIFY(f.Open());
        Current(kWatched);
        for (int second : seconds)
            f.win->Playback()->Playing(f.win->Playback()->CurrentRun(), qAbs(second), second < 0);
        f.win->Playback()->Stop(false, false);

        // The resume position is stored whatever was watched.
        QSqlQuery query;
        query.prepare("SELECT num FROM metas WHERE id = ? AND key = 0");
        query.addBindValue(kWatched);
        QVERIFY(query.exec() && query.next());
        QCOMPARE(query.value(0).toInt(), qAbs(seconds.last()));

        if (units.isEmpty()) {
            QTest::qWait(300);
            QVERIFY(f.service->uploads.isEmpty());
            QCOMPARE(f.Rows("SELECT * FROM uploads"), 0);
            return;
        }
        QTRY_COMPARE(f.service->uploads.size(), 1);
        const QByteArray record = f.service->uploads.first();
        QCOMPARE(record, QByteArray("\x6e\x02") + kLid + kCid + kWatched + Pairs(units));
        QTRY_COMPARE(f.Rows("SELECT * FROM uploads"), 0);  // accepted, so deleted
    }

    void uploadKeptUntilAccepted_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::newRow("service down") << 503 << QByteArray();
        QTest::newRow("redirect") << 302 << QByteArray();
        QTest::newRow("a portal's page") << 200 << QByteArray("text/html; charset=utf-8");
    }

    void uploadKeptUntilAccepted()
    {
        // Anything but the service taking it keeps the record stored.
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QVERIFY(f.Open());
        f.service->uploadFault.status = status;
        f.service->uploadFault.contentType = contentType;
        f.service->uploadFault.body = contentType.isEmpty() ? QByteArray() : QByteArray("<html>Log in</html>");
        f.win->findChild<UploadQueue *>()->Add(-1, kLid, kCid, QByteArray(), false);
        // The update check and the course's refresh go to the same host:
        // wait for the upload itself and its answer.
        const auto posts = [this] {
            QList<TestRequest> found;
            for (const TestRequest &request : f.server->Requests(TP_SERVICE_HOST))
                if (request.body.startsWith(char(TestCourseService::kViewing)))
                    found << request;
            return found;
        };
        QTRY_VERIFY(posts().size() == 1 && f.server->inFlight == 0);
        QSqlQuery rows("SELECT body FROM uploads");
        QVERIFY(rows.next());
        const QByteArray stored = rows.value(0).toByteArray();
        QCOMPARE(stored.size(), 26);
        QCOMPARE(stored.left(2), QByteArray("\x6e\x02"));
        QCOMPARE(stored.mid(2), kLid + kCid);
        const TestRequest posted = posts().first();
        QCOMPARE(posted.header("content-type"), QByteArray("application/octet-stream"));
        QCOMPARE(posted.body, stored);

        // The next start sends it again and, once accepted, deletes it.
        f.Close();
        f.service->uploadFault = {};
        f.server->Clear();
        f.win = new Win();
        QTRY_COMPARE(f.service->uploads, QList<QByteArray>({stored}));
        QTRY_COMPARE(f.Rows("SELECT * FROM uploads"), 0);
    }

    void viewingStateKeptWhilePlaying()
    {
        // The program dies mid-lesson (nothing stops the lesson): what was
        // saved while it played is the resume position and one record.
        QVERIFY(f.Open());
        Current(kWatched);
        Session *session = f.win->Playback();
        for (int second = 0; second <= 25; ++second)
            session->Playing(session->CurrentRun(), second, false);
        QSqlQuery query;
        query.prepare("SELECT num FROM metas WHERE id = ? AND key = 0");
        query.addBindValue(kWatched);
        QVERIFY(query.exec() && query.next());
        QCOMPARE(query.value(0).toInt(), 19);  // saved at the 10th and 20th reported second
        QCOMPARE(f.Rows("SELECT * FROM uploads"), 1);
        QTest::qWait(200);
        QVERIFY(f.service->uploads.isEmpty());  // kept, not sent while playing

        f.Close();  // the window goes without a stop
        f.win = new Win();
        QTRY_COMPARE(f.service->uploads.size(), 1);
        QCOMPARE(f.service->uploads.first().mid(26), kWatched + Pairs({0, 4}));
        QTRY_COMPARE(f.Rows("SELECT * FROM uploads"), 0);
        QTest::qWait(200);
        QCOMPARE(f.service->uploads.size(), 1);  // once
    }

    void positionKeptWhenNoneWasReported()
    {
        // Stopped at 95 s before; this time the lesson is left while it
        // loads: Retry must still start at 95 s.
        QSqlQuery seed;
        seed.prepare("REPLACE INTO metas (id, key, num) VALUES (?, 0, 95)");
        seed.addBindValue(kWatched);
        QVERIFY(seed.exec());
        QVERIFY(f.Open());
        Current(kWatched);
        f.win->Playback()->Fail(11, 0, QString());
        f.win->Playback()->Stop(false, false);
        QSqlQuery query;
        query.prepare("SELECT num FROM metas WHERE id = ? AND key = 0");
        query.addBindValue(kWatched);
        QVERIFY(query.exec() && query.next());
        QCOMPARE(query.value(0).toInt(), 95);
        WaitIdle();
    }

    void quitStoresTheLessonAsCloseDoes()
    {
        // What a termination signal or the end of the desktop session runs:
        // even with a screen that would refuse the close button, the
        // lesson's state is stored and the decoder's thread ends.
        QVERIFY(f.Open());
        Current(kWatched);
        Session *session = f.win->Playback();
        for (int second = 0; second <= 7; ++second)
            session->Playing(session->CurrentRun(), second, false);
        f.win->Quit();
        QVERIFY(session->Engine()->isFinished());
        QCOMPARE(f.Rows("SELECT * FROM uploads"), 1);
        QSqlQuery query;
        query.prepare("SELECT num FROM metas WHERE id = ? AND key = 0");
        query.addBindValue(kWatched);
        QVERIFY(query.exec() && query.next());
        QCOMPARE(query.value(0).toInt(), 7);
    }

    void quittingDefersTheRecord()
    {
        QVERIFY(f.Open());
        Current(kWatched);
        for (int second = 0; second <= 20; ++second)
            f.win->Playback()->Playing(f.win->Playback()->CurrentRun(), second, false);
        // What closing the window does.
        f.win->Playback()->Stop(true, true);
        QCOMPARE(f.Rows("SELECT * FROM uploads"), 1);
        QTest::qWait(300);
        QVERIFY(f.service->uploads.isEmpty());

        f.Close();
        f.win = new Win();
        QTRY_COMPARE(f.service->uploads.size(), 1);
        QCOMPARE(f.service->uploads.first().mid(26), kWatched + Pairs({0, 4}));
        QTRY_COMPARE(f.Rows("SELECT * FROM uploads"), 0);
    }

    void updateCheck_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("sideShown");
        QTest::newRow("newer build available") << QByteArray("33-34") << "App UpNew." << true;
        QTest::newRow("this build no longer supported") << QByteArray("34-35") << "App UpReq." << false;
        QTest::newRow("line break after the answer") << QByteArray("33-34\n") << "App UpNew." << true;
        QTest::newRow("one number") << QByteArray("33") << "" << true;
        QTest::newRow("not numbers") << QByteArray("a-b") << "" << true;
        QTest::newRow("latest is this build") << QByteArray("30-33") << "" << true;
        QTest::newRow("three parts") << QByteArray("33-34-35") << "" << true;
        QTest::newRow("long body") << QByteArray(5000, '3') + "-34" << "" << true;
    }

    void updateCheck()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, notice);
        QFETCH(bool, sideShown);
        f.service->updateAnswer = answer;
        f.win = new Win();
        QVERIFY(QTest::qWaitForWindowExposed(f.win));
        QTRY_VERIFY(!f.server->Requests(TP_SERVICE_HOST, "/player/").isEmpty());
        const TestRequest check = f.server->Requests(TP_SERVICE_HOST, "/player/").first();
        QCOMPARE(check.method, QString("GET"));
        QCOMPARE(check.query.queryItemValue("v"), QString("33"));
        MError *error = f.win->Screen()->ErrorLayer();
        if (notice.isEmpty()) {
            QTRY_COMPARE(f.server->inFlight, 0);
            QTest::qWait(200);
            QVERIFY(!error->isVisible());
        } else {
            QTRY_VERIFY(error->isVisible());
            QCOMPARE(error->Text(), notice);
            QVERIFY(error->findChild<QPushButton *>("linkButton")->isVisible());
        }
        QCOMPARE(f.win->Side()->isVisible(), sideShown);
    }

    void rateAndGain()
    {
        QVERIFY(f.Open());
        WSlider *rate = Slider("rateSlider");
        rate->setValue(6);
        QCOMPARE(RateLabel(), QString("1.1x"));
        QCOMPARE(f.win->Playback()->Engine()->rate.load(), 1.1);
        QVERIFY(f.win->Playback()->Engine()->rateChanged);
        QTRY_COMPARE(OpenDialogs().size(), 1);
        // Further steps while it is open add no second warning.
        rate->setValue(7);
        QTest::qWait(50);
        QCOMPARE(OpenDialogs().size(), 1);
        WDialog *warning = OpenDialogs().first();
        QVERIFY(warning->findChild<QLabel *>() != nullptr);
        QPushButton *understand = nullptr;
        for (QPushButton *button : warning->findChildren<QPushButton *>())
            if (button->text() == "Understand")
                understand = button;
        QVERIFY(understand);
        understand->click();
        QTRY_COMPARE(OpenDialogs().size(), 0);
        QVERIFY(CONFS->pratea);
        Configs stored;
        stored.Load();
        QVERIFY(stored.pratea);
        rate->setValue(5);
        QCOMPARE(RateLabel(), QString("1.0x"));
        rate->setValue(6);
        QTest::qWait(100);
        QCOMPARE(OpenDialogs().size(), 0);

        WSlider *gain = Slider("volumeSlider");
        gain->setValue(100);
        QCOMPARE(f.win->Playback()->Engine()->volume.load(), 1.0);
        QVERIFY(f.win->Playback()->Engine()->volumeChanged);
        QCOMPARE(CONFS->pgain, 100);
    }

    void rateWarningClosedWithEscapeAsksAgain()
    {
        QVERIFY(f.Open());
        WSlider *rate = Slider("rateSlider");
        rate->setValue(6);
        QTRY_COMPARE(OpenDialogs().size(), 1);
        QTest::keyClick(OpenDialogs().first(), Qt::Key_Escape);
        QTRY_COMPARE(OpenDialogs().size(), 0);
        QVERIFY(!CONFS->pratea);
        // Not acknowledged: the next raised rate warns again.
        rate->setValue(5);
        rate->setValue(6);
        QTRY_COMPARE(OpenDialogs().size(), 1);
    }

    void errorOverlayButtons()
    {
        // Servers that never answer: a run waits for its first bytes.
        f.host->SetDefault(TestDownloadHost::Stall());
        QVERIFY(f.Open());
        const CourseItem watched = f.Item(kWatched);
        Session *session = f.win->Playback();
        MError *error = f.win->Screen()->ErrorLayer();
        auto *retry = error->findChild<QPushButton *>("retryButton");
        auto *redownload = error->findChild<QPushButton *>("redownloadButton");
        auto *exam = error->findChild<QPushButton *>("examButton");

        f.Start(watched.id);
        QTRY_COMPARE(f.Fetches().size(), 1);
        // The decoder's failure of the current run reaches the overlay.
        emit session->Engine()->Error(session->CurrentRun(), 13, 28, QString());
        QVERIFY(retry->isVisible());
        WaitIdle();
        QCOMPARE(session->Media().id, watched.id);  // kept for the buttons
        retry->click();
        QTRY_COMPARE(f.Fetches().size(), 2);
        QCOMPARE(session->Content().id, watched.id);
        QVERIFY(!error->isVisible());

        emit session->Engine()->Error(session->CurrentRun(), 602, -2, QString());
        QVERIFY(redownload->isVisible());
        WaitIdle();
        // Bytes of a broken file: Redownload must not continue after them.
        QFile broken(f.LocalFile(kWatched));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write(QByteArray(1000, 'x'));
        broken.close();
        redownload->click();
        QTRY_COMPARE(f.Fetches().size(), 3);
        QCOMPARE(f.Fetches().last().query.queryItemValue("bytes"), QString("0"));
        QCOMPARE(session->Content().id, watched.id);

        // An item behind an exam that was not passed points to the exam.
        f.Start(kGated);
        QTRY_VERIFY(error->isVisible());
        QCOMPARE(error->Text(), QString("App Exam."));
        QVERIFY(exam->isVisible());
        QVERIFY(!retry->isVisible());
        QVERIFY(session->Content().IsNull());
        WaitIdle();
        exam->click();
        QCOMPARE(session->Content().id, kExam);
    }

    void fetchFailuresOnTheOverlay_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("302 from the only host") << 302 << "DL Unknown.";
        QTest::newRow("503") << 503 << "Unknown Error 503-0.";
    }

    void fetchFailuresOnTheOverlay()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        f.host->SetDefault(TestDownloadHost::Status(status));
        QVERIFY(f.Open());
        f.Start(kWatched);
        MError *error = f.win->Screen()->ErrorLayer();
        QTRY_VERIFY_WITH_TIMEOUT(error->isVisible(), 10000);
        QCOMPARE(error->Text(), message);
        QVERIFY(!error->findChild<QWidget *>("Foot")->isVisible());  // nothing to press
        QVERIFY(f.win->Side()->isVisible());
        QCOMPARE(f.Fetches().size(), 1);
        WaitIdle();
    }

    void startedOfAStoppedRunIsIgnored()
    {
        // The user went on to a page while the lesson's run was starting:
        // its Started arrives after the switch and must not cover the page.
        QVERIFY(f.Open());
        const CourseItem watched = f.Item(kWatched);
        f.Start(watched.id);
        const int left = f.win->Playback()->CurrentRun();
        f.Start(kExam);
        emit f.win->Playback()->Engine()->Started(left, 640, 360);
        QVERIFY(!f.win->Screen()->Started());
        QVERIFY(f.win->Playback()->Media().IsNull());
        QVERIFY(f.win->Screen()->Foot()->isHidden());
    }

    void signalsOfAStoppedRunAreDropped()
    {
        // A lesson still waiting for its bytes is left for a text page, then
        // another lesson starts: whatever the first run still had on its
        // way arrives late and must change neither.
        QVERIFY(f.Open());
        Current(kWatched);
        const int left = f.win->Playback()->CurrentRun();
        QVERIFY(left > 0);
        Decoder *decoder = f.win->Playback()->Engine();
        f.Start(kPage);
        QCOMPARE(f.win->Playback()->CurrentRun(), 0);
        emit decoder->Loading(left, 0.5, QString());
        emit decoder->Error(left, 11, 0, QString());
        QVERIFY(f.win->Screen()->LoadingLayer()->isHidden());
        QVERIFY(f.win->Screen()->ErrorLayer()->isHidden());
        QCOMPARE(f.win->Playback()->Content().id, kPage);

        const CourseItem other = f.Item(kOther);
        f.Start(other.id);
        QVERIFY(f.win->Playback()->CurrentRun() > left);
        emit decoder->Playing(left, 42, true);
        emit decoder->Error(left, 11, 0, QString());
        QCOMPARE(f.win->Playback()->Media().id, other.id);
        QVERIFY(f.win->Screen()->ErrorLayer()->isHidden());
        f.win->Playback()->Stop(false, false);
        QSqlQuery query;
        query.prepare("SELECT num FROM metas WHERE id = ? AND key = 0");
        query.addBindValue(kOther);
        QVERIFY(query.exec());
        QVERIFY(!query.next());  // it never reported a position of its own
        QTest::qWait(200);
        QVERIFY(f.service->uploads.isEmpty());
        WaitIdle();
    }

    void linkedLessonFileIsLeftAlone()
    {
        // A package that ships the lesson file as a link to a file of the
        // user's: playing must not append to it, and deleting the lesson's
        // files must leave both the link and the file.
        QTemporaryDir users;
        const QString precious = users.filePath("thesis.txt");
        QFile file(precious);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("four years of work");
        file.close();
        QVERIFY(QFile::link(precious, f.LocalFile(kWatched)));
        QVERIFY(f.Open());
        const CourseItem watched = f.Item(kWatched);
        f.Start(watched.id);
        QTRY_VERIFY(f.win->Screen()->ErrorLayer()->isVisible());
        QVERIFY(f.Fetches().isEmpty());
        f.win->Remove(watched);
        WaitIdle();
        QVERIFY(QFileInfo(f.LocalFile(kWatched)).isSymLink());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("four years of work"));
    }

    void removeStopsAndDeletesBothFiles()
    {
        f.host->SetDefault(TestDownloadHost::Stall());
        QVERIFY(f.Open());
        const CourseItem watched = f.Item(kWatched);
        const QString low = f.storage->filePath(kWatched.toHex() + "L.orvi");
        QFile lowFile(low);
        QVERIFY(lowFile.open(QIODevice::WriteOnly));
        lowFile.close();
        f.Start(watched.id);
        QTRY_COMPARE(f.Fetches().size(), 1);
        QVERIFY(QFile::exists(f.LocalFile(kWatched)));
        f.win->Remove(watched);
        QVERIFY(f.win->Playback()->Media().IsNull());
        QVERIFY(f.win->Playback()->Engine()->Stopping());
        WaitIdle();
        QVERIFY(!QFile::exists(f.LocalFile(kWatched)));
        QVERIFY(!QFile::exists(low));
    }
};

QTEST_MAIN(TestSession)
#include "tst_session.moc"
