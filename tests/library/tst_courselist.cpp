// The course list in the real main window: order, entries, the notice of an
// empty library, adding a course, the list's filter and the course menu
// (storage location, deleting files, deleting the course).
#include "support/TestData.h"
#include "support/TestDb.h"

#include "base/Configs.h"
#include "app/Main.h"
#include "widgets/Desktop.h"
#include "widgets/WDialog.h"
#include "app/Win.h"
#include "library/CourseOpening.h"
#include "downloads/SDownloads.h"
#include "widgets/BButton.h"
#include "base/CourseStore.h"
#include "library/SCourse.h"
#include "library/SCourses.h"
#include "library/WCourse.h"
#include "widgets/WPane.h"
#include "library/WSide.h"
#include "player/MError.h"
#include "player/WMain.h"

#include <QApplication>
#include <QClipboard>
#include <QDirIterator>
#include <QFileDialog>
#include <QJsonDocument>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QNetworkProxy>
#include <QScrollArea>
#include <QSqlError>
#include <QSqlQuery>
#include <QTranslator>
#include <QWidgetAction>
#include <QPointer>
#include <QtTest>

namespace {

const QString kLid = "0123456789abcdef01234567";
// The id of a lesson or page, and in lower case also the base name of its files, as in "<id>.orvi"
// and "<id>L.orvi".
const QString kItem = "aaaaaaaaaaaaaaaaaaaaaaaa";

// Inserts a course row; cid is 24 hex digits made from n.
void AddRow(int n, const QString &name, const QString &desc, const QVariant &last, const QString &path = "/nowhere",
            const QByteArray &data = "[]")
{
    QSqlQuery query;
    query.prepare("INSERT INTO courses (lid, cid, info, data, path, last) VALUES (?, ?, ?, ?, ?, ?)");
    query.addBindValue(CourseStore::Id(kLid));
    // Decimal digits are valid hexadecimal ones, so n can be padded with zeros as it is: 1 gives
    // 23 zeros and a 1. The rows share one "lid", so n has to differ for each course of a test.
    query.addBindValue(CourseStore::Id(QString("%1").arg(n, 24, 10, QChar('0'))));
    query.addBindValue(QString(QJsonDocument(QJsonObject{{"name", name}, {"desc", desc}}).toJson(QJsonDocument::Compact)));
    query.addBindValue(data);
    query.addBindValue(path);
    // "last" is a QVariant so that a null one can be passed. It is stored as NULL, which marks a
    // course that was not opened yet.
    query.addBindValue(last);
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
}

// Makes the parent folders too, so that a path such as "data/v.png" works in an empty folder. The
// one byte gives the file some content.
void Touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
}

// Answers the next folder dialog: cancels it, or chooses folder.
void AnswerFolderDialog(const QString &folder)
{
    // The dialog blocks its caller in an event loop of its own, so the answer must be scheduled
    // before the dialog opens. The timer fires inside that loop and finds the dialog as the active
    // modal widget.
    QTimer::singleShot(100, [folder] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        if (folder.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->setDirectory(folder);
        // accept() is protected in QFileDialog, but as a slot it can be called by name.
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

// Only a visible dialog counts. One that was answered earlier may still be a child of the parent,
// and its buttons must not be clicked in place of the new one's. Returns null when no dialog is
// open.
WDialog *OpenDialog(QWidget *parent)
{
    const QList<WDialog *> dialogs = parent->findChildren<WDialog *>();
    for (WDialog *d : dialogs)
        if (d->isVisible())
            return d;
    return nullptr;
}

// Finds the button by its shown text, which ties the tests to the English catalogue installed in
// init(). Returns null when no button has that text.
QPushButton *DialogButton(WDialog *dialog, const QString &text)
{
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

} // namespace

// Each test gets its own data, database and window from init(), so the tests do not depend on
// their order. The usual path is to write rows with AddRow(), call Home() on the side panel to
// rebuild the list from the table, and then look at the entries in the layout. A row added without
// a rebuild is not on the page yet.
class TestCourseList : public QObject
{
    Q_OBJECT
    TestData *data = nullptr;
    // One translator serves all the tests, so cleanup() uninstalls it before the next init()
    // installs it again.
    QTranslator translator;
    Win *win = nullptr;

    // Reads the entries in layout order, which is the order on the page. Hidden ones are included,
    // since a hidden widget keeps its place in a layout. The pointers hold only until the next
    // rebuild, which deletes the old entries.
    QList<WCourse *> Entries()
    {
        QList<WCourse *> list;
        QLayout *layout = win->Side()->CourseList()->Content()->layout();
        for (int i = 0; i < layout->count(); ++i)
            if (auto *entry = qobject_cast<WCourse *>(layout->itemAt(i)->widget()))
                list << entry;
        return list;
    }

    QStringList Titles()
    {
        QStringList titles;
        // The label starts with an invisible mark for the writing direction, U+200E or U+200F.
        // Both are taken out so that titles can be compared with the plain names.
        for (WCourse *entry : Entries())
            titles << entry->findChild<QLabel *>("name")->text().remove(QChar(0x200E)).remove(QChar(0x200F));
        return titles;
    }

private slots:
    void init()
    {
        data = new TestData;
        QVERIFY(TestDb::Start());
        QVERIFY(Main::InstallCatalogue(translator, "English"));
        win = new Win();
        // isVisible() is true only when the window around a widget is shown as well, so the tests
        // wait for the window first.
        QVERIFY(QTest::qWaitForWindowExposed(win));
    }

    void cleanup()
    {
        // The window goes first, while the database and the test data it works with are still
        // there; they are then taken down in the reverse order of init().
        delete win;
        win = nullptr;
        QCoreApplication::removeTranslator(&translator);
        TestDb::Stop();
        delete data;
    }

    void orderRecentFirstNeverOpenedLast()
    {
        // A null QVariant of an integer type is bound as NULL, so this course was never opened.
        AddRow(1, "Never A", "", QVariant(QVariant::LongLong));
        AddRow(2, "Older", "", 1000);
        AddRow(3, "Never B", "", QVariant(QVariant::LongLong));
        AddRow(4, "Newest", "", 3000);
        win->Side()->Home();
        const QStringList titles = Titles();
        QCOMPARE(titles.mid(0, 2), (QStringList{"Newest", "Older"}));
        // The two courses without a time have no order between them that the test could rely on,
        // so they are compared as a set.
        QCOMPARE(QSet<QString>(titles.begin() + 2, titles.end()), (QSet<QString>{"Never A", "Never B"}));
        // The list and the empty notice exclude each other: one is shown exactly when the other is
        // hidden.
        QVERIFY(win->Side()->CourseList()->isVisible());
        QVERIFY(win->Side()->EmptyNotice()->isHidden());
    }

    void entryShowsTitleAndLowerCaseKeys()
    {
        AddRow(1, "Data Science", "<b>Numbers</b> Day", 1);
        win->Side()->Home();
        WCourse *entry = Entries().value(0);
        QVERIFY(entry);
        // The mark in front of a Latin name is U+200E, left-to-right. Titles() strips it; here it
        // is checked.
        QCOMPARE(entry->findChild<QLabel *>("name")->text(), QString(QChar(0x200E)) + "Data Science");
        QCOMPARE(entry->findChild<QLabel *>("name")->toolTip(), QString("data science"));
        QCOMPARE(entry->NameKey(), QString("data science"));
        QCOMPARE(entry->DescKey(), QString("<b>numbers</b> day"));
        QCOMPARE(entry->Path(), QString("/nowhere"));
        auto *desc = entry->findChild<QLabel *>("desc");
        // Without text interaction the label ignores mouse presses, and Qt hands an ignored press
        // to the parent. A click on the description can thus reach the entry.
        QCOMPARE(desc->textInteractionFlags(), Qt::NoTextInteraction);
        QVERIFY(desc->text().contains("<b>Numbers</b> Day"));
    }

    void emptyLibraryOffersToAdd()
    {
        win->Side()->Home();
        QVERIFY(win->Side()->CourseList()->isHidden());
        QVERIFY(win->Side()->EmptyNotice()->isVisible());
        QVERIFY(!win->Side()->EmptyNotice()->findChild<QPushButton *>("submit")->text().isEmpty());

        // A faulty package: its message, nothing added.
        QTemporaryDir bad;
        QFile broken(bad.path() + "/course.json");
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("{\"lid\": ");
        // QFile buffers what is written. Closing it puts the bytes on the disk before AddFolder()
        // reads them.
        broken.close();
        win->Side()->CourseList()->AddFolder(bad.path());
        // The faulty package is refused during the call, so the dialog is open as soon as
        // AddFolder() returns.
        WDialog *dialog = OpenDialog(win);
        QVERIFY(dialog);
        QVERIFY(static_cast<QLabel *>(dialog->Body())->text().contains("course.json"));
        QTest::mouseClick(DialogButton(dialog, "OK"), Qt::LeftButton);
        QCOMPARE(TestDb::Count("SELECT * FROM courses"), 0);
        QVERIFY(win->Side()->EmptyNotice()->isVisible());

        // A folder that is no package and holds no media: the import's
        // look at it says so, nothing added, back to the notice.
        QTemporaryDir empty;
        win->Side()->CourseList()->AddFolder(empty.path());
        // The search for media goes on after AddFolder() has returned, so the dialog is awaited
        // for up to 10 seconds. The assignment inside the condition is repeated on each try and
        // leaves the found dialog for the next lines.
        QTRY_VERIFY_WITH_TIMEOUT((dialog = OpenDialog(win)) != nullptr, 10000);
        QVERIFY(static_cast<QLabel *>(dialog->Body())->text().contains("holds no video or audio files"));
        QTest::mouseClick(DialogButton(dialog, "OK"), Qt::LeftButton);
        QCOMPARE(TestDb::Count("SELECT * FROM courses"), 0);
        QTRY_VERIFY(win->Side()->EmptyNotice()->isVisible());

        QTemporaryDir good;
        QFile file(good.path() + "/course.json");
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A package with no entries in "data" is accepted, so this is enough for a course on the
        // list.
        file.write(QJsonDocument(QJsonObject{{"lid", kLid}, {"cid", kItem}, {"info", QJsonObject{{"name", "Added"}}},
                                             {"data", QJsonArray{}}, {"sync", 1}})
                       .toJson());
        file.close();
        // Written straight into the table, with no Home() after it. That it appears below shows
        // that a successful AddFolder() rebuilds the list itself.
        AddRow(1, "Opened Before", "", 5);
        win->Side()->CourseList()->AddFolder(good.path());
        // Adding stores the current time in "last", which is far above 5, so the new course comes
        // first.
        QCOMPARE(Titles(), (QStringList{"Added", "Opened Before"}));
        QVERIFY(win->Side()->CourseList()->isVisible());
        QVERIFY(win->Side()->EmptyNotice()->isHidden());
    }

    void filterAndRebuildClearsSearch()
    {
        // The falling "last" values put the entries in the order they are added here.
        AddRow(1, "Data Science", "Numbers", 3);
        AddRow(2, "Drawing", "<div>pencil</div>", 2);
        AddRow(3, QString::fromUtf8("آموزش ریاضی"), "", 1);
        win->Side()->Home();
        SCourses *list = win->Side()->CourseList();
        auto shown = [this] {
            QStringList titles;
            // isHidden() tells whether the entry itself was hidden, whatever its parents do. That
            // matters after typing, when the scroll area is hidden but its three entries still
            // count as shown.
            for (WCourse *entry : Entries())
                if (!entry->isHidden())
                    titles << entry->NameKey();
            return titles;
        };
        list->Search("data");
        QCOMPARE(shown(), QStringList{"data science"});
        // Search() compares the text as given with lower-case keys, so a capital letter finds
        // nothing. Whoever passes typed text has to lower it first.
        list->Search("Data");  // keys are lower-case
        QCOMPARE(shown(), QStringList{});
        // "div" occurs only in the markup of a description, so the filter looks through
        // descriptions with their tags.
        list->Search("div");
        QCOMPARE(shown(), QStringList{"drawing"});
        // The name ends with this word and has no space after it. The text is not trimmed, so the
        // trailing space prevents a match.
        list->Search(QString::fromUtf8("ریاضی "));
        QCOMPARE(shown(), QStringList{});
        list->Search(QString::fromUtf8("آموزش"));
        QCOMPARE(shown(), QStringList{QString::fromUtf8("آموزش ریاضی")});

        // Typed: one filter with the lower-cased text after the pause.
        list->Search("");
        QTest::mouseClick(list->findChild<QPushButton *>("searchButton"), Qt::LeftButton);
        // Upper-case typing has to be lowered by the field: "num" is then found in the description
        // "Numbers".
        QTest::keyClicks(list->findChild<QLineEdit *>("searchField"), "NUM");
        // Right after the keys the filter has not run yet. The three entries are unchanged, but
        // the scroll area is out of sight until the pause is over.
        QCOMPARE(shown().size(), 3);
        QVERIFY(list->Scroll()->isHidden());
        QTRY_COMPARE_WITH_TIMEOUT(shown(), QStringList{"data science"}, 4000);
        QVERIFY(!list->Scroll()->isHidden());

        // Going home while a search is open must end it: the field is emptied, the head row
        // returns and no entry stays filtered out.
        win->Side()->Home();
        QVERIFY(list->findChild<QLineEdit *>("searchField")->text().isEmpty());
        QVERIFY(!list->HeadRow()->isHidden());
        QCOMPARE(shown().size(), 3);
    }

    void rebuildShowsRowsAsTheyAreNow()
    {
        AddRow(1, "Gone", "", 3);
        AddRow(2, "Renamed", "<b>old</b>", 2);
        AddRow(3, "Moved", "", 1);
        win->Side()->Home();
        // A QPointer turns null when its object is deleted, so the end of the old entry can be
        // observed without touching freed memory.
        QPointer<WCourse> gone = Entries().value(0);
        QSqlQuery query;
        // The three statements change the table behind the widgets' backs: one course goes, one
        // gets a new text, and one moves to the top with "last" 9. Only the rebuild can bring this
        // onto the page.
        QVERIFY(query.exec("DELETE FROM courses WHERE info LIKE '%Gone%'"));
        QVERIFY(query.exec(R"(UPDATE courses SET info='{"name":"New Name","desc":"<i>new</i>"}' WHERE info LIKE '%Renamed%')"));
        QVERIFY(query.exec("UPDATE courses SET path='/elsewhere', last=9 WHERE info LIKE '%Moved%'"));

        win->Side()->Home();
        QCOMPARE(Titles(), (QStringList{"Moved", "New Name"}));
        QCOMPARE(Entries()[0]->Path(), QString("/elsewhere"));
        QCOMPARE(Entries()[1]->DescKey(), QString("<i>new</i>"));
        QVERIFY(Entries()[1]->findChild<QLabel *>("desc")->text().contains("<i>new</i>"));
        QVERIFY(gone->isHidden());  // out of sight until the event loop deletes it
        // The old entry is deleted from the event loop, which runs while this check waits.
        QTRY_VERIFY(!gone);
        // Counts the widgets and not the layout items, so an old entry left behind outside the
        // layout would be found.
        QCOMPARE(win->Side()->CourseList()->Content()->findChildren<WCourse *>().size(), 2);
    }

    void leftClickOpensTheCourse()
    {
        // Requests to the course service fail at once on a closed local
        // port: the course opens from its stored row.
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", 1));
        QTemporaryDir folder;
        AddRow(1, "Course", "", 1, folder.path(), R"([{"type":"txt","stat":1,"name":"Page","_id":"aaaaaaaaaaaaaaaaaaaaaaaa"}])");
        win->Side()->Home();
        WCourse *entry = Entries().value(0);
        // The menu holds up the click below until it is closed, so closing it has to be scheduled
        // first.
        QTimer::singleShot(100, [] {
            if (QWidget *menu = QApplication::activePopupWidget())
                menu->close();
        });
        QTest::mouseClick(entry, Qt::RightButton);  // the menu, not the course
        QVERIFY(!win->Opening()->IsOpen());
        // The click lands on the label inside the entry and must still open the course.
        QTest::mouseClick(entry->findChild<QLabel *>("name"), Qt::LeftButton);
        QVERIFY(win->Opening()->IsOpen());
        // IsOpen() is true at once, but the page appears only when the opening is through with its
        // failed requests, hence the long wait.
        QTRY_VERIFY_WITH_TIMEOUT(!win->Side()->CoursePage()->isHidden(), 10000);
        QVERIFY(win->Side()->CourseList()->isHidden());
        QCOMPARE(win->Side()->CoursePage()->Title()->text(), QString("Course"));
        // Opening the course also makes its data folder, which was not there before.
        QVERIFY(QFileInfo(folder.path() + "/data").isDir());
        // The proxy applies to the whole application, so it is set back for the tests that follow.
        QNetworkProxy::setApplicationProxy(QNetworkProxy());
    }

    void menuEntries()
    {
        AddRow(1, "Course", "", 1);
        win->Side()->Home();
        WCourse *entry = Entries().value(0);
        QStringList labels;
        QTimer::singleShot(100, [&labels] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY(menu);
            // The menu's items are widget actions, so the text is on the label each one carries
            // and not on the action.
            for (QAction *action : menu->actions())
                labels << qobject_cast<QLabel *>(static_cast<QWidgetAction *>(action)->defaultWidget())->text();
            // The right click below returns only when the menu is closed.
            menu->close();
        });
        QTest::mouseClick(entry, Qt::RightButton);
        QCOMPARE(labels, (QStringList{"Package Support Page", "Download Page", "Show Storage Location",
                                      "Change Storage Location", "Delete Files", "Delete Course"}));
        // Builds the same digits as AddRow() did for n = 1.
        const QString lid = kLid, cid = QString("%1").arg(1, 24, 10, QChar('0'));
        QCOMPARE(entry->SupportUrl(), "https://" + domain + "/" + lid + "/" + cid);
        QVERIFY(entry->DownloadUrl().startsWith("https://" + domain + "/"));
        QVERIFY(entry->DownloadUrl().contains("/" + lid));
        // The course id is the fragment of the download address, while the support address above
        // has it as the last part of the path.
        QVERIFY(entry->DownloadUrl().endsWith("#" + cid));
    }

    void changeLocation()
    {
        QTemporaryDir oldFolder, newFolder;
        AddRow(1, "Course", "", 1, oldFolder.path());
        win->Side()->Home();
        WCourse *entry = Entries().value(0);

        // An empty folder makes the helper cancel the dialog. Neither the entry nor the stored row
        // may change then.
        AnswerFolderDialog(QString());
        entry->ChangeLocation();
        QCOMPARE(entry->Path(), oldFolder.path());
        QSqlQuery query("SELECT path FROM courses");
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), oldFolder.path());

        AnswerFolderDialog(newFolder.path());
        entry->ChangeLocation();
        QCOMPARE(entry->Path(), newFolder.path());
        // The entry and the table must agree on the new path; if only the entry knew it, the next
        // rebuild would bring back the old one.
        query.exec("SELECT path FROM courses");
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), newFolder.path());
    }

    void showLocationFallsBackToCopy()
    {
        AddRow(1, "Course", "", 1, "/no/such/<folder>");
        win->Side()->Home();
        WCourse *entry = Entries().value(0);
        QList<QUrl> asked;
        Desktop::SetOpener([&asked](const QUrl &url) {
            asked << url;
            return false;  // nothing on this desktop opens folders
        });
        entry->ShowLocation();
        // Taken out before the checks, because a failed check leaves the function at once and the
        // opener refers to the local list "asked".
        Desktop::SetOpener(nullptr);
        QCOMPARE(asked, QList<QUrl>{QUrl::fromLocalFile("/no/such/<folder>")});
        WDialog *dialog = OpenDialog(entry);
        QVERIFY(dialog);
        // The dialog shows rich text, so the angle brackets of the path are escaped there. The
        // clipboard must get the path as it is.
        QVERIFY(static_cast<QLabel *>(dialog->Body())->text().contains("/no/such/&lt;folder&gt;"));
        QTest::mouseClick(DialogButton(dialog, "Copy"), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("/no/such/<folder>"));
    }

    void deleteFilesKeepsForeignFiles_data()
    {
        QTest::addColumn<bool>("ownPicturesOnly");
        QTest::newRow("image store holds only the course's pictures") << true;
        QTest::newRow("image store holds a foreign file") << false;
    }

    void deleteFilesKeepsForeignFiles()
    {
        QFETCH(bool, ownPicturesOnly);
        QTemporaryDir folder;
        const QString f = folder.path();
        const QString other = "bbbbbbbbbbbbbbbbbbbbbbbb";
        // The descriptor has the lesson's id in upper case while the files are named in lower
        // case. Deletion must still find them.
        const QByteArray descriptor = QString("[{\"type\":\"vid\",\"_id\":\"%1\",\"img\":\"v.png\"},"
                                              "{\"type\":\"txt\",\"_id\":\"cccccccccccccccccccccccc\",\"imgs\":[\"t.png\"]}]")
                                          .arg(kItem.toUpper())
                                          .toUtf8();
        AddRow(1, "Course", "", 1, f, descriptor);
        // The cover is named in the info and not in the descriptor, so the pictures to delete come
        // from both.
        QSqlQuery("UPDATE courses SET info='{\"name\":\"Course\",\"img\":\"cover.png\"}'");
        // Belonging to the course are the two variants of the lesson and the three pictures. The
        // other lesson file, the notes and "mine.orvi" match no id of the descriptor.
        for (const QString &name : QStringList{kItem + ".orvi", kItem + "L.orvi", other + ".orvi", "notes.txt", "mine.orvi",
                                    "data/v.png", "data/t.png", "data/cover.png"})
            Touch(f + "/" + name);
        if (!ownPicturesOnly)
            Touch(f + "/data/own.txt");
        win->Side()->Home();
        WCourse *entry = Entries().value(0);

        // Only opens the question. Files go when its button is clicked.
        entry->DeleteFiles();
        WDialog *dialog = OpenDialog(entry);
        QVERIFY(dialog);
        QVERIFY(static_cast<QLabel *>(dialog->Body())->text().contains("course"));
        QTest::mouseClick(DialogButton(dialog, "Delete Files"), Qt::LeftButton);

        QStringList left;
        QDirIterator it(f, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        // Cuts the folder and the slash after it, so the names can be compared with the relative
        // ones below. They are sorted since QDirIterator promises no order.
        while (it.hasNext())
            left << it.next().mid(f.size() + 1);
        left.sort();
        QStringList expected{other + ".orvi", "mine.orvi", "notes.txt"};
        // The data folder is removed only when the course's pictures were all it held; a foreign
        // file keeps both itself and the folder.
        if (!ownPicturesOnly)
            expected << "data" << "data/own.txt";
        expected.sort();
        QCOMPARE(left, expected);
        QCOMPARE(TestDb::Count("SELECT * FROM courses"), 1);  // the course stays
    }

    void deleteFilesLeavesLinkedFolder()
    {
        QTemporaryDir folder, elsewhere;
        Touch(elsewhere.path() + "/v.png");
        // The data folder is a link to a folder elsewhere that holds a picture with the very name
        // the descriptor lists. Following the link would delete a file outside the course.
        QVERIFY(QFile::link(elsewhere.path(), folder.path() + "/data"));
        AddRow(1, "Course", "", 1, folder.path(), "[{\"type\":\"vid\",\"_id\":\"aaaaaaaaaaaaaaaaaaaaaaaa\",\"img\":\"v.png\"}]");
        // Called directly with folder, descriptor and info, without entry or dialog. Leaving the
        // linked picture alone still counts as success.
        QVERIFY(WCourse::RemoveFiles(folder.path(), "[{\"type\":\"vid\",\"_id\":\"aaaaaaaaaaaaaaaaaaaaaaaa\",\"img\":\"v.png\"}]",
                                     "{}"));
        QVERIFY(QFile::exists(elsewhere.path() + "/v.png"));
    }

    // A course imported from a folder: no help-site pages in its menu, and
    // Delete Files removes its storage copy's files, never the learner's
    // folder, even when the storage location was changed to (a folder in) it.
    void importedCourseMenuAndDeleteFiles_data()
    {
        QTest::addColumn<QString>("storage");  // relative to the learner's folder's parent
        QTest::addColumn<bool>("removed");
        // Three places for the storage: beside the learner's folder, the folder itself, and one
        // inside it. Only in the first may anything be deleted.
        QTest::newRow("storage copy apart from the folder") << "copy" << true;
        QTest::newRow("storage changed to the folder") << "learner" << false;
        QTest::newRow("storage changed to a folder inside it") << "learner/sub" << false;
    }

    void importedCourseMenuAndDeleteFiles()
    {
        QFETCH(QString, storage);
        QFETCH(bool, removed);
        QTemporaryDir root;
        const QString source = root.path() + "/learner";
        const QString folder = root.path() + "/" + storage;
        QVERIFY(QDir().mkpath(folder));
        // The first two names belong to the course by its descriptor and info. The third is a
        // learner's own file and must stay in each case, even in the storage copy.
        const QStringList files{kItem + ".orvi", "data/cover.png", "01 Intro.mp4"};
        for (const QString &name : files)
            Touch(folder + "/" + name);
        const QByteArray descriptor = QString("[{\"type\":\"vid\",\"_id\":\"%1\",\"cdn\":[]}]").arg(kItem).toUtf8();
        AddRow(1, "Imported", "", 1, folder, descriptor);
        QSqlQuery update;
        update.prepare("UPDATE courses SET info=?");
        // "source" records the folder the course was imported from. Delete Files has to compare
        // the storage path with it, because the file names alone do not tell the copy from the
        // original.
        update.addBindValue(QString(QJsonDocument(QJsonObject{{"name", "Imported"}, {"img", "cover.png"}, {"source", source}})
                                        .toJson(QJsonDocument::Compact)));
        QVERIFY(update.exec());
        win->Side()->Home();
        WCourse *entry = Entries().value(0);

        QStringList labels;
        QTimer::singleShot(100, [&labels] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY(menu);
            for (QAction *action : menu->actions())
                labels << qobject_cast<QLabel *>(static_cast<QWidgetAction *>(action)->defaultWidget())->text();
            menu->close();
        });
        QTest::mouseClick(entry, Qt::RightButton);
        // The two web pages are missing, compared with the six entries in menuEntries().
        QCOMPARE(labels, (QStringList{"Show Storage Location", "Change Storage Location", "Delete Files", "Delete Course"}));

        entry->DeleteFiles();
        WDialog *dialog = OpenDialog(entry);
        QVERIFY(dialog);
        QTest::mouseClick(DialogButton(dialog, "Delete Files"), Qt::LeftButton);
        // In the two cases inside the learner's folder, clicking the button leaves even the files
        // that match the course.
        QCOMPARE(QFile::exists(folder + "/" + kItem + ".orvi"), !removed);
        QCOMPARE(QFile::exists(folder + "/data/cover.png"), !removed);
        QVERIFY(QFile::exists(folder + "/01 Intro.mp4"));
    }

    void downloadButtonShowsTheQueue()
    {
        AddRow(1, "Course", "", 5);
        win->Side()->Home();
        // The player shows an error before the queue is opened, so the check below proves that
        // opening the queue hides it.
        win->Screen()->ErrorLayer()->Show(5, 0, QString());
        QTest::mouseClick(win->Side()->CourseList()->findChild<QPushButton *>("downloads"), Qt::LeftButton);
        auto *queue = win->findChild<SDownloads *>();
        QVERIFY(queue);
        QVERIFY(queue->isVisible());
        QVERIFY(win->Side()->CourseList()->isHidden());
        QVERIFY(win->Screen()->ErrorLayer()->isHidden());
        // The stored window is Off (the default): its notice, no pause button.
        QVERIFY(queue->findChild<QWidget *>("offNotice")->isVisible());
        // The notice of the switched-off window and that of the empty queue are separate and
        // appear together.
        QVERIFY(queue->findChild<QWidget *>("emptyNotice")->isVisible());
        QVERIFY(queue->findChild<QWidget *>("pause")->isHidden());
        QTest::mouseClick(queue->BackButton(), Qt::LeftButton);
        QVERIFY(queue->isHidden());
        QVERIFY(win->Side()->CourseList()->isVisible());
    }

    void deleteCourseKeepsFilesAndDownloads()
    {
        QTemporaryDir folder;
        Touch(folder.path() + "/" + kItem + ".orvi");
        AddRow(1, "Gone", "", 2, folder.path());
        AddRow(2, "Stays", "", 1);
        QSqlQuery query;
        // A waiting download of the first course. Deleting the course must leave this row, as the
        // last count shows.
        query.prepare("INSERT INTO downloads (lid, cid, mid, low, size, name) VALUES (?, ?, ?, 0, 100, 'x')");
        query.addBindValue(CourseStore::Id(kLid));
        query.addBindValue(CourseStore::Id(QString("%1").arg(1, 24, 10, QChar('0'))));
        query.addBindValue(CourseStore::Id(kItem));
        QVERIFY(query.exec());
        win->Side()->Home();
        WCourse *entry = Entries().value(0);
        QCOMPARE(entry->NameKey(), QString("gone"));

        entry->DeleteCourse();
        WDialog *dialog = OpenDialog(entry);
        QVERIFY(dialog);
        // The question names the course by its lower-case key, "gone".
        QVERIFY(static_cast<QLabel *>(dialog->Body())->text().contains("Are you sure you want to delete gone?"));
        QTest::mouseClick(DialogButton(dialog, "Cancel"), Qt::LeftButton);
        QCOMPARE(TestDb::Count("SELECT * FROM courses"), 2);

        // Watches the entry, which is deleted along with its course; the plain pointer must not be
        // used after that.
        QPointer<WCourse> gone = entry;
        entry->DeleteCourse();
        // The dialog cancelled above is no longer visible, so OpenDialog() picks the new one.
        QTest::mouseClick(DialogButton(OpenDialog(entry), "Delete Course"), Qt::LeftButton);
        QCOMPARE(TestDb::Count("SELECT * FROM courses"), 1);
        // The row is gone as soon as the button is clicked, but the list follows through the event
        // loop, so this check waits.
        QTRY_COMPARE(Titles(), QStringList{"Stays"});
        QTRY_VERIFY(!gone);
        QVERIFY(QFile::exists(folder.path() + "/" + kItem + ".orvi"));
        QCOMPARE(TestDb::Count("SELECT * FROM downloads"), 1);

        // A course imported from a folder: the player's copy goes too.
        const QString copy = CourseStore::ImportedFolder(CourseStore::Id(QString("%1").arg(3, 24, 10, QChar('0'))));
        // Puts a file where the player keeps the copy of an imported course, at the path that
        // ImportedFolder() derives from the course id. AddRow() must use the same n and this path
        // for the course to be taken as that copy's owner.
        Touch(copy + "/" + kItem + ".orvi");
        AddRow(3, "Imported", "", 3, copy);
        win->Side()->Home();
        // "last" 3 puts the imported course before "Stays" with 1, so it is the first entry.
        entry = Entries().value(0);
        QCOMPARE(entry->NameKey(), QString("imported"));
        entry->DeleteCourse();
        QTest::mouseClick(DialogButton(OpenDialog(entry), "Delete Course"), Qt::LeftButton);
        QTRY_COMPARE(Titles(), QStringList{"Stays"});
        // Unlike the folder of the first course, whose lesson file was kept, the copy is removed
        // whole.
        QVERIFY(!QFileInfo::exists(copy));
    }
};

QTEST_MAIN(TestCourseList)
#include "tst_courselist.moc"
