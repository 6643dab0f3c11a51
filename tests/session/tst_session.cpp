// The playback session of the main window without sound: watched spans and
// their upload record, the upload queue and the update check against the
// test course service, rate and volume, the error overlay's buttons, fetch
// failures reaching the overlay, and removing a lesson's files.
#include "SessionFixture.h"

#include "app/MError.h"
#include "app/WDialog.h"
#include "playback/Decoder.h"
#include "playback/Downloader.h"
#include "player/WFoot.h"
#include "player/WGain.h"
#include "player/WMain.h"
#include "player/WRate.h"
#include "player/WSlider.h"

#include <QLabel>
#include <QPushButton>
#include <QtEndian>

using namespace Session;

namespace {

const QByteArray kWatched = QByteArray::fromHex("aaaaaaaaaaaaaaaaaaaaaaaa");
const QByteArray kGated = QByteArray::fromHex("bbbbbbbbbbbbbbbbbbbbbbbb");
const QByteArray kExam = QByteArray::fromHex("eeeeeeeeeeeeeeeeeeeeeeee");

QJsonArray Descriptor()
{
    return QJsonArray{
        Lesson(kWatched, "vid", "Watched", 1000000, 400),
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

    // Pretends the lesson is the one playing, without decoding anything.
    WMedia *Current(const QByteArray &id)
    {
        WMedia *media = f.Item<WMedia>(id);
        f.win->currentContent = media;
        f.win->currentMedia = media;
        return media;
    }

    void WaitIdle()
    {
        QTRY_COMPARE_WITH_TIMEOUT(f.win->decoder->pendingStarts.load(), 0, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!f.win->decoder->downloader->running, 5000);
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
            f.win->Playing(qAbs(second), second < 0);
        f.win->Stop(false, false);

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
        QVERIFY(f.win->views.isEmpty());
    }

    void uploadKeptUntilAccepted()
    {
        // The service is down: the record stays stored.
        QVERIFY(f.Open());
        f.service->uploadFault.status = 503;
        f.win->Upload(-1, QByteArray(), false);
        QTRY_VERIFY(!f.server->Requests(TP_SERVICE_HOST).isEmpty() && f.server->inFlight == 0);
        QTest::qWait(100);
        QSqlQuery rows("SELECT body FROM uploads");
        QVERIFY(rows.next());
        const QByteArray stored = rows.value(0).toByteArray();
        QCOMPARE(stored.size(), 26);
        QCOMPARE(stored.left(2), QByteArray("\x6e\x02"));
        QCOMPARE(stored.mid(2), kLid + kCid);
        const TestRequest posted = f.server->Requests(TP_SERVICE_HOST, "/").last();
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

    void quittingDefersTheRecord()
    {
        QVERIFY(f.Open());
        Current(kWatched);
        for (int second = 0; second <= 20; ++second)
            f.win->Playing(second, false);
        // What closing the window does.
        f.win->Stop(true, true);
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
        MError *error = f.win->main->errorView;
        if (notice.isEmpty()) {
            QTRY_COMPARE(f.server->inFlight, 0);
            QTest::qWait(200);
            QVERIFY(!error->isVisible());
        } else {
            QTRY_VERIFY(error->isVisible());
            QCOMPARE(error->message->text(), notice);
            QVERIFY(error->linkButton->isVisible());
        }
        QCOMPARE(f.win->side->isVisible(), sideShown);
    }

    void rateAndGain()
    {
        QVERIFY(f.Open());
        WSlider *rate = f.win->main->foot->rate->slider;
        rate->setValue(6);
        QCOMPARE(f.win->main->foot->rate->label->text(), QString("1.1x"));
        QCOMPARE(f.win->decoder->rate.load(), 1.1);
        QVERIFY(f.win->decoder->rateChanged);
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
        QCOMPARE(f.win->main->foot->rate->label->text(), QString("1.0x"));
        rate->setValue(6);
        QTest::qWait(100);
        QCOMPARE(OpenDialogs().size(), 0);

        WSlider *gain = f.win->main->foot->gain->slider;
        gain->setValue(100);
        QCOMPARE(f.win->decoder->volume.load(), 1.0);
        QVERIFY(f.win->decoder->volumeChanged);
        QCOMPARE(CONFS->pgain, 100);
    }

    void errorOverlayButtons()
    {
        // Servers that never answer: a run waits for its first bytes.
        f.host->SetDefault(TestDownloadHost::Stall());
        QVERIFY(f.Open());
        WMedia *watched = f.Item<WMedia>(kWatched);
        MError *error = f.win->main->errorView;

        f.win->Start(watched);
        QTRY_COMPARE(f.Fetches().size(), 1);
        f.win->Error(13, 28, QString());
        QVERIFY(error->retry->isVisible());
        WaitIdle();
        QCOMPARE(f.win->currentMedia, watched);  // kept for the buttons
        error->retry->click();
        QTRY_COMPARE(f.Fetches().size(), 2);
        QCOMPARE(f.win->currentContent, watched);
        QVERIFY(!error->isVisible());

        f.win->Error(602, -2, QString());
        QVERIFY(error->redownload->isVisible());
        WaitIdle();
        // Bytes of a broken file: Redownload must not continue after them.
        QFile broken(f.LocalFile(kWatched));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write(QByteArray(1000, 'x'));
        broken.close();
        error->redownload->click();
        QTRY_COMPARE(f.Fetches().size(), 3);
        QCOMPARE(f.Fetches().last().query.queryItemValue("bytes"), QString("0"));
        QCOMPARE(f.win->currentContent, watched);

        // An item behind an exam that was not passed points to the exam.
        f.win->Start(f.Item(kGated));
        QTRY_VERIFY(error->isVisible());
        QCOMPARE(error->message->text(), QString("App Exam."));
        QVERIFY(error->exam->isVisible());
        QVERIFY(!error->retry->isVisible());
        QCOMPARE(f.win->currentContent, nullptr);
        WaitIdle();
        error->exam->click();
        QCOMPARE(f.win->currentContent, f.Item(kExam));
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
        f.win->Start(f.Item(kWatched));
        MError *error = f.win->main->errorView;
        QTRY_VERIFY_WITH_TIMEOUT(error->isVisible(), 10000);
        QCOMPARE(error->message->text(), message);
        QVERIFY(!error->foot->isVisible());  // nothing to press
        QVERIFY(f.win->side->isVisible());
        QCOMPARE(f.Fetches().size(), 1);
        WaitIdle();
    }

    void startedOfAStoppedRunIsIgnored()
    {
        // The user went on to a page while the lesson's run was starting:
        // its Started arrives after the switch and must not cover the page.
        QVERIFY(f.Open());
        WMedia *watched = f.Item<WMedia>(kWatched);
        f.win->Start(f.Item(kExam));
        f.win->Started(watched, 640, 360);
        QVERIFY(!f.win->main->started);
        QCOMPARE(f.win->currentMedia, nullptr);
        QVERIFY(f.win->main->foot->isHidden());
    }

    void removeStopsAndDeletesBothFiles()
    {
        f.host->SetDefault(TestDownloadHost::Stall());
        QVERIFY(f.Open());
        WMedia *watched = f.Item<WMedia>(kWatched);
        const QString low = f.storage->filePath(kWatched.toHex() + "L.orvi");
        QFile lowFile(low);
        QVERIFY(lowFile.open(QIODevice::WriteOnly));
        lowFile.close();
        f.win->Start(watched);
        QTRY_COMPARE(f.Fetches().size(), 1);
        QVERIFY(QFile::exists(f.LocalFile(kWatched)));
        f.win->Remove(watched);
        QCOMPARE(f.win->currentMedia, nullptr);
        QVERIFY(f.win->decoder->Stopping());
        WaitIdle();
        QVERIFY(!QFile::exists(f.LocalFile(kWatched)));
        QVERIFY(!QFile::exists(low));
    }
};

QTEST_MAIN(TestSession)
#include "tst_session.moc"
