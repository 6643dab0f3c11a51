// Study tools through the window while real lessons play. B and the bar's
// button store a bookmark at the playing second, N pauses the lesson under
// the note editor (Enter breaks the line, Ctrl+Enter saves, Escape cancels)
// and lets it go on after; the seek bar marks them, also when the lesson
// opens again; "Continue" goes on with it. With its setting on, a lesson's end counts down to the next
// lesson, which Cancel stops and a closed lesson ends with its gate.
#include "SessionFixture.h"
#include "support/TestMedia.h"

#include "base/Watched.h"
#include "playback/Decoder.h"
#include "player/MError.h"
#include "player/MNext.h"
#include "player/MNote.h"
#include "player/Session.h"
#include "player/WMain.h"
#include "widgets/BButton.h"
#include "widgets/WSlider.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>

using namespace SessionTest;

namespace {

const QByteArray kVideo = QByteArray::fromHex("e1e1e1e1e1e1e1e1e1e1e1e1");
const QByteArray kFirst = QByteArray::fromHex("e2e2e2e2e2e2e2e2e2e2e2e2");
const QByteArray kSecond = QByteArray::fromHex("e3e3e3e3e3e3e3e3e3e3e3e3");
const QByteArray kExam = QByteArray::fromHex("e4e4e4e4e4e4e4e4e4e4e4e4");
const QByteArray kClosed = QByteArray::fromHex("e5e5e5e5e5e5e5e5e5e5e5e5");
constexpr int kSeconds = 30;
constexpr int kShort = 2;  // s of the lessons that end

QStringList Rows()
{
    QSqlQuery query("SELECT kind, second, text FROM notes ORDER BY id");
    QStringList rows;
    while (query.next())
        rows << QString("%1 %2 %3").arg(query.value(0).toInt()).arg(query.value(1).toInt()).arg(query.value(2).toString());
    return rows;
}

int Second(const QString &row)
{
    return row.section(' ', 1, 1).toInt();
}

} // namespace

class TestSessionNotes : public QObject
{
    Q_OBJECT
    Fixture f;
    QTemporaryDir media;
    QString video;
    QString shortVideo;

    WSlider *Seek() const { return f.win->Screen()->findChild<WSlider *>("seekSlider"); }
    MNote *Editor() const { return f.win->findChild<MNote *>(); }

private slots:
    void initTestCase()
    {
        QVERIFY(f.Serve());
        video = TestMedia::Lesson(media.path(), kSeconds, true);
        shortVideo = TestMedia::Lesson(media.path(), kShort, true);
        QVERIFY(!video.isEmpty() && !shortVideo.isEmpty());
    }
    void cleanupTestCase() { f.Unserve(); }

    void bookmarksAndNotesAtThePlayingSecond()
    {
        QVERIFY(f.Library({Lesson(kVideo, "vid", "Lesson", QFileInfo(video).size(), kSeconds)}));
        QVERIFY(QFile::copy(video, f.LocalFile(kVideo)));
        QVERIFY(f.Open());
        Session *session = f.win->Playback();
        f.Start(kVideo);
        QTRY_VERIFY_WITH_TIMEOUT(session->PlayingState() && session->Second() >= 2, 30000);

        // B: a bookmark at the second reported, marked on the bar.
        QTest::keyClick(f.win, Qt::Key_B);
        QCOMPARE(Rows().size(), 1);
        QVERIFY(Rows()[0].startsWith("0 "));
        QVERIFY(qAbs(Second(Rows()[0]) - session->Second()) <= 1);
        QCOMPARE(Seek()->Marks().List().size(), 1);
        QCOMPARE(Seek()->Marks().List()[0].kind, SeekMark::Bookmark);

        // N: the lesson pauses under the editor; Enter is a line break,
        // Ctrl+Enter saves at the second the editor opened at, and the
        // lesson goes on.
        QTest::keyClick(f.win, Qt::Key_N);
        QVERIFY(Editor()->isVisible());
        QVERIFY(!session->PlayingState());
        const int at = session->Second();
        auto *field = Editor()->findChild<QPlainTextEdit *>("noteField");
        QVERIFY(field->hasFocus());
        QTest::keyClicks(field, "Line one");
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClicks(field, "bn two");  // B and N typed here are text, not keys of the window
        QCOMPARE(Rows().size(), 1);
        QTest::keyClick(field, Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(Editor()->isHidden());
        QCOMPARE(Rows().size(), 2);
        QCOMPARE(Rows()[1], QString("1 %1 Line one\nbn two").arg(at));
        QVERIFY(session->PlayingState());
        QCOMPARE(Seek()->Marks().List().size(), 2);
        const SeekMark note = Seek()->Marks().List()[0].kind == SeekMark::Note ? Seek()->Marks().List()[0]
                                                                                : Seek()->Marks().List()[1];
        QCOMPARE(note.text, QString("Line one"));

        // Escape cancels: nothing stored, the lesson goes on; so does an
        // empty note saved.
        QTest::keyClick(f.win, Qt::Key_N);
        QTest::keyClicks(Editor()->findChild<QPlainTextEdit *>("noteField"), "dropped");
        QTest::keyClick(Editor()->findChild<QPlainTextEdit *>("noteField"), Qt::Key_Escape);
        QVERIFY(Editor()->isHidden());
        QVERIFY(session->PlayingState());
        QTest::keyClick(f.win, Qt::Key_N);
        QTest::keyClick(Editor()->findChild<QPlainTextEdit *>("noteField"), Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(Rows().size(), 2);

        // A note opened while paused leaves the lesson paused.
        session->Pause();
        QVERIFY(!session->PlayingState());
        QTest::keyClick(f.win, Qt::Key_N);
        QTest::keyClick(Editor()->findChild<QPlainTextEdit *>("noteField"), Qt::Key_Escape);
        QVERIFY(!session->PlayingState());

        // The bar's button is the B key.
        f.win->Screen()->findChild<BButton *>("bookmarkButton")->click();
        QCOMPARE(Rows().size(), 3);
        // So is the key marked B when a Farsi layout types "ذ" there: it is
        // found by its place on the keyboard (X11 key code 56).
        QKeyEvent farsi(QEvent::KeyPress, 0x0630, Qt::NoModifier, 56, 0, 0, QString(QChar(0x0630)));
        QApplication::sendEvent(f.win, &farsi);
        QCOMPARE(Rows().size(), 4);

        // The lesson opened again shows its marks from the library. What
        // was watched (a span longer than the shortest recorded) stays on
        // this machine for the course's progress.
        if (!session->PlayingState())
            session->Pause();
        QTRY_VERIFY_WITH_TIMEOUT(session->Second() >= 8, 30000);
        f.win->Playback()->Stop(false, false);
        QTRY_COMPARE_WITH_TIMEOUT(f.win->Playback()->Engine()->pendingStarts.load(), 0, 10000);
        QCOMPARE(Seek()->Marks().List().size(), 0);
        QVERIFY(Watched::Seconds(kLid, kCid).value(kVideo) >= 6);
        QCOMPARE(Watched::Last(kLid, kCid), kVideo);
        f.Start(kVideo);
        QTRY_COMPARE_WITH_TIMEOUT(Seek()->Marks().List().size(), 4, 10000);

        // "Continue" from the course list: the course opens and the lesson
        // played last goes on from its resume point.
        QTRY_VERIFY_WITH_TIMEOUT(session->Second() >= 8, 30000);
        f.win->CloseCourse();
        QTRY_COMPARE_WITH_TIMEOUT(f.win->Playback()->Engine()->pendingStarts.load(), 0, 10000);
        QVERIFY(session->Media().IsNull());
        f.win->Resume(kLid, kCid, kVideo);
        QTRY_COMPARE_WITH_TIMEOUT(session->Media().id, kVideo, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(session->PlayingState() && session->Second() >= 8, 30000);
        f.win->Playback()->Stop(false, false);
        QTRY_COMPARE_WITH_TIMEOUT(f.win->Playback()->Engine()->pendingStarts.load(), 0, 10000);
        f.Clear();
    }

    void nextLessonAfterACountdown()
    {
        const qint64 size = QFileInfo(shortVideo).size();
        QVERIFY(f.Library({Lesson(kFirst, "vid", "First", size, kShort), Lesson(kSecond, "vid", "Second", size, kShort),
                           QJsonObject{{"type", "exm"}, {"stat", 1}, {"name", "Gate"}, {"_id", QString(kExam.toHex())},
                                       {"exam", QJsonObject{{"preq", 1}}}},
                           Lesson(kClosed, "vid", "Closed", size, kShort)}));
        for (const QByteArray &id : {kFirst, kSecond, kClosed})
            QVERIFY(QFile::copy(shortVideo, f.LocalFile(id)));
        QVERIFY(f.Open());
        Session *session = f.win->Playback();
        auto *countdown = f.win->findChild<MNext *>();
        QList<QByteArray> opened;
        connect(session, &Session::Current, this, [&opened](const CourseItem &item) { opened << item.id; });

        // Off (the default): the end stays the end.
        QVERIFY(!CONFS->pnext);
        QSignalSpy ended(session, &Session::Ended);
        f.Start(kFirst);
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 30000);
        QTest::qWait(500);
        QVERIFY(countdown->isHidden());

        // On: the countdown names the next lesson; Cancel stops it for good.
        CONFS->pnext = true;
        session->Jump(0);
        session->Pause();
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 2, 30000);
        QVERIFY(countdown->isVisible());
        QCOMPARE(countdown->Item(), kSecond);
        QCOMPARE(countdown->findChild<QLabel *>("nextTitle")->text(), QString("Second"));
        QCOMPARE(countdown->Left(), MNext::kSeconds);
        countdown->findChild<QPushButton *>("nextCancel")->click();
        QVERIFY(countdown->isHidden());
        QTest::qWait((MNext::kSeconds + 1) * 1000);
        QCOMPARE(session->Content().id, kFirst);

        // Let it run: after 5 s the next lesson plays, and at its end the
        // closed lesson after the exam shows its gate instead of playing,
        // which ends the chain.
        opened.clear();
        session->Jump(0);
        session->Pause();
        QTRY_VERIFY_WITH_TIMEOUT(countdown->isVisible(), 30000);
        QElapsedTimer waited;
        waited.start();
        QTRY_COMPARE_WITH_TIMEOUT(session->Content().id, kSecond, 30000);
        QVERIFY2(waited.elapsed() >= (MNext::kSeconds - 1) * 1000, qPrintable(QString::number(waited.elapsed())));
        QTRY_VERIFY_WITH_TIMEOUT(countdown->isVisible() && countdown->Item() == kClosed, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(f.win->Screen()->ErrorLayer()->isVisible(), 30000);
        QCOMPARE(session->Prerequisite().id, kExam);
        QVERIFY(session->Media().id != kClosed);
        QVERIFY(countdown->isHidden());
        QVERIFY(opened.contains(kSecond));

        CONFS->pnext = false;
        f.win->Playback()->Stop(false, false);
        QTRY_COMPARE_WITH_TIMEOUT(f.win->Playback()->Engine()->pendingStarts.load(), 0, 10000);
        f.Clear();
    }
};

QTEST_MAIN(TestSessionNotes)
#include "tst_sessionnotes.moc"
