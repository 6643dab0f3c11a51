// The main window: layout rule, title-bar states, keys and mouse, window
// activation with ppause, and keeping the display awake while a video plays.
#include "support/TestData.h"
#include "support/TestDb.h"

#include "app/Configs.h"
#include "app/WHead.h"
#include "app/Win.h"
#include "library/BButton.h"
#include "library/WSide.h"
#include "playback/Decoder.h"
#include "playback/Player.h"
#include "player/WFoot.h"
#include "player/WGain.h"
#include "player/WMain.h"
#include "player/WRate.h"
#include "player/WSlider.h"

#include <QDBusConnection>
#include <QGridLayout>
#include <QLabel>
#include <QNetworkProxy>
#include <QTcpServer>
#include <QtTest>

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
        return 7;
    }
    void UnInhibit(quint32 cookie) { calls << QString("UnInhibit %1").arg(cookie); }
};

class TestWin : public QObject
{
    Q_OBJECT
    TestData *data = nullptr;
    Win *win = nullptr;

    // Pretends a lesson is open and running: a real run of the decoder that
    // waits for bytes which never come (its fetcher asks a closed port on
    // this machine), with the flags its loop would set.
    void fakeRun(int lastSecond, int downloaded)
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", port));
        const QByteArray id = QByteArray::fromHex("0000000000000000000000f0");
        QFile empty(QDir(data->home()).filePath(id.toHex() + ".orvi"));
        QVERIFY(empty.open(QIODevice::WriteOnly | QIODevice::Truncate));
        empty.close();
        Decoder::Lesson lesson;
        lesson.id = id;
        lesson.sizes[0] = 1 << 20;
        lesson.hosts[0] = 1;
        lesson.folder = data->home();
        bool waiting = false;
        QObject scope;
        connect(win->decoder, &Decoder::Loading, &scope, [&waiting] { waiting = true; });
        win->decoder->Queue(lesson, 0, PlaySettings());
        QTRY_VERIFY(waiting);
        QVERIFY(!win->decoder->Stopping());
        win->decoder->opened = true;
        win->decoder->lastSecond = lastSecond;
        win->decoder->downloadedSeconds = downloaded;
        win->decoder->player->running = true;
    }

private slots:
    void init()
    {
        data = new TestData;
        QVERIFY(TestDb::Start());
        CONFS->ltr = true;
        win = new Win();
        QVERIFY(QTest::qWaitForWindowExposed(win));
    }

    void cleanup()
    {
        win->decoder->opened = false;
        win->decoder->player->running = false;
        delete win;
        win = nullptr;
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        TestDb::Stop();
        delete data;
    }

    void layoutRule()
    {
        QGridLayout *grid = win->grid;
        auto where = [grid](QWidget *w) {
            int row, column, rs, cs;
            grid->getItemPosition(grid->indexOf(w), &row, &column, &rs, &cs);
            return QPoint(column, row);
        };
        win->resize(650, 600);
        QTRY_COMPARE(win->narrow, 1);
        QCOMPARE(where(win->side), QPoint(0, 1));
        QCOMPARE(win->side->maximumWidth(), QWIDGETSIZE_MAX);
        QCOMPARE(win->main->narrow, 1);

        win->resize(651, 600);
        QTRY_COMPARE(win->narrow, 0);
        QCOMPARE(where(win->side), QPoint(1, 0));
        QCOMPARE(win->side->width(), 350);

        // A resize that stays on one side does not re-insert the panel.
        const int index = grid->indexOf(win->side);
        win->resize(900, 600);
        QTest::qWait(20);
        QCOMPARE(grid->indexOf(win->side), index);
        QCOMPARE(win->narrow, 0);
    }

    void titleBarButtonsFollowTheWindowState()
    {
        WHead *head = win->head;
        QVERIFY(!head->norm->isVisibleTo(head));
        QVERIFY(head->max->isVisibleTo(head));
        QVERIFY(head->full->isVisibleTo(head));

        win->showFullScreen();
        QTRY_VERIFY(head->norm->isVisibleTo(head));
        QVERIFY(!head->full->isVisibleTo(head));
        QVERIFY(head->max->isVisibleTo(head));

        win->showNormal();
        QTRY_VERIFY(!head->norm->isVisibleTo(head));
        QVERIFY(head->full->isVisibleTo(head));

        QTest::mouseClick(head->pin, Qt::LeftButton);
        QVERIFY(win->pinned);
        QVERIFY(win->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(win->isVisible());
        QTest::mouseClick(head->pin, Qt::LeftButton);
        QVERIFY(!win->pinned);
        QVERIFY(win->isVisible());
    }

    void homeSiteDropsFirstLabelAndLanguage()
    {
        QCOMPARE(WHead::HomeSite("help.example.org/en"), QString("https://example.org"));
    }

    void keyJumps_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("downloaded");
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("jumps");
        QTest::addColumn<int>("mode");
        QTest::newRow("right beyond the downloaded part") << int(Qt::Key_Right) << 100 << 105 << 110 << false << 0;
        QTest::newRow("right within it") << int(Qt::Key_Right) << 100 << 300 << 110 << true << 16;
        QTest::newRow("left") << int(Qt::Key_Left) << 100 << 105 << 90 << true << 1;
    }

    void keyJumps()
    {
        QFETCH(int, key);
        QFETCH(int, last);
        QFETCH(int, downloaded);
        QFETCH(int, target);
        QFETCH(bool, jumps);
        QFETCH(int, mode);
        fakeRun(last, downloaded);
        QTest::keyClick(win, Qt::Key(key));
        QCOMPARE(win->decoder->seekTarget.load(), target);
        QCOMPARE(win->decoder->seekRequest.load(), jumps);
        if (jumps)
            QCOMPARE(win->decoder->seekMode.load(), mode);
        win->decoder->seekRequest = false;
    }

    void spaceWithoutLessonOnlyShowsControls()
    {
        win->main->idleTicks = 2;
        QTest::keyClick(win, Qt::Key_Space);
        QVERIFY(!win->playingState);
        QVERIFY(!win->decoder->player->playing);
        QCOMPARE(win->main->idleTicks, 0);
    }

    void spacePausesAndResumes()
    {
        fakeRun(10, 100);
        win->decoder->player->playing = true;
        QTest::keyClick(win, Qt::Key_Space);
        QVERIFY(!win->decoder->player->playing);
        QVERIFY(!win->playingState);
        QTest::keyClick(win, Qt::Key_Space);
        QVERIFY(win->decoder->player->playing);
        QVERIFY(win->playingState);
    }

    void volumeAndRateByKeysAndWheel()
    {
        WSlider *volume = win->main->foot->gain->slider;
        WSlider *rate = win->main->foot->rate->slider;
        QCOMPARE(volume->value(), 50);
        QCOMPARE(rate->value(), 5);
        QTest::keyClick(win, Qt::Key_Up);
        QCOMPARE(volume->value(), 51);
        QCOMPARE(CONFS->pgain, 51);
        QTest::keyClick(win, Qt::Key_Down);
        QTest::keyClick(win, Qt::Key_Down);
        QCOMPARE(volume->value(), 49);
        QCOMPARE(win->decoder->volume.load(), 0.49);

        QWheelEvent up(QPointF(50, 50), QPointF(win->main->mapToGlobal(QPoint(50, 50))), QPoint(), QPoint(0, 120),
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(win->main, &up);
        QCOMPARE(volume->value(), 50);

        CONFS->pratea = true;  // no warning dialog in this test
        QTest::keyClick(win, Qt::Key_BracketRight);
        QCOMPARE(rate->value(), 6);
        QCOMPARE(CONFS->prate, 6);
        QCOMPARE(win->decoder->rate.load(), 1.1);
        QCOMPARE(win->main->foot->rate->label->text(), QString("1.1x"));
        QTest::keyClick(win, Qt::Key_BracketLeft);
        QCOMPARE(rate->value(), 5);
    }

    void fullScreenKeysAndMiddleClick()
    {
        QTest::keyClick(win, Qt::Key_Return);
        QTRY_VERIFY(win->isFullScreen());
        QTest::keyClick(win, Qt::Key_Escape);
        QTRY_VERIFY(!win->isFullScreen());
        QTest::mouseClick(win->main, Qt::MiddleButton, Qt::NoModifier, QPoint(100, 100));
        QTRY_VERIFY(win->isFullScreen());
        QTest::mouseClick(win->main, Qt::MiddleButton, Qt::NoModifier, QPoint(100, 100));
        QTRY_VERIFY(!win->isFullScreen());
    }

    void dragMovesTheWindowExceptInFullScreen()
    {
        const QPoint start = win->pos();
        QTest::mousePress(win->main, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        QMouseEvent move(QEvent::MouseMove, QPointF(140, 120), QPointF(win->main->mapToGlobal(QPoint(140, 120))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(win->main, &move);
        QTest::mouseRelease(win->main, Qt::LeftButton, Qt::NoModifier, QPoint(140, 120));
        QCOMPARE(win->pos(), start + QPoint(40, 20));

        win->showFullScreen();
        QTRY_VERIFY(win->isFullScreen());
        const QPoint full = win->pos();
        QTest::mousePress(win->main, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        QApplication::sendEvent(win->main, &move);
        QVERIFY(!win->dragging);
        QCOMPARE(win->pos(), full);
        win->showNormal();
    }

    void ppausePausesOnDeactivationAndResumes()
    {
        CONFS->ppause = true;
        fakeRun(10, 100);
        win->decoder->player->playing = true;
        QEvent deactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(win, &deactivate);
        QVERIFY(!win->decoder->player->playing);
        QVERIFY(!win->playingState);
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(win, &activate);
        QVERIFY(win->decoder->player->playing);
        QVERIFY(win->playingState);

        CONFS->ppause = false;
        QApplication::sendEvent(win, &deactivate);
        QVERIFY(win->decoder->player->playing);
    }

    void autoHideOnTheThirdIdleTick()
    {
        fakeRun(10, 100);
        win->playingState = true;
        win->main->Controls(true);
        WFoot *foot = win->main->foot;
        foot->show();
        for (int tick = 1; tick <= 3; ++tick) {
            QTimerEvent timer(0);
            QApplication::sendEvent(win, &timer);
            QCOMPARE(foot->isVisibleTo(win->main), tick < 3);
        }
    }

    void sideToggle()
    {
        QVERIFY(!win->side->isHidden());
        win->SideTog();
        QVERIFY(win->side->isHidden());
        QVERIFY(!win->main->sideVisible);
        win->SideTog();
        QVERIFY(!win->side->isHidden());
    }

    void errorStopsAndShowsTheOverlayWithTheSidePanel()
    {
        win->SideTog();
        win->Error(11, 0, QString());
        QVERIFY(!win->side->isHidden());
        QVERIFY(win->decoder->Stopping());
        QVERIFY(!win->playingState);
    }

    void displayStaysAwakeWhileAVideoPlays()
    {
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus (the test script provides one)");
        FakeScreenSaver fake;
        QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY(bus.registerObject("/org/freedesktop/ScreenSaver", &fake, QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService("org.freedesktop.ScreenSaver"));

        fakeRun(0, 100);
        win->Started(nullptr, 640, 360);  // a video
        win->Playing(-1, false);
        QVERIFY(win->playingState);
        QTRY_COMPARE(fake.calls, QStringList({"Inhibit Palying Video"}));
        win->Pause();
        QTRY_COMPARE(fake.calls.size(), 2);
        QCOMPARE(fake.calls.last(), QString("UnInhibit 7"));
        win->Pause();
        QTRY_COMPARE(fake.calls.size(), 3);
        win->Stop(false, false);
        QTRY_COMPARE(fake.calls.size(), 4);
        QCOMPARE(fake.calls.last(), QString("UnInhibit 7"));
        win->Stop(false, false);  // nothing held: nothing released
        QTest::qWait(50);
        QCOMPARE(fake.calls.size(), 4);

        // An audio lesson never inhibits.
        fakeRun(0, 100);
        win->Started(nullptr, 0, 0);
        win->Playing(-1, false);
        QVERIFY(win->playingState);
        QTest::qWait(50);
        QCOMPARE(fake.calls.size(), 4);

        bus.unregisterService("org.freedesktop.ScreenSaver");
        bus.unregisterObject("/org/freedesktop/ScreenSaver");
    }
};

QTEST_MAIN(TestWin)
#include "tst_win.moc"
