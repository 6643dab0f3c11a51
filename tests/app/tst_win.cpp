// The main window: layout rule, title-bar states, keys and mouse, window
// activation with ppause, and the error path.
#include "support/TestData.h"
#include "support/TestDb.h"
#include "support/Wheel.h"

#include "base/Configs.h"
#include "player/MError.h"
#include "app/WHead.h"
#include "app/Win.h"
#include "exams/MExam.h"
#include "library/MText.h"
#include "player/Session.h"
#include "widgets/BButton.h"
#include "library/MText.h"
#include "library/WSide.h"
#include "playback/Decoder.h"
#include "playback/Player.h"
#include "player/WFoot.h"
#include "player/WGain.h"
#include "player/WMain.h"
#include "player/WRate.h"
#include "widgets/WSlider.h"

#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QNetworkProxy>
#include <QScrollBar>
#include <QTcpServer>
#include <QtTest>

namespace {

// An icon as drawn, to compare with an icon file.
QImage drawn(const QIcon &icon)
{
    // The fixed size makes two icons comparable pixel by pixel, whatever file or object they came
    // from.
    return icon.pixmap(22, 22).toImage();
}

} // namespace

// Each test gets its own data folder, database and window from init, and cleanup takes them down
// in reverse. Tests drive the window by simulated input or direct calls and then read the state of
// the session, the decoder and CONFS.
class TestWin : public QObject
{
    Q_OBJECT
    TestData *data = nullptr;
    // Made by init and deleted by cleanup, so no test may keep a pointer into it for the next one.
    Win *win = nullptr;

    // The player screen's floating side-panel button.
    BButton *floatingSide() const { return win->Screen()->findChild<BButton *>("sideToggle"); }
    // Found by object name below the player screen; an unknown name gives null, which the callers
    // use without a check.
    WSlider *slider(const char *name) const { return win->Screen()->findChild<WSlider *>(name); }

    // Pretends a lesson is open and running: a real run of the decoder that
    // waits for bytes which never come (its fetcher asks a closed port on
    // this machine), with the flags its loop would set.
    void fakeRun(int lastSecond, int downloaded)
    {
        // The checks in this helper return from the helper alone. When one fails the test is
        // marked as failed, yet its body goes on.
        Decoder *decoder = win->Playback()->Engine();
        QTcpServer closed;
        // Listening without a port number lets the system choose a free one. Once the server is
        // closed nobody answers there, so a connection is refused at once instead of timing out.
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        // The proxy applies to the whole process, so the request goes to the closed port whatever
        // host the lesson names. Cleanup has to take it away again.
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", port));
        const QByteArray id = QByteArray::fromHex("0000000000000000000000f0");
        QFile empty(QDir(data->home()).filePath(id.toHex() + ".orvi"));
        // The file exists but holds nothing, while the lesson claims 1 << 20 = 1048576 bytes. The
        // decoder therefore lacks data from the first read and reports that it is loading.
        QVERIFY(empty.open(QIODevice::WriteOnly | QIODevice::Truncate));
        empty.close();
        Decoder::Lesson lesson;
        lesson.file = empty.fileName();
        lesson.size = 1 << 20;
        lesson.hosts = 1;
        lesson.server = "https://dl%1";
        bool waiting = false;
        // As the context object, scope makes the lambda run in this thread even if the signal
        // comes from another one. It is declared after waiting and so is destroyed first, which
        // cuts the connection before the flag is gone.
        QObject scope;
        connect(decoder, &Decoder::Loading, &scope, [&waiting] { waiting = true; });
        // Queued after the connection is made, or an early Loading signal could be missed.
        decoder->Queue(lesson, 0, PlaySettings());
        QTRY_VERIFY(waiting);
        QVERIFY(!decoder->Stopping());
        // Set once the run is known to be waiting for bytes, so that starting up cannot overwrite
        // these values.
        decoder->opened = true;
        decoder->lastSecond = lastSecond;
        decoder->downloadedSeconds = downloaded;
        decoder->player->running = true;
    }

private slots:
    // Runs before each test function and each data row, so no row sees volume, rate or window
    // state left by another.
    void init()
    {
        data = new TestData;
        QVERIFY(TestDb::Start());
        // Set before the window is built, so that the layout does not depend on a catalogue, which
        // no test here installs.
        CONFS->ltr = true;
        win = new Win();
        // Nothing here calls show(), so the constructor has to. Geometry and mouse positions mean
        // something once the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(win));
    }

    void cleanup()
    {
        // The pretended flags are taken back before Stop, so the decoder ends as a run that never
        // opened a lesson.
        win->Playback()->Engine()->opened = false;
        win->Playback()->Engine()->player->running = false;
        win->Playback()->Engine()->Stop();
        // Waits until no start is pending. Deleting the window earlier could pull the decoder away
        // from under a run that is still ending.
        QTRY_COMPARE(win->Playback()->Engine()->pendingStarts.load(), 0);
        // The window goes before the database and the data folder that it was built on.
        delete win;
        win = nullptr;
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        TestDb::Stop();
        delete data;
    }

    void layoutRule()
    {
        auto *grid = qobject_cast<QGridLayout *>(win->layout());
        QVERIFY(grid);
        // Turns the grid's row and column into a point with the column as x. QPoint(0, 1) is thus
        // the second row, below the screen, and QPoint(1, 0) the second column, beside it. The
        // widget has to be in the grid.
        auto where = [grid](QWidget *w) {
            int row, column, rs, cs;
            grid->getItemPosition(grid->indexOf(w), &row, &column, &rs, &cs);
            return QPoint(column, row);
        };
        const QImage narrowIcon = drawn(QIcon(":/img/side_on_v.svg")), wideIcon = drawn(QIcon(":/img/side_on.svg"));
        // 650 is the last width with the panel below and 651 the first with it beside; the two
        // resizes test both sides of that border.
        win->resize(650, 600);
        QTRY_COMPARE(where(win->Side()), QPoint(0, 1));
        // Below the screen the panel may take the full width, so the limit used beside it has to
        // be lifted again.
        QCOMPARE(win->Side()->maximumWidth(), QWIDGETSIZE_MAX);
        QCOMPARE(drawn(floatingSide()->icon()), narrowIcon);  // the screen knows the layout

        win->resize(651, 600);
        QTRY_COMPARE(where(win->Side()), QPoint(1, 0));
        QCOMPARE(win->Side()->width(), 350);
        QCOMPARE(drawn(floatingSide()->icon()), wideIcon);

        // A resize that stays on one side does not re-insert the panel.
        const int index = grid->indexOf(win->Side());
        win->resize(900, 600);
        // No change is expected, so there is nothing to poll for: QTRY_COMPARE would pass at once.
        // The short wait gives a late relayout the chance to show itself.
        QTest::qWait(20);
        QCOMPARE(grid->indexOf(win->Side()), index);
        QCOMPARE(drawn(floatingSide()->icon()), wideIcon);
    }

    void titleBarButtonsFollowTheWindowState()
    {
        auto *head = win->findChild<WHead *>();
        QVERIFY(head);
        const auto button = [head](const char *name) { return head->findChild<BButton *>(name); };
        // isVisibleTo asks whether the button would show if the title bar did, so the answer does
        // not depend on the bar itself being hidden.
        QVERIFY(!button("norm")->isVisibleTo(head));
        QVERIFY(button("max")->isVisibleTo(head));
        QVERIFY(button("full")->isVisibleTo(head));

        win->showFullScreen();
        // The window system reports a new window state later, so the first check after each switch
        // polls; the others can then be immediate.
        QTRY_VERIFY(button("norm")->isVisibleTo(head));
        QVERIFY(!button("full")->isVisibleTo(head));
        QVERIFY(button("max")->isVisibleTo(head));

        win->showNormal();
        QTRY_VERIFY(!button("norm")->isVisibleTo(head));
        QVERIFY(button("full")->isVisibleTo(head));

        const QImage pin = drawn(QIcon(":/img/pin.svg")), pinOn = drawn(QIcon(":/img/pin_on.svg"));
        QTest::mouseClick(button("pin"), Qt::LeftButton);
        QVERIFY(head->Pinned());
        QVERIFY(win->windowFlags() & Qt::WindowStaysOnTopHint);
        // Changing window flags hides a window in Qt. This checks that it was shown again, both
        // when pinning and when unpinning.
        QVERIFY(win->isVisible());
        QCOMPARE(drawn(button("pin")->icon()), pinOn);
        QTest::mouseClick(button("pin"), Qt::LeftButton);
        QVERIFY(!head->Pinned());
        QVERIFY(win->isVisible());
        QCOMPARE(drawn(button("pin")->icon()), pin);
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
        // A right jump needs its target downloaded: 100 + 10 = 110 lies beyond 105, so nothing is
        // requested. With 300 seconds downloaded the same target is accepted. A left jump goes to
        // 100 - 10 = 90, which lies before the current second.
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
        // The target is compared in the refused case as well: it is set to 110 although no request
        // follows.
        QCOMPARE(win->Playback()->Engine()->seekTarget.load(), target);
        QCOMPARE(win->Playback()->Engine()->seekRequest.load(), jumps);
        // Without a jump the mode means nothing, so the 0 in the first row is never compared.
        if (jumps)
            QCOMPARE(win->Playback()->Engine()->seekMode.load(), mode);
        // Withdrawn before cleanup, so that the waiting run is stopped without an open seek
        // request.
        win->Playback()->Engine()->seekRequest = false;
    }

    void spaceWithoutLessonOnlyShowsControls()
    {
        auto *head = win->findChild<WHead *>();
        // Controls(false) acts as one idle tick. The third in a row hides the bar, so these two
        // bring the count right up to the limit.
        win->Screen()->Controls(false);
        win->Screen()->Controls(false);  // one more idle tick would hide the title bar
        QTest::keyClick(win, Qt::Key_Space);
        // Both states are checked, the session's and the player's, since they are separate flags
        // that have to agree.
        QVERIFY(!win->Playback()->PlayingState());
        QVERIFY(!win->Playback()->Engine()->player->playing);
        // The count of idle ticks starts again.
        win->Screen()->Controls(false);
        // Had the key not reset the count, the first of these two ticks would already have hidden
        // the title bar.
        win->Screen()->Controls(false);
        QVERIFY(!head->isHidden());
        win->Screen()->Controls(false);
        QVERIFY(head->isHidden());
    }

    void spacePausesAndResumes()
    {
        fakeRun(10, 100);
        // fakeRun marks the player as running but not as playing, so the test sets that itself to
        // have something to pause.
        win->Playback()->Engine()->player->playing = true;
        QTest::keyClick(win, Qt::Key_Space);
        QVERIFY(!win->Playback()->Engine()->player->playing);
        QVERIFY(!win->Playback()->PlayingState());
        QTest::keyClick(win, Qt::Key_Space);
        QVERIFY(win->Playback()->Engine()->player->playing);
        QVERIFY(win->Playback()->PlayingState());
    }

    void volumeAndRateByKeysAndWheel()
    {
        WSlider *volume = slider("volumeSlider");
        WSlider *rate = slider("rateSlider");
        QCOMPARE(volume->value(), 50);
        QCOMPARE(rate->value(), 5);
        QTest::keyClick(win, Qt::Key_Up);
        QCOMPARE(volume->value(), 51);
        QCOMPARE(CONFS->pgain, 51);
        // Two steps down from 51 give 49, one below the starting value, so the test sees steps on
        // both sides of it.
        QTest::keyClick(win, Qt::Key_Down);
        QTest::keyClick(win, Qt::Key_Down);
        QCOMPARE(volume->value(), 49);
        // The decoder gets the slider value divided by 100.
        QCOMPARE(win->Playback()->Engine()->volume.load(), 0.49);

        // An angle delta of 120 is one notch of an ordinary wheel, which moves the volume by one
        // step, from 49 to 50.
        QWheelEvent up(QPointF(50, 50), QPointF(win->Screen()->mapToGlobal(QPoint(50, 50))), QPoint(), QPoint(0, 120),
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(win->Screen(), &up);
        QCOMPARE(volume->value(), 50);

        CONFS->pratea = true;  // no warning dialog in this test
        QTest::keyClick(win, Qt::Key_BracketRight);
        QCOMPARE(rate->value(), 6);
        QCOMPARE(CONFS->prate, 6);
        // The factor is 0.5 plus a tenth of the slider value: 6 gives 1.1, 0 gives 0.5 and 15
        // gives 2.0. CONFS keeps the slider value, not the factor.
        QCOMPARE(win->Playback()->Engine()->rate.load(), 1.1);
        QCOMPARE(win->Screen()->findChild<QLabel *>("rateLabel")->text(), QString("1.1x"));
        QTest::keyClick(win, Qt::Key_BracketLeft);
        QCOMPARE(rate->value(), 5);

        // Steps stop at the ends, as the sliders do.
        win->Playback()->Gain(100);
        // At 100 a further step has to leave the slider and the stored value alone; the same holds
        // for the rate at 0 below.
        QTest::keyClick(win, Qt::Key_Up);
        QCOMPARE(volume->value(), 100);
        QCOMPARE(CONFS->pgain, 100);
        win->Playback()->Rate(0);
        QTest::keyClick(win, Qt::Key_BracketLeft);
        QCOMPARE(rate->value(), 0);
        QCOMPARE(win->Playback()->Engine()->rate.load(), 0.5);

        // The controls' own requests take the same path.
        volume->setValue(20);
        QCOMPARE(CONFS->pgain, 20);
        QCOMPARE(win->Playback()->Engine()->volume.load(), 0.2);
        rate->setValue(15);
        QCOMPARE(CONFS->prate, 15);
        QCOMPARE(win->Playback()->Engine()->rate.load(), 2.0);
        QCOMPARE(win->Screen()->findChild<QLabel *>("rateLabel")->text(), QString("2.0x"));
    }

    void fullScreenKeysAndMiddleClick()
    {
        QTest::keyClick(win, Qt::Key_Return);
        QTRY_VERIFY(win->isFullScreen());
        QTest::keyClick(win, Qt::Key_Escape);
        QTRY_VERIFY(!win->isFullScreen());
        // The middle button toggles, so the same click at the same place first enters full screen
        // and then leaves it.
        QTest::mouseClick(win->Screen(), Qt::MiddleButton, Qt::NoModifier, QPoint(100, 100));
        QTRY_VERIFY(win->isFullScreen());
        QTest::mouseClick(win->Screen(), Qt::MiddleButton, Qt::NoModifier, QPoint(100, 100));
        QTRY_VERIFY(!win->isFullScreen());
    }

    void dragMovesTheWindowExceptInFullScreen()
    {
        const QPoint start = win->pos();
        QTest::mousePress(win->Screen(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        // Built by hand so that it carries the left button as held during the move.
        QMouseEvent move(QEvent::MouseMove, QPointF(140, 120), QPointF(win->Screen()->mapToGlobal(QPoint(140, 120))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(win->Screen(), &move);
        QTest::mouseRelease(win->Screen(), Qt::LeftButton, Qt::NoModifier, QPoint(140, 120));
        // The window moves by the pointer's path: 140 - 100 = 40 to the right and 120 - 100 = 20
        // down.
        QCOMPARE(win->pos(), start + QPoint(40, 20));

        win->showFullScreen();
        QTRY_VERIFY(win->isFullScreen());
        // Read once full screen is reached, since entering it may itself change the position.
        const QPoint full = win->pos();
        QTest::mousePress(win->Screen(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        QApplication::sendEvent(win->Screen(), &move);
        QCOMPARE(win->pos(), full);
        win->showNormal();
    }

    void ppausePausesOnDeactivationAndResumes()
    {
        CONFS->ppause = true;
        fakeRun(10, 100);
        win->Playback()->Engine()->player->playing = true;
        // Sent straight to the window, so the test does not depend on another window taking the
        // focus.
        QEvent deactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(win, &deactivate);
        QVERIFY(!win->Playback()->Engine()->player->playing);
        QVERIFY(!win->Playback()->PlayingState());
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(win, &activate);
        QVERIFY(win->Playback()->Engine()->player->playing);
        QVERIFY(win->Playback()->PlayingState());

        // With the setting off the same event has to leave playback running; playing is still true
        // from the resume above.
        CONFS->ppause = false;
        QApplication::sendEvent(win, &deactivate);
        QVERIFY(win->Playback()->Engine()->player->playing);
    }

    void autoHideOnTheThirdIdleTick()
    {
        fakeRun(10, 100);
        win->Playback()->Activate(true);
        QVERIFY(win->Playback()->PlayingState());
        // Starts the count of idle ticks afresh, so that exactly three are needed from here.
        win->Screen()->Controls(true);
        WFoot *foot = win->Screen()->Foot();
        foot->show();
        for (int tick = 1; tick <= 3; ++tick) {
            // Timer events are delivered by hand instead of waiting for real ones. The bar has to
            // survive ticks 1 and 2 and be gone after tick 3.
            QTimerEvent timer(0);
            QApplication::sendEvent(win, &timer);
            QCOMPARE(foot->isVisibleTo(win->Screen()), tick < 3);
        }
    }

    void sideToggle()
    {
        QVERIFY(!win->Side()->isHidden());
        win->SideTog();
        QVERIFY(win->Side()->isHidden());
        // The icon shows the state of the panel: the "on" file while it is open, the plain one
        // while it is hidden. Both are the wide layout's icons, so the new window has to be wider
        // than 650 here.
        QCOMPARE(drawn(floatingSide()->icon()), drawn(QIcon(":/img/side.svg")));
        win->SideTog();
        QVERIFY(!win->Side()->isHidden());
        QCOMPARE(drawn(floatingSide()->icon()), drawn(QIcon(":/img/side_on.svg")));

        // Both side buttons toggle it.
        floatingSide()->click();
        QVERIFY(win->Side()->isHidden());
        // One button hides the panel and the other brings it back, which shows that they share one
        // state instead of keeping their own.
        win->Screen()->Foot()->findChild<BButton *>("sideButton")->click();
        QVERIFY(!win->Side()->isHidden());
    }

    // The text and exam pages scroll between the title bar and the
    // floating side button: neither covers a line of them.
    void pagesStayClearOfTheBarAndTheButton()
    {
        // Shows the title bar before its geometry is read, as it is the visible bar that the pages
        // must avoid.
        win->Screen()->Controls(true);
        const QRect head = win->findChild<WHead *>()->geometry();
        const QRect button = floatingSide()->geometry();
        // The two pages are unrelated classes apart from their scroll-area base, so the casts let
        // one loop test both.
        for (QAbstractScrollArea *page :
             {static_cast<QAbstractScrollArea *>(win->findChild<MText *>()),
              static_cast<QAbstractScrollArea *>(win->findChild<MExam *>())}) {
            page->show();
            // The page itself covers the whole screen, including the bar and the button. The
            // clearance has to come from its viewport, which is measured next.
            QCOMPARE(page->geometry(), win->Screen()->rect());
            // The viewport's position is relative to the page, so it is mapped to the screen's
            // coordinates before the rectangles are compared.
            const QRect lines(page->viewport()->mapTo(win->Screen(), QPoint()), page->viewport()->size());
            QVERIFY2(!lines.intersects(head), qPrintable(page->metaObject()->className()));
            QVERIFY2(!lines.intersects(button), qPrintable(page->metaObject()->className()));
            // Avoiding the overlap by shrinking the text area to almost nothing would pass the
            // checks above, so more than half of the height is required.
            QVERIFY(lines.height() > win->Screen()->height() / 2);
            page->hide();
        }
    }

    void errorStopsAndShowsTheOverlayWithTheSidePanel()
    {
        fakeRun(10, 100);
        win->Playback()->Activate(true);
        // The panel is hidden first, so that its return after Fail is the work of the error path
        // and not the starting state.
        win->SideTog();
        QVERIFY(win->Side()->isHidden());
        QVERIFY(win->Playback()->PlayingState());
        win->Playback()->Fail(11, 0, QString());
        QVERIFY(!win->Side()->isHidden());
        QVERIFY(!win->Playback()->Engine()->player->playing);
        QVERIFY(!win->Playback()->PlayingState());
        QVERIFY(win->Screen()->ErrorLayer()->isVisible());
        QVERIFY(!win->Screen()->ErrorLayer()->Text().isEmpty());
    }

    void theWheelTurnsOnlyWhatIsUnderThePointer()
    {
        // A lesson on screen, its control bar over the picture.
        WMain *screen = win->Screen();
        // These calls put the screen into its playing state directly, without a decoder run.
        screen->Loading(0, QString());
        screen->Start(1280, 720);
        screen->Controls(true);
        WFoot *foot = screen->Foot();
        QVERIFY(foot->isVisible());
        // The bar gets a length of 600 and position 100, so a wheel turn over the seek bar has
        // room to move it either way and would show.
        foot->Start("lesson", 600, {});
        foot->Playing(100);
        WSlider *volume = slider("volumeSlider");
        // Gives a widget's centre in the screen's coordinates, the form in which Wheel::Turn is
        // given its point.
        auto at = [screen](QWidget *w) { return w->mapTo(screen, w->rect().center()); };

        // Two steps up over the picture take the volume from its initial 50 to 52; the step down
        // over its button then gives 51, the value that has to last until the end of the test.
        Wheel::Turn(screen, QPoint(screen->width() / 2, foot->y() - 20), 2);  // the picture
        QCOMPARE(volume->value(), 52);
        Wheel::Turn(screen, at(foot->findChild<BButton *>("volumeButton")), -1);  // the volume control
        QCOMPARE(volume->value(), 51);
        QCOMPARE(CONFS->pgain, 51);
        // Over the seek bar, the rate, the bar itself and the title bar:
        // nothing moves.
        const QList<QWidget *> others = {slider("seekSlider"), slider("rateSlider")->parentWidget(),
                                         screen->findChild<QLabel *>("timeLabel"), screen->findChild<WHead *>()};
        for (QWidget *w : others)
            Wheel::Turn(screen, at(w), 3);
        QCOMPARE(volume->value(), 51);
        QCOMPARE(slider("seekSlider")->value(), 100);
        QCOMPARE(slider("rateSlider")->value(), 5);

        // A text page scrolled past its end keeps the rest of the turn.
        screen->HideAll();
        auto *text = win->findChild<MText *>();
        // 80 paragraphs are meant to be taller than the page, which the check on the scroll bar's
        // maximum confirms.
        text->Show("page", QString("<p>A line of the page.</p>").repeated(80));
        QVERIFY(text->isVisible());
        QScrollBar *bar = text->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        // Just 10 short of the end, so most of the 20 steps down are left over. That rest must not
        // pass through to the screen and change the volume.
        bar->setValue(bar->maximum() - 10);
        // The widget that Turn returns has to lie inside the page, such as its viewport.
        QVERIFY(text->isAncestorOf(Wheel::Turn(screen, at(text), -20)));
        QCOMPARE(bar->value(), bar->maximum());
        // One step back up moves the page again: holding on to the surplus has not blocked the
        // wheel.
        Wheel::Turn(screen, at(text), 1);
        QVERIFY(bar->value() < bar->maximum());  // the page still scrolls
        QCOMPARE(volume->value(), 51);
        QCOMPARE(CONFS->pgain, 51);
    }

    void theBarStaysInUseAndAHiddenBarWakesFirst()
    {
        WMain *screen = win->Screen();
        screen->Loading(0, QString());
        screen->Start(1280, 720);
        screen->Controls(true);
        WFoot *foot = screen->Foot();
        auto *play = foot->findChild<BButton *>("playButton");
        QSignalSpy pauses(foot, &WFoot::PauseWanted);

        // The pointer rests on a button: no movement reaches the screen,
        // and the bar stays all the same.
        QTest::mouseMove(play);
        // Five ticks are well past the three that hide an unused bar, so it is the resting pointer
        // that keeps it.
        for (int tick = 0; tick < 5; ++tick)
            screen->Controls(false);
        QVERIFY(foot->isVisible());

        // Rested on the picture, the bar goes on the third idle tick.
        QTest::mouseMove(screen, QPoint(screen->width() / 2, foot->y() - 40));
        for (int tick = 0; tick < 3; ++tick)
            screen->Controls(false);
        QVERIFY(foot->isHidden());

        // The first click where the bar was shows it and presses nothing.
        const QPoint place = play->mapTo(screen, play->rect().center());
        // QTest delivers a click to the widget it is given, so the test has to find out what
        // really lies at that point. childAt skips hidden widgets and gives null over bare screen,
        // in which case the screen itself is clicked.
        QWidget *under = screen->childAt(place);
        under = under ? under : screen;
        QTest::mouseClick(under, Qt::LeftButton, Qt::NoModifier, under->mapFrom(screen, place));
        QVERIFY(foot->isVisible());
        QCOMPARE(pauses.count(), 0);
        // The same button now acts, since the bar was already visible before this click.
        QTest::mouseClick(play, Qt::LeftButton);
        QCOMPARE(pauses.count(), 1);

        // Moved onto the hidden bar, the pointer brings it up; a click on
        // that spot as it appears was aimed at nothing the user could see.
        QTest::mouseMove(screen, QPoint(screen->width() / 2, foot->y() - 40));
        for (int tick = 0; tick < 3; ++tick)
            screen->Controls(false);
        QVERIFY(foot->isHidden());
        QTest::mouseMove(screen, place);
        QVERIFY(foot->isVisible());
        // The pointer has not moved since the bar appeared under it, so this click has to be
        // ignored: the count stays at 1.
        QTest::mouseClick(play, Qt::LeftButton, Qt::NoModifier, play->mapFrom(screen, place));
        QCOMPARE(pauses.count(), 1);
        // Once the pointer has moved, clicks act.
        QTest::mouseMove(play, play->mapFrom(screen, place) + QPoint(2, 2));
        QTest::mouseClick(play, Qt::LeftButton, Qt::NoModifier, play->mapFrom(screen, place) + QPoint(2, 2));
        QCOMPARE(pauses.count(), 2);
        QTest::mouseMove(screen, QPoint(5, 5));
    }
};

QTEST_MAIN(TestWin)
#include "tst_win.moc"
