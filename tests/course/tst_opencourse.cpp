// Opening a course against the test course service: refused, newer,
// current and unreadable refreshes, no network, the course picture and the
// descriptor's pictures (in parallel, fetched again while missing, unsafe
// names refused), a second click while opening, and a vanished row.
#include "TestCourseService.h"
#include "TestServer.h"
#include "support/TestData.h"
#include "support/TestDb.h"

#include "base/Configs.h"
#include "player/MError.h"
#include "player/MLoad.h"
#include "widgets/WDialog.h"
#include "app/Win.h"
#include "library/CourseOpening.h"
#include "library/MImage.h"
#include "library/SCourse.h"
#include "library/SCourses.h"
#include "library/WSide.h"
#include "player/WMain.h"

#include <QImage>
#include <QJsonDocument>
#include <QLabel>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QByteArray kLid = QByteArray::fromHex("00112233445566778899aabb");
const QByteArray kCid = QByteArray::fromHex("ccddeeff0011223344556677");
const QByteArray kOtherCid = QByteArray::fromHex("ccddeeff0011223344556688");

// Gives both the bytes that addCourse stores and the bytes a test expects. QJsonObject keeps its
// keys sorted, so the order in which a test writes them does not matter.
QByteArray compact(const QJsonObject &o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }
QByteArray compact(const QJsonArray &a) { return QJsonDocument(a).toJson(QJsonDocument::Compact); }

QJsonArray descriptor(const QString &segment)
{
    return QJsonArray{QJsonObject{{"type", "seg"}, {"stat", 1}, {"name", segment}},
                      QJsonObject{{"type", "txt"}, {"stat", 1}, {"name", "Page"}, {"_id", "0000000000000000000000a1"},
                                  {"text", "<p>x</p>"}, {"imgs", QJsonArray{"p1.png", "p2.png"}}}};
}

} // namespace

// A test puts rows in with addCourse, sets the service's answer or fault, clicks through
// win->Course and then checks the window, the row, the stored files or the server's log. Window,
// database and storage folder are set up anew for each test; server and service live for the whole
// run, so init has to clear what a test left in them.
class TestOpenCourse : public QObject
{
    Q_OBJECT
    TestData *data = nullptr;
    TestServer *server = nullptr;
    TestCourseService *service = nullptr;
    QTemporaryDir served;  // the service's pictures
    // A pointer, unlike the served folder, because init makes a new one for each test: a picture
    // left from an earlier test would count as already fetched.
    QTemporaryDir *storage = nullptr;  // the course's storage folder
    Win *win = nullptr;

    void servePicture(const QString &name, QColor colour = Qt::blue)
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(colour);
        QVERIFY(image.save(served.filePath(name)));
    }

    // The column last is left out of the insert and starts as NULL, which is how the tests
    // recognise a course that has not been opened.
    void addCourse(const QByteArray &cid, const QJsonObject &info, const QJsonArray &course, qint64 sync,
                   const QString &path = QString())
    {
        QSqlQuery query;
        query.prepare("INSERT INTO courses (lid, cid, info, data, path, sync) VALUES (?, ?, ?, ?, ?, ?)");
        query.addBindValue(kLid);
        query.addBindValue(cid);
        query.addBindValue(QString::fromUtf8(compact(info)));
        query.addBindValue(compact(course));
        // isNull, not isEmpty: an argument left out falls back to the storage folder, while an
        // empty string goes into the row as it is. The case "no storage folder" of
        // vanishedRowIsReported needs that difference.
        query.addBindValue(path.isNull() ? storage->path() : path);
        query.addBindValue(sync);
        QVERIFY(query.exec());
    }

    // Columns by index: 0 info, 1 data, 2 sync, 3 last. A missing row or a failed query gives an
    // empty list, so a test that indexes the result at once must know that the row exists.
    QVariantList row(const QByteArray &cid = kCid)
    {
        QSqlQuery query;
        query.prepare("SELECT info, data, sync, last FROM courses WHERE lid = ? AND cid = ?");
        query.addBindValue(kLid);
        query.addBindValue(cid);
        if (!query.exec() || !query.next())
            return {};
        return {query.value(0), query.value(1), query.value(2), query.value(3)};
    }

    // Made for polling with QTRY_VERIFY, so the page may still be missing and is checked first.
    // The enabled side is part of the condition because the side stays disabled while an opening
    // is under way.
    bool opened() const { return win->Side()->CoursePage() && win->Side()->CoursePage()->isVisible() && win->Side()->isEnabled(); }
    QString pageTitle() const { return win->Side()->CoursePage()->Title()->text(); }
    QString errorText() const { return win->Screen()->ErrorLayer()->Text(); }
    // Pictures sit in the folder data below the storage folder; an empty name gives that folder
    // itself, which the tests use to list it.
    QString stored(const QString &name) const { return QDir(storage->path()).filePath("data/" + name); }

    // Closes the open course the way the page's back button leaves it.
    void closeCourse()
    {
        win->Opening()->Close();
        win->Side()->Home();
    }

private slots:
    void initTestCase()
    {
        server = new TestServer({TP_SERVICE_HOST, TP_CONTENT_HOST, QStringLiteral("*.") + TP_CONTENT_HOST});
        QString error;
        QVERIFY2(server->Listen(0, &error), qPrintable(error));
        server->Install();
        service = new TestCourseService(server);
        service->SetPictures(served.path());
        servePicture("course.png", Qt::red);
        for (const char *name : {"p1.png", "p2.png", "p3.png", "p4.png", "q.png"})
            servePicture(name);
    }

    void cleanupTestCase()
    {
        TestServer::Uninstall();
        delete server;
    }

    void init()
    {
        data = new TestData;
        storage = new QTemporaryDir;
        QVERIFY(TestDb::Start());
        CONFS->ltr = true;
        service->refreshFault = {};
        service->pictureFault = {};
        service->failPictures.clear();
        // An earlier test may have set a course with sync 20. Rows here are stored with sync 10,
        // so that course would count as newer and replace them.
        service->SetCourse(kLid, kCid, {});
        service->refreshes.clear();
        server->Clear();
        win = new Win();
        QVERIFY(QTest::qWaitForWindowExposed(win));
    }

    void cleanup()
    {
        // Requests of this window that are still on their way would show up
        // in the next test's log.
        QTRY_COMPARE(server->inFlight, 0);
        // From here the order is that of init reversed: the window goes before the database and
        // the folder it uses. win is already null after closingWhilePicturesAreUnderWay, and
        // deleting null does nothing.
        delete win;
        QTest::qWait(100);
        win = nullptr;
        TestDb::Stop();
        delete storage;
        delete data;
    }

    void refusedStatusShowsTheErrorOverlay_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("503 has no text of its own") << 503 << "Unknown Error 503-0.";
        QTest::newRow("404") << 404 << "Unknown Error 404-0.";
        QTest::newRow("550 is shown with its code's text") << 550 << "App UpReq.";
    }

    // A refusal differs from a lost connection: the stored row is there, yet it is not opened. The
    // overlay is waited for and the rest is checked at once, so flag, side and cursor must be back
    // in place by the time the overlay shows.
    void refusedStatusShowsTheErrorOverlay()
    {
        QFETCH(int, status);
        QFETCH(QString, message);
        addCourse(kCid, {{"name", "Stored"}}, descriptor("One"), 10);
        service->refreshFault.status = status;
        win->Course(kLid, kCid);
        QTRY_VERIFY(win->Screen()->ErrorLayer()->isVisible());
        QCOMPARE(errorText(), message);
        QVERIFY(!win->Opening()->IsOpen());
        QVERIFY(win->Side()->isEnabled());
        QCOMPARE(win->cursor().shape(), Qt::ArrowCursor);
        QVERIFY(!win->Side()->CoursePage()->isVisible());
        QVERIFY(row()[3].isNull());  // not an opening: last stays unset
        // The stored descriptor names two pictures, so an empty log shows that none is asked for
        // before the refresh has been accepted.
        QVERIFY(server->Requests(TP_SERVICE_HOST, "/img/").isEmpty());
        // The flag is clear: the next click opens.
        service->refreshFault = {};
        win->Course(kLid, kCid);
        QTRY_VERIFY(opened());
        QTRY_VERIFY(QFile::exists(stored("p2.png")));
    }

    // The row starts at sync 10 and the service holds 20. The request must carry 10, the answer
    // must replace info, data and sync in the row, and the page must show the new name.
    void newerDescriptorIsStored()
    {
        addCourse(kCid, {{"name", "Stored"}}, descriptor("Old segment"), 10);
        const QJsonObject info{{"name", "Refreshed"}, {"desc", "new"}, {"img", "course.png"}};
        const QJsonArray course = descriptor("New segment");
        service->SetCourse(kLid, kCid, {info, course, 20});
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        win->Course(kLid, kCid);
        QTRY_VERIFY(opened());

        QCOMPARE(service->refreshes.size(), 1);
        QCOMPARE(service->refreshes[0].sync, qint64(10));
        QCOMPARE(service->refreshes[0].lid, kLid);
        QCOMPARE(service->refreshes[0].cid, kCid);
        const QVariantList saved = row();
        QCOMPARE(saved[0].toString().toUtf8(), compact(info));
        QCOMPARE(saved[1].toByteArray(), compact(course));
        QCOMPARE(saved[2].toLongLong(), qint64(20));
        QVERIFY(saved[3].toLongLong() >= before);
        QVERIFY(pageTitle().contains("Refreshed"));
        QCOMPARE(win->Opening()->Current().lid, kLid);
        QCOMPARE(win->Opening()->Current().cid, kCid);
        QCOMPARE(win->Opening()->Current().folder.absolutePath(), QDir(storage->path()).absolutePath());

        // The course picture is fetched and shown; the ring is gone.
        QTRY_VERIFY(win->findChild<MImage *>()->isVisible());
        QVERIFY(QFile::exists(stored("course.png")));
        QVERIFY(win->Screen()->LoadingLayer()->isHidden());
        QCOMPARE(win->Screen()->CourseImage(), QStringLiteral("course.png"));

        // Current now: a second opening keeps the row as it is.
        closeCourse();
        win->Course(kLid, kCid);
        QTRY_VERIFY(opened());
        // Sending 20 shows that the sync saved by the first opening is the one used. It equals the
        // service's own, so the answer brings no course and the data stays as it was.
        QCOMPARE(service->refreshes.last().sync, qint64(20));
        QCOMPARE(row()[1].toByteArray(), compact(course));
    }

    void withoutNetworkTheStoredRowOpens()
    {
        // No picture either: the ring still goes.
        addCourse(kCid, {{"name", "Stored"}}, descriptor("Old segment"), 10);
        service->SetCourse(kLid, kCid, {{{"name", "Refreshed"}}, descriptor("New"), 20});
        service->refreshFault.drop = true;
        win->Course(kLid, kCid);
        QTRY_VERIFY(opened());
        QVERIFY(pageTitle().contains("Stored"));
        QCOMPARE(row()[2].toLongLong(), qint64(10));
        // Opening offline counts as an opening: last is set although the refresh failed, unlike
        // after a refused status.
        QVERIFY(!row()[3].isNull());
        QTRY_VERIFY(win->Screen()->LoadingLayer()->isHidden());
        QVERIFY(win->findChild<MImage *>()->isHidden());
        QVERIFY(win->Screen()->ErrorLayer()->isHidden());
        QVERIFY(win->Opening()->IsOpen());
    }

    void unreadableAnswerOpensTheStoredRowAndSaysSo()
    {
        addCourse(kCid, {{"name", "Stored"}, {"img", "course.png"}}, descriptor("Old"), 10);
        service->refreshFault.status = 200;
        // Status 200 with a body that is not JSON. The status alone would pass, so the body has to
        // decide.
        service->refreshFault.body = "<html>sign in to the network</html>";
        win->Course(kLid, kCid);
        QTRY_VERIFY(opened());
        QVERIFY(pageTitle().contains("Stored"));
        QCOMPARE(row()[2].toLongLong(), qint64(10));
        QTRY_VERIFY(win->Screen()->ErrorLayer()->isVisible());
        QCOMPARE(errorText(), QStringLiteral("Refresh Unreadable."));
        QVERIFY(win->Opening()->IsOpen());
    }

    // The descriptor spreads picture names over the places the opening must look in: imgs of a
    // page, img of an audio item, img of an exam's items and imgs of the exam. With course.png
    // that makes eight requests, p1.png being named twice.
    void picturesAreFetchedInParallelAndAgainWhileMissing()
    {
        QJsonArray course = descriptor("One");
        course.append(QJsonObject{{"type", "aud"}, {"stat", 1}, {"name", "Talk"}, {"_id", "0000000000000000000000a2"},
                                  {"img", "p3.png"}, {"cdn", QJsonArray{1, 0}}, {"size", QJsonArray{10, 0}}});
        course.append(QJsonObject{{"type", "exm"},
                                  {"stat", 1},
                                  {"name", "Test"},
                                  {"_id", "0000000000000000000000a3"},
                                  {"items", QJsonArray{QJsonObject{{"img", "q.png"}}, QJsonObject{{"img", "gone.png"}}}},
                                  {"imgs", QJsonArray{"p4.png", "p1.png"}}});
        addCourse(kCid, {{"name", "Pictures"}, {"img", "course.png"}}, course, 10);
        // Each answer is held for 300 ms, so requests sent together overlap. Fetched one after
        // another, they could not bring the number of open requests to 3.
        service->pictureFault.delay = 300;
        win->Course(kLid, kCid);
        QTRY_VERIFY(opened());
        for (const char *name : {"course.png", "p1.png", "p2.png", "p3.png", "p4.png", "q.png"})
            QTRY_VERIFY2(QFile::exists(stored(name)), name);
        QTRY_COMPARE(server->inFlight, 0);
        QVERIFY2(server->maxInFlight >= 3, qPrintable(QString::number(server->maxInFlight)));
        QVERIFY(!QFile::exists(stored("gone.png")));
        // p1 is named twice and both requests went out while it was missing.
        QCOMPARE(server->Requests(TP_SERVICE_HOST, "/img/p1.png").size(), 2);
        QCOMPARE(server->Requests(TP_SERVICE_HOST, "/img/gone.png").size(), 1);
        // Fetched pictures are whole: the same bytes as served.
        QFile got(stored("p2.png")), sent(served.filePath("p2.png"));
        QVERIFY(got.open(QIODevice::ReadOnly) && sent.open(QIODevice::ReadOnly));
        QCOMPARE(got.readAll(), sent.readAll());

        // Next opening: only the missing one is asked for again.
        closeCourse();
        server->Clear();
        service->pictureFault = {};
        win->Course(kLid, kCid);
        QTRY_VERIFY(opened());
        QTRY_COMPARE(server->Requests(TP_SERVICE_HOST, "/img/gone.png").size(), 1);
        QTRY_COMPARE(server->inFlight, 0);
        // One request under /img/ in all: the pictures already on disk, course.png among them, are
        // not fetched again.
        QCOMPARE(server->Requests(TP_SERVICE_HOST, "/img/").size(), 1);
    }

    // Four ways to fail: status 500 for p1.png and course.png, 200 without bytes for empty.png, no
    // file for absent.png and 200 with a web page for portal.png. None may leave a file, since a
    // picture present in the folder is not asked for again at the next opening.
    void failedPictureIsNotWritten()
    {
        QJsonArray course{QJsonObject{{"type", "txt"}, {"stat", 1}, {"name", "Page"}, {"_id", "0000000000000000000000a1"},
                                      {"imgs", QJsonArray{"p1.png", "empty.png", "absent.png", "portal.png"}}}};
        addCourse(kCid, {{"name", "Faults"}, {"img", "course.png"}}, course, 10);
        QFile empty(served.filePath("empty.png"));  // answered 200 with no bytes
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        QFile portal(served.filePath("portal.png"));  // a 200 that is a web page, not a picture
        QVERIFY(portal.open(QIODevice::WriteOnly));
        portal.write("<html><body>Sign in to the network</body></html>");
        portal.close();
        service->failPictures = {"p1.png", "course.png"};  // 500
        win->Course(kLid, kCid);
        QTRY_VERIFY(opened());
        QTRY_COMPARE(server->Requests(TP_SERVICE_HOST, "/img/").size(), 5);
        QTRY_VERIFY(win->Screen()->LoadingLayer()->isHidden());
        QTRY_COMPARE(server->inFlight, 0);
        QVERIFY(win->findChild<MImage *>()->isHidden());
        // The whole folder is listed instead of the five names, so a partial file under some other
        // name would fail the test too.
        QCOMPARE(QDir(stored("")).entryList(QDir::Files), QStringList());
    }

    void unsafePictureNamesAreRefused()
    {
        // Names that are not plain file names, for the course picture and
        // the descriptor's pictures alike.
        QFile outside(QDir(storage->path()).filePath("evil.png"));
        // From the data folder, ../evil.png leads to the storage folder itself, where outside
        // looks for it, and ../../q.png leads out of that too. p2.png comes last in its list as
        // the control: it must still arrive after the refused names before it.
        QJsonArray course{
            QJsonObject{{"type", "txt"}, {"stat", 1}, {"name", "Page"}, {"_id", "0000000000000000000000a1"},
                        {"imgs", QJsonArray{"../evil.png", "a/b.png", "..", "/tmp/x.png", "a\\\\b.png", "p2.png"}}},
            QJsonObject{{"type", "exm"}, {"stat", 1}, {"name", "Test"}, {"_id", "0000000000000000000000a3"},
                        {"items", QJsonArray{QJsonObject{{"img", "../../q.png"}}}}}};
        addCourse(kCid, {{"name", "Unsafe"}, {"img", "../evil.png"}}, course, 10);
        win->Course(kLid, kCid);
        QTRY_VERIFY(opened());
        QTRY_VERIFY(QFile::exists(stored("p2.png")));
        QTRY_COMPARE(server->inFlight, 0);
        // The one request is p2.png's: a refused name is dropped before anything is sent, not just
        // before the file is written.
        QCOMPARE(server->Requests(TP_SERVICE_HOST, "/img/").size(), 1);
        QVERIFY(!outside.exists());
        QCOMPARE(QDir(stored("")).entryList(QDir::Files), QStringList{"p2.png"});
        QTRY_VERIFY(win->Screen()->LoadingLayer()->isHidden());
        QVERIFY(win->findChild<MImage *>()->isHidden());
    }

    void linkedImageStoreIsNotWrittenThrough()
    {
        // A package that ships "data" as a link to a folder of the user's:
        // the course's pictures must not land there.
        QTemporaryDir users;
        QVERIFY(QDir(storage->path()).removeRecursively() || true);
        QDir().mkpath(storage->path());
        QVERIFY(QFile::link(users.path(), QDir(storage->path()).filePath("data")));
        QJsonArray course{QJsonObject{{"type", "txt"}, {"stat", 1}, {"name", "Page"}, {"_id", "0000000000000000000000a1"},
                                      {"imgs", QJsonArray{"p1.png"}}}};
        addCourse(kCid, {{"name", "Linked"}, {"img", "course.png"}}, course, 10);
        win->Course(kLid, kCid);
        QTRY_VERIFY(opened());
        QTRY_VERIFY(win->Screen()->LoadingLayer()->isHidden());
        QTRY_COMPARE(server->inFlight, 0);
        QCOMPARE(QDir(users.path()).entryList(QDir::Files), QStringList());
        QVERIFY(QFileInfo(QDir(storage->path()).filePath("data")).isSymLink());
    }

    void secondClickWhileOpeningIsIgnored()
    {
        addCourse(kCid, {{"name", "First"}}, descriptor("One"), 10);
        addCourse(kOtherCid, {{"name", "Second"}}, descriptor("Two"), 10);
        service->refreshFault.delay = 500;
        win->Course(kLid, kCid);
        // Plain checks without waiting: flag, disabled side, cursor and ring must be set before
        // win->Course returns. The delay of 500 ms keeps the opening under way while they and the
        // second click run.
        QVERIFY(win->Opening()->IsOpen());
        QVERIFY(!win->Side()->isEnabled());
        QCOMPARE(win->cursor().shape(), Qt::WaitCursor);
        QVERIFY(win->Screen()->LoadingLayer()->isVisible());
        win->Course(kLid, kOtherCid);
        QTRY_VERIFY(opened());
        QCOMPARE(service->refreshes.size(), 1);
        QCOMPARE(service->refreshes[0].cid, kCid);
        QVERIFY(pageTitle().contains("First"));
        QCOMPARE(win->Opening()->Current().cid, kCid);
        QVERIFY(row(kOtherCid)[3].isNull());
        QCOMPARE(win->cursor().shape(), Qt::ArrowCursor);
    }

    void closingWhilePicturesAreUnderWay()
    {
        addCourse(kCid, {{"name", "Slow"}, {"img", "course.png"}}, descriptor("One"), 10);
        // The picture answers are held back, so the requests for course.png, p1.png and p2.png are
        // still open when the window is deleted.
        service->pictureFault.hang = true;
        win->Course(kLid, kCid);
        QTRY_VERIFY(opened());
        QTRY_COMPARE(server->Requests(TP_SERVICE_HOST, "/img/").size(), 3);
        delete win;
        win = nullptr;
        QTRY_COMPARE(server->inFlight, 0);  // the connections went with the window
        QVERIFY(QDir(stored("")).entryList(QDir::Files).isEmpty());
    }

    // Without the table the lookup of the row fails with an error, which is not the same as
    // finding no row: it is reported in a dialog, and before a refresh is sent.
    void databaseErrorGivesTheWindowBack()
    {
        QSqlQuery query;
        QVERIFY(query.exec("DROP TABLE courses"));
        win->Course(kLid, kCid);
        QTRY_VERIFY(win->findChild<WDialog *>() && win->findChild<WDialog *>()->isVisible());
        QVERIFY(!win->Opening()->IsOpen());
        QVERIFY(win->Side()->isEnabled());
        QCOMPARE(win->cursor().shape(), Qt::ArrowCursor);
        QVERIFY(win->Screen()->LoadingLayer()->isHidden());
        QVERIFY(service->refreshes.isEmpty());
    }

    void vanishedRowIsReported_data()
    {
        QTest::addColumn<bool>("rowExists");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        QTest::newRow("row gone") << false << QString() << "Course Missing.";
        QTest::newRow("no storage folder") << true << "" << "Course Folder.";
        // A relative path would be resolved against the working directory of the process; the last
        // check of the test makes sure that no courses folder turns up there.
        QTest::newRow("relative storage folder") << true << "courses/x" << "Course Folder.";
    }

    // All three cases end before the network is used: neither a refresh nor a picture is asked
    // for, and the window is given back as after a refused status.
    void vanishedRowIsReported()
    {
        QFETCH(bool, rowExists);
        QFETCH(QString, path);
        QFETCH(QString, message);
        if (rowExists)
            addCourse(kCid, {{"name", "Nowhere"}}, descriptor("One"), 10, path);
        win->Course(kLid, kCid);
        QTRY_VERIFY(win->Screen()->ErrorLayer()->isVisible());
        QCOMPARE(errorText(), message);
        QVERIFY(!win->Opening()->IsOpen());
        QVERIFY(win->Side()->isEnabled());
        QCOMPARE(win->cursor().shape(), Qt::ArrowCursor);
        QVERIFY(service->refreshes.isEmpty());
        QVERIFY(server->Requests(TP_SERVICE_HOST, "/img/").isEmpty());
        QVERIFY(!QDir("courses").exists());
    }
};

QTEST_MAIN(TestOpenCourse)
#include "tst_opencourse.moc"
