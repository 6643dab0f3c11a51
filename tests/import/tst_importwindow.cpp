// A folder of videos imported through the window as a learner does it: the
// question, yes, the course opening when the import is done, and a lesson
// that had to be converted (VP9 and Opus) playing with pictures and sound.
// The clip is smaller than the player screen, so its pictures are scaled up
// to an odd width on their way to the screen.
#include "Fixture.h"
#include "support/TestData.h"
#include "support/TestDb.h"

#include "app/Win.h"
#include "base/CourseStore.h"
#include "library/SCourse.h"
#include "library/SCourses.h"
#include "library/WSide.h"
#include "player/Session.h"
#include "widgets/WDialog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QPushButton *DialogButton(QWidget *window, const QString &text)
{
    for (WDialog *dialog : window->findChildren<WDialog *>())
        if (dialog->isVisible())
            for (QPushButton *button : dialog->findChildren<QPushButton *>())
                if (button->text() == text)
                    return button;
    return nullptr;
}

// The id of the item named name in the stored descriptor of the course.
QByteArray ItemId(const QByteArray &cid, const QString &name)
{
    QSqlQuery query;
    query.prepare("SELECT data FROM courses WHERE cid = ?");
    query.addBindValue(cid);
    if (!query.exec() || !query.next())
        return QByteArray();
    for (const QJsonValue &entry : QJsonDocument::fromJson(query.value(0).toByteArray()).array())
        if (entry.toObject()["name"].toString() == name)
            return QByteArray::fromHex(entry.toObject()["_id"].toString().toLatin1());
    return QByteArray();
}
} // namespace

class TestImportWindow : public QObject
{
    Q_OBJECT
private slots:
    void importedConvertedLessonPlays()
    {
        TestData data;  // a library and data folder of this test's own
        QTemporaryDir clips, learner;
        Fixture fixture;
        QVERIFY(fixture.Make(clips.path()));
        const QString folder = learner.path() + "/Class";
        QVERIFY(fixture.Lay(folder, {"v:01 Welcome.mp4", "m:Notes.md"}));
        // A clip in formats that must be converted.
        QProcess ffmpeg;
        ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=4",
                                "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=4", "-c:v",
                                "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-b:v", "300k", "-c:a",
                                "libopus", folder + "/02 Limits.webm"});
        QVERIFY(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0);
        QVERIFY(Fixture::Age(folder + "/02 Limits.webm"));

        QVERIFY(TestDb::Start());
        auto *win = new Win();
        QVERIFY(QTest::qWaitForWindowExposed(win));
        win->Side()->CourseList()->OpenFolder(folder);
        QPushButton *yes = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((yes = DialogButton(win, "Import as a course")) != nullptr, 30000);
        QTest::mouseClick(yes, Qt::LeftButton);

        SCourse *page = win->Side()->CoursePage();
        QTRY_VERIFY_WITH_TIMEOUT(page->isVisible() && !page->Cid().isEmpty(), 120000);
        QCOMPARE(TestDb::Count("SELECT * FROM courses"), 1);
        QVERIFY(page->Cid() != QByteArray());
        const QByteArray lesson = ItemId(page->Cid(), "Limits");
        QVERIFY(!lesson.isEmpty());

        QSignalSpy screen(win->Playback(), &Session::Screen);
        QSignalSpy position(win->Playback(), &Session::Position);
        QSignalSpy failed(win->Playback(), &Session::Failed);
        page->Open(lesson);
        QTRY_VERIFY_WITH_TIMEOUT(!screen.isEmpty() || !failed.isEmpty(), 20000);
        QVERIFY2(failed.isEmpty(), qPrintable(failed.isEmpty() ? QString() : failed[0][2].toString() + " " + failed[0][0].toString()));
        QCOMPARE(screen[0][0].toInt(), 320);
        QCOMPARE(screen[0][1].toInt(), 240);
        QTRY_VERIFY_WITH_TIMEOUT(!position.isEmpty() && position.last()[0].toInt() >= 2, 20000);
        QVERIFY(win->Playback()->PlayingState());

        delete win;
        TestDb::Stop();
    }
};

QTEST_MAIN(TestImportWindow)
#include "tst_importwindow.moc"
