// The course page inside the main window: the lesson menu (queueing a file
// for download, deleting a lesson's files), opening items with the mouse
// and the back button that closes the course.
#include "support/TestData.h"
#include "support/TestDb.h"

#include "base/Configs.h"
#include "player/MError.h"
#include "app/Main.h"
#include "widgets/WDialog.h"
#include "app/Win.h"
#include "library/CourseOpening.h"
#include "player/Session.h"
#include "downloads/DownloadQueue.h"
#include "downloads/SDownloads.h"
#include "downloads/WDownload.h"
#include "widgets/BButton.h"
#include "base/CourseStore.h"
#include "library/SCourse.h"
#include "library/SCourses.h"
#include "library/WMedia.h"
#include "library/WSide.h"
#include "player/WMain.h"

#include <QApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QSqlQuery>
#include <QTranslator>
#include <QWidgetAction>
#include <QtTest>

namespace {

const QString kLesson = "ABCDEFABCDEFABCDEFABCDEF";  // upper case: files are lower case
// The same id as kLesson, used as the stem of file names: ".orvi" is added for the normal variant
// and "L.orvi" for the low one.
const QString kFile = "abcdefabcdefabcdefabcdef";

// The labels of the menu the next call opens; the menu is closed unchosen.
QStringList MenuOf(const std::function<void()> &open)
{
    QStringList labels;
    // Armed before open(), because an open menu holds that call in its own event loop, where this
    // shot then reads the labels and closes the menu so that open() can return. If no menu
    // appears, the result is an empty list and the shot is still pending; it must run out before
    // the next menu is opened, or it would look at that one.
    QTimer::singleShot(100, [&labels] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // The entries are widget actions that show their text in a QLabel, so the text is read
        // from the label and the casts rely on that.
        for (QAction *action : menu->actions())
            labels << qobject_cast<QLabel *>(static_cast<QWidgetAction *>(action)->defaultWidget())->text();
        menu->close();
    });
    open();
    return labels;
}

// Replaces the file with the given number of filler bytes; the tests depend on its size, not its
// content. A failing QVERIFY leaves only this helper, though the test is still marked as failed.
void Write(const QString &path, int bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray(bytes, 'x'));
}

} // namespace

// Gives each test, and each data row, a new main window with a small course open in it: init()
// builds the window, hands the course to the opening and the side panel, and picks out the
// lesson's widget, and cleanup() takes it all down. The folder and the translator live as long as
// the test object, so cleanup() has to empty the one and uninstall the other. The media pointer
// belongs to the page shown, so a test that shows another course must look it up again.
class TestLessonMenu : public QObject
{
    Q_OBJECT
    TestData *data = nullptr;
    QTranslator translator;
    QTemporaryDir folder;
    Win *win = nullptr;
    WMedia *media = nullptr;

private slots:
    void init()
    {
        data = new TestData;
        QVERIFY(TestDb::Start());
        // The tests compare English labels and button texts, so the catalogue is installed before
        // the window is built.
        QVERIFY(Main::InstallCatalogue(translator, "English"));
        win = new Win();
        // Later tests send mouse events and ask isVisible(), which needs a window that is really
        // on screen.
        QVERIFY(QTest::qWaitForWindowExposed(win));
        // The exam comes first and is marked as a prerequisite, so it gates the lesson after it.
        // The lesson's sizes, 1000 bytes normal and 400 low, are what the file sizes in the tests
        // are measured against.
        const QJsonArray descriptor = QJsonDocument::fromJson(QString(R"([
            {"type": "exm", "stat": 1, "name": "Gate", "_id": "eeeeeeeeeeeeeeeeeeeeeeee", "exam": {"preq": 1}},
            {"type": "vid", "stat": 1, "name": "Lesson", "_id": "%1", "size": [1000, 400], "cdn": [1, 1]}
        ])").arg(kLesson).toUtf8()).array();
        CourseOpening::Course course;
        course.lid = CourseStore::Id("0123456789abcdef01234567");
        course.cid = CourseStore::Id("89abcdef0123456789abcdef");
        course.folder = QDir(folder.path());
        course.info = QJsonObject{{"name", "Course"}};
        course.data = descriptor;
        // The opening and the side panel get the same course, one as the open course and the other
        // to build its page.
        win->Opening()->Adopt(course);
        win->Side()->ShowCourse(course);
        media = win->Side()->CoursePage()->Content()->findChild<WMedia *>();
        QVERIFY(media);
    }

    void cleanup()
    {
        // The window goes first, while the database and the test data it was built on still exist.
        delete win;
        win = nullptr;
        QCoreApplication::removeTranslator(&translator);
        TestDb::Stop();
        delete data;
        // A file left behind would change the menu in the next test or row.
        for (const QString &name : QDir(folder.path()).entryList(QDir::Files))
            QFile::remove(folder.path() + "/" + name);
    }

    // Each row pairs the wanted variant and one file on disk with the expected labels. Only the
    // wanted variant counts: 500 of 1000 bytes is partial and offers both entries, 400 of 400 is a
    // complete low file and can only be deleted.
    void menuFollowsTheChosenFile_data()
    {
        QTest::addColumn<bool>("vlow");
        QTest::addColumn<QString>("name");  // the file written
        QTest::addColumn<int>("bytes");
        QTest::addColumn<QStringList>("entries");
        const QStringList add{"Add to Download List"}, del{"Delete File"};
        QTest::newRow("no file") << false << "" << 0 << add;
        QTest::newRow("partial normal file") << false << kFile + ".orvi" << 500 << add + del;
        QTest::newRow("complete normal file") << false << kFile + ".orvi" << 1000 << del;
        QTest::newRow("low variant wanted, only normal file") << true << kFile + ".orvi" << 1000 << add;
        QTest::newRow("complete low file") << true << kFile + "L.orvi" << 400 << del;
    }

    void menuFollowsTheChosenFile()
    {
        QFETCH(bool, vlow);
        QFETCH(QString, name);
        QFETCH(int, bytes);
        QFETCH(QStringList, entries);
        // Set in every row, so no row depends on the variant an earlier one chose.
        CONFS->vlow = vlow;
        if (!name.isEmpty())
            Write(folder.path() + "/" + name, bytes);
        const QPoint centre = media->rect().center();
        QCOMPARE(MenuOf([&] { QTest::mouseClick(media, Qt::RightButton, {}, centre); }), entries);
        // The same menu from the keyboard (Shift+F10, as the Menu key).
        media->setFocus(Qt::TabFocusReason);
        QCOMPARE(MenuOf([&] { QTest::keyClick(media, Qt::Key_F10, Qt::ShiftModifier); }), entries);
    }

    void localLessonOffersNoDownload()
    {
        // A course imported from a folder: its lesson, listed without hosts,
        // is never offered for download, whatever is on disk.
        CourseOpening::Course course = win->Opening()->Current();
        course.info.insert("source", folder.path() + "/learner");
        course.data = QJsonDocument::fromJson(QString(R"([
            {"type": "vid", "stat": 1, "name": "Lesson", "_id": "%1", "size": [1000, 0], "cdn": []}
        ])").arg(kLesson).toUtf8()).array();
        win->Opening()->Adopt(course);
        win->Side()->ShowCourse(course);
        // The page now shows a different course, so the widget found in init() is no longer the
        // one to click.
        media = win->Side()->CoursePage()->Content()->findChild<WMedia *>();
        QVERIFY(media);
        QVERIFY(media->Value().local);
        const QPoint centre = media->rect().center();
        QCOMPARE(MenuOf([&] { QTest::mouseClick(media, Qt::RightButton, {}, centre); }), QStringList());
        QTest::qWait(300);  // no menu opened: the look for one is over before the next click
        Write(folder.path() + "/" + kFile + ".orvi", 500);
        // 500 of 1000 bytes is a partial file, which in the course from init() would offer the
        // download as well; here only deleting is left.
        QCOMPARE(MenuOf([&] { QTest::mouseClick(media, Qt::RightButton, {}, centre); }), QStringList{"Delete File"});
        QCOMPARE(media->AddDownload(), qint64(0));
    }

    // AddDownload() returns the id of the new row, or 0 when it queued nothing.
    void addToDownloadListOnce()
    {
        CONFS->vlow = true;
        const qint64 row = media->AddDownload();
        QVERIFY(row > 0);
        QCOMPARE(media->AddDownload(), qint64(0));  // the same file is queued already
        // hex() writes upper-case digits, so the stored lesson id can be compared with kLesson as
        // it stands.
        QSqlQuery query("SELECT hex(lid), hex(cid), hex(mid), low, size, name FROM downloads");
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), QString("0123456789ABCDEF01234567"));
        QCOMPARE(query.value(2).toString(), kLesson);
        QCOMPARE(query.value(3).toInt(), 1);
        QCOMPARE(query.value(4).toInt(), 400);
        QCOMPARE(query.value(5).toString(), QString("Lesson"));
        // The refused second call must not have left a row either.
        QVERIFY(!query.next());
        CONFS->vlow = false;
        QVERIFY(media->AddDownload() > row);  // the other variant is another file
        // Each new row reaches the queue's list, in order.
        auto *queue = win->findChild<DownloadQueue *>();
        QVERIFY(queue);
        QCOMPARE(queue->Entries().size(), 2);
        QCOMPARE(queue->Entries()[0].id, row);
        QCOMPARE(queue->Entries()[0].low, 1);
        QCOMPARE(queue->Entries()[1].low, 0);
        // isHidden() asks about the notice itself, so the check works even when the downloads page
        // is not the one on screen.
        QVERIFY(win->findChild<SDownloads *>()->findChild<QWidget *>("emptyNotice")->isHidden());
    }

    // Goes through both steps a user takes, the menu entry and then the button in the dialog. The
    // unrelated other.orvi has to survive, which shows that deleting is limited to the lesson's
    // own files.
    void deleteFileRemovesBothVariants()
    {
        CONFS->vlow = true;  // the menu offers to delete the chosen (low) file
        Write(folder.path() + "/" + kFile + "L.orvi", 10);
        Write(folder.path() + "/other.orvi", 10);
        QTimer::singleShot(100, [] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY(menu);
            // 10 of 400 bytes is a partial low file, so the menu has two entries and deleting is
            // the last.
            menu->actions().last()->trigger();
            menu->close();
        });
        // Returns once the shot above has closed the menu; the dialog is still open by then and
        // can be searched for.
        media->Menu(media->mapToGlobal(media->rect().center()));
        WDialog *dialog = media->findChild<WDialog *>();
        QVERIFY(dialog && dialog->isVisible());
        QVERIFY(static_cast<QLabel *>(dialog->Body())->text().contains("delete Lesson files"));
        // If no button carries this text nothing is clicked, and the folder listing below fails.
        for (QPushButton *button : dialog->findChildren<QPushButton *>())
            if (button->text() == "Delete File")
                QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"other.orvi"});
        CONFS->vlow = false;
    }

    // The exam from init() has not been passed, so a click on the lesson must load no content; the
    // player keeps the blocking exam as its prerequisite and shows its error layer.
    void gatedLessonDoesNotOpen()
    {
        QTest::mouseClick(media, Qt::LeftButton, {}, media->rect().center());
        QVERIFY(win->Playback()->Content().IsNull());
        QCOMPARE(win->Playback()->Prerequisite().id, CourseStore::Id("eeeeeeeeeeeeeeeeeeeeeeee"));
        QCOMPARE(win->Playback()->Prerequisite().kind, CourseItem::Kind::Exam);
        QVERIFY(win->Screen()->ErrorLayer()->isVisible());
    }

    // Closing the course hides its page but not the side panel, which falls back to the notice for
    // an empty library.
    void backClosesTheCourse()
    {
        SCourse *page = win->Side()->CoursePage();
        QVERIFY(!page->isHidden());
        QTest::mouseClick(page->BackButton(), Qt::LeftButton);
        QVERIFY(!win->Opening()->IsOpen());
        QVERIFY(page->isHidden());
        QVERIFY(win->Side()->EmptyNotice()->isVisible());  // the library holds no course
        QVERIFY(!win->Side()->isHidden());

        // With no course open the button does nothing.
        win->Side()->Show(page);
        QTest::mouseClick(page->BackButton(), Qt::LeftButton);
        QVERIFY(!page->isHidden());
    }
};

QTEST_MAIN(TestLessonMenu)
#include "tst_lessonmenu.moc"
