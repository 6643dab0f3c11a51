// A whole folder imported through the job: the package CourseImport takes,
// lessons the orvi demuxer plays, files that fail named while the rest
// goes on, a learner's folder left byte for byte as it was, cancel leaving
// nothing, re-import keeping what lessons' identifiers key, and addcourse
// on a folder.
#include "Fixture.h"
#include "support/TestData.h"
#include "support/TestDb.h"
#include "support/TestMedia.h"

#include "base/CourseStore.h"
#include "import/CourseMaker.h"
#include "import/FolderImport.h"
#include "import/FolderScan.h"
#include "library/CourseImport.h"
#include "playback/AVFree.h"
#include "playback/OrviFormat.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTranslator>
#include <QImage>
#include <QtTest>

#include <memory>

namespace {

// Packets of a lesson file read through the player's own demuxer; -1 when it does not open.
int OrviPackets(const QString &path)
{
    // The "file:" prefix keeps a colon in the path from being read as a protocol. Ownership passes
    // to ctx only after a successful open, since avformat_open_input frees the context itself when
    // it fails.
    AVFormatContext *raw = nullptr;
    if (avformat_open_input(&raw, ("file:" + path.toUtf8()).constData(), OrviFormat::Input(), nullptr) < 0)
        return -1;
    std::unique_ptr<AVFormatContext, AVFree> ctx(raw);
    std::unique_ptr<AVPacket, AVFree> packet(av_packet_alloc());
    int packets = 0;
    // Ends at the first negative result, whether end of file or a read error, so callers compare
    // the count with a minimum. The one packet is reused and has to be unreferenced after each
    // read.
    while (av_read_frame(ctx.get(), packet.get()) >= 0) {
        ++packets;
        av_packet_unref(packet.get());
    }
    return packets;
}

// "type name" of each item of a package.
QStringList Items(const CourseImport::Package &package)
{
    // Keeps the package's order, so one comparison checks the sections, the order within them and
    // the names.
    QStringList out;
    for (const QJsonValue &value : package.data)
        out << value["type"].toString() + " " + value["name"].toString();
    return out;
}

// Answers the first item of that name, or an empty object when there is none. It can't tell apart
// items that share a name, such as the two "Files" lists in wholeFolder.
QJsonObject Item(const CourseImport::Package &package, const QString &name)
{
    for (const QJsonValue &value : package.data)
        if (value["name"].toString() == name)
            return value.toObject();
    return QJsonObject();
}

// Counts by stepping through the result, because not every SQL driver reports a result's size. 0
// means the course is not in the library, 1 that it was registered once.
int Rows(const QByteArray &cid)
{
    QSqlQuery query;
    query.prepare("SELECT 1 FROM courses WHERE cid=?");
    query.addBindValue(cid);
    query.exec();
    int rows = 0;
    while (query.next())
        ++rows;
    return rows;
}

} // namespace

// Runs FolderImport from scan to finish on folders laid by the fixture, then checks the stored
// package, the files and the courses table. The tests share one database and one data folder, so
// each test that imports uses a course folder of its own and counts rows by its own cid. The
// addcourse test runs the tool as a separate process with a separate home.
class TestFolderImport : public QObject
{
    Q_OBJECT
    TestData *data = nullptr;
    // Holds the clips and the course folders side by side; the clips stay outside the folders
    // being imported.
    QTemporaryDir root;
    Fixture fixture;
    // A member because an installed translator must outlive its use: the tests compare message
    // texts until the last one ends.
    QTranslator translator;

    // Scans and imports folder with job; false when a step did not answer.
    bool Import(FolderImport &job, const QString &folder, ImportOutcome *outcome, ImportPlan *plan = nullptr)
    {
        // The spy is set up before the call, so a signal sent early is still recorded. Argument 0
        // of the signal is the run number, argument 1 the plan.
        QSignalSpy scanned(&job, &FolderImport::Scanned);
        job.Scan(folder);
        if (!scanned.wait(60000))
            return false;
        const ImportPlan made = scanned.first().at(1).value<ImportPlan>();
        if (plan)
            *plan = made;
        QSignalSpy finished(&job, &FolderImport::Finished);
        job.Import(made);
        if (!finished.wait(120000))
            return false;
        *outcome = finished.first().at(1).value<ImportOutcome>();
        // The job must already be idle when Finished arrives. The outcome is handed over first,
        // and a cancelled or failed import also answers true here: callers check outcome.ok
        // themselves.
        return !job.Busy();
    }

private slots:
    void initTestCase()
    {
        // Cleanup goes the other way round: the database is stopped while the test data still
        // exists.
        data = new TestData;
        QVERIFY(TestDb::Start());
        QVERIFY(translator.load(":/qm/English", QString(), QString(), ""));
        QCoreApplication::installTranslator(&translator);
        QVERIFY(fixture.Make(root.path() + "/clips"));
    }

    void cleanupTestCase()
    {
        TestDb::Stop();
        delete data;
    }

    void wholeFolder()
    {
        const QString folder = root.path() + "/Course A";
        QVERIFY(fixture.Lay(folder, {"v:1 Intro.mp4", "f:1 Intro.en.srt", "a:Part/2 Talk.m4a", "m:notes.md",
                                     "f:slides.pdf", "d:broken.mp4", "e:empty.mp4", "f:img/diagram.png"}));
        // Taken before the scan, so the comparison at the end covers both scanning and importing,
        // modification times included.
        const QMap<QString, QString> before = Fixture::Snapshot(folder);
        FolderImport job;
        ImportOutcome outcome;
        QVERIFY(Import(job, folder, &outcome));
        QVERIFY2(outcome.ok, qPrintable(outcome.error));
        // Eight files were laid. Five imported and two failed leaves one over, so these counts
        // need not add up to the number of files. A failed file doesn't make the outcome fail as
        // long as something was imported.
        QCOMPARE(outcome.imported, 5);
        QCOMPARE(outcome.failures.size(), 2);
        QVERIFY2(outcome.failures[0].startsWith("broken.mp4: "), qPrintable(outcome.failures[0]));
        QCOMPARE(outcome.failures[1], QString("empty.mp4: the file is empty"));
        QCOMPARE(Rows(outcome.cid), 1);

        const QString storage = CourseStore::ImportedFolder(outcome.cid);
        CourseImport::Package package;
        QString error;
        QVERIFY2(CourseImport::Read(storage, &package, &error), qPrintable(error));
        QCOMPARE(package.info["source"].toString(), folder);
        QCOMPARE(package.info["name"].toString(), QString("Course A"));
        // A frame of the first video, on a square as the screens show it.
        const QImage cover(CourseStore::PicturePath(QDir(storage), package.info["img"].toString()));
        QVERIFY(!cover.isNull());
        QCOMPARE(cover.width(), cover.height());
        // A flat list in which each seg heads the items after it. Names lose the leading number
        // and the extension: "1 Intro.mp4" becomes "Intro". Each folder with other files gets its
        // own "Files" list.
        QCOMPARE(Items(package), (QStringList{"seg Course A", "vid Intro", "txt notes", "dls Files", "seg img",
                                              "dls Files", "seg Part", "aud Talk"}));

        for (const QString name : {"Intro", "Talk"}) {
            const QJsonObject lesson = Item(package, name);
            const QByteArray id = CourseStore::Id(lesson["_id"]);
            const QString file = CourseStore::MediaFile(QDir(storage), id, false);
            // Far below what a clip holds: one second of AAC at 44100 Hz is about 43 packets of
            // 1024 samples, so the check doesn't depend on the encoder's padding.
            QVERIFY2(OrviPackets(file) > 10, qPrintable(file));
            // JSON numbers are doubles, hence the cast before comparing with a file size.
            QCOMPARE(qint64(lesson["size"][0].toDouble()), QFileInfo(file).size());
            // Milliseconds. The tolerance allows for audio frames that don't end exactly at one
            // second.
            QVERIFY2(qAbs(lesson["time"].toDouble() - 1000) < 200, qPrintable(name));
            QCOMPARE(lesson["cdn"].toArray(), QJsonArray());
        }
        // The subtitle file is stored under its lesson's identifier in lower case, and keeps the
        // ".en.srt" part of its name.
        QVERIFY(QFileInfo::exists(storage + "/" + Item(package, "Intro")["_id"].toString().toLower() + ".en.srt"));
        QVERIFY(Item(package, "notes")["text"].toString().contains("emphasis"));
        // The other files are copied into the image store, the links say where.
        const QString links = package.data.at(5)["text"].toString();
        // Item 5 is the "Files" list under "seg img"; Item() would have found the one at index 3.
        // "%69" is a percent-encoded "i", so the link means img/diagram.png, while the copy on
        // disk has the plain name.
        QVERIFY2(links.contains("file:///img/files/%69mg/diagram.png"), qPrintable(links));
        QVERIFY(QFileInfo(storage + "/data/files/img/diagram.png").isFile());
        QVERIFY(QFileInfo(storage + "/data/files/slides.pdf").isFile());

        // The staging folder must not outlast a successful import either.
        QVERIFY(!QFileInfo::exists(CourseMaker::Staging(storage)));
        QCOMPARE(Fixture::Snapshot(folder), before);
    }

    void reimport()
    {
        const QString folder = root.path() + "/Course B";
        QVERIFY(fixture.Lay(folder, {"v:1 Intro.mp4", "v:2 Old.mp4", "v:3 Change.mp4", "v:5 Break.mp4"}));
        FolderImport job;
        ImportOutcome first;
        QVERIFY(Import(job, folder, &first));
        QVERIFY2(first.ok, qPrintable(first.error));
        const QString storage = CourseStore::ImportedFolder(first.cid);
        CourseImport::Package package;
        QString error;
        QVERIFY(CourseImport::Read(storage, &package, &error));
        const QByteArray intro = CourseStore::Id(Item(package, "Intro")["_id"]);
        const QByteArray change = CourseStore::Id(Item(package, "Change")["_id"]);
        // A resume point of the lesson that stays as it is.
        QSqlQuery metas;
        // The row is keyed by the lesson's identifier, so it is of use after the second import
        // only if Intro keeps that identifier.
        metas.prepare("REPLACE INTO metas (id, key, num) VALUES (?, 1, 42)");
        metas.addBindValue(intro);
        QVERIFY(metas.exec());
        const QString introFile = CourseStore::MediaFile(QDir(storage), intro, false);
        const QDateTime packed = QFileInfo(introFile).lastModified();

        // Lay adds and replaces files but never removes one that its specs leave out.
        QVERIFY(QFile::remove(folder + "/2 Old.mp4"));
        // One file removed, one added, one changed, one damaged since (its earlier copy stays).
        QVERIFY(fixture.Lay(folder, {"v:4 New.mp4", "g:3 Change.mp4", "d:5 Break.mp4"}));
        ImportOutcome second;
        QVERIFY(Import(job, folder, &second));
        QVERIFY2(second.ok, qPrintable(second.error));
        // The same folder gives the same cid, so the second import updates the course, and the row
        // count below stays at 1 instead of becoming 2.
        QCOMPARE(second.cid, first.cid);
        QCOMPARE(second.failures.size(), 1);
        QVERIFY2(second.failures[0].startsWith("5 Break.mp4: "), qPrintable(second.failures[0]));
        QCOMPARE(Rows(first.cid), 1);
        // This query doesn't look at the identifier; the later comparison of Intro's identifier
        // shows that the row still belongs to the lesson.
        QCOMPARE(TestDb::Count("SELECT 1 FROM metas WHERE key=1 AND num=42"), 1);
        QCOMPARE(QFileInfo(introFile).lastModified(), packed);  // not packed again

        QVERIFY(CourseImport::Read(storage, &package, &error));
        // Break is listed although it failed, through its earlier copy. The changed file is now
        // named by its title tag, and Old moves under a section of its own at the end.
        QCOMPARE(Items(package), (QStringList{"vid Intro", "vid Tagged Title", "vid New", "vid Break",
                                              "seg No longer in the folder", "vid Old"}));
        // The identifier stays with the file "3 Change.mp4", although both its contents and its
        // displayed name are different now.
        QCOMPARE(CourseStore::Id(Item(package, "Tagged Title")["_id"]), change);
        QCOMPARE(CourseStore::Id(Item(package, "Intro")["_id"]), intro);
        const QJsonObject old = Item(package, "Old");
        QVERIFY(old["desc"].toString().contains("no longer in the folder"));
        // A lesson whose source is gone must still have a file that plays, not just an entry in
        // the list.
        QVERIFY(OrviPackets(CourseStore::MediaFile(QDir(storage), CourseStore::Id(old["_id"]), false)) > 0);
    }

    void cancelLeavesNothing()
    {
        const QString folder = root.path() + "/Course C";
        QVERIFY(fixture.Lay(folder, {"v:a.mp4", "v:b.mp4", "v:c.mp4", "v:d.mp4"}));
        FolderImport job;
        // Every progress report asks for the cancel, so the run is stopped from its first report
        // on. Connected before Import so that no report is missed.
        connect(&job, &FolderImport::Progress, &job, &FolderImport::Cancel);
        ImportOutcome outcome;
        // A cancelled run still sends Finished; without it this would wait for the full time-out
        // and fail.
        QVERIFY(Import(job, folder, &outcome));
        QVERIFY(outcome.cancelled);
        QVERIFY(!outcome.ok);
        const QString storage = CourseStore::ImportedFolder(outcome.cid);
        // Neither a row nor a folder may remain: a row without files would list a course that
        // can't be played.
        QCOMPARE(Rows(outcome.cid), 0);
        QVERIFY(!QFileInfo::exists(storage));
        QVERIFY(!QFileInfo::exists(CourseMaker::Staging(storage)));
    }

    void nothingImported()
    {
        // The only file grows between the scan and the import.
        const QString folder = root.path() + "/Course D";
        QVERIFY(fixture.Lay(folder, {"v:a.mp4"}));
        FolderImport job;
        QSignalSpy scanned(&job, &FolderImport::Scanned);
        // The two steps are written out here instead of calling Import(), because the file has to
        // change between them.
        job.Scan(folder);
        QVERIFY(scanned.wait(60000));
        QFile file(folder + "/a.mp4");
        // Appending changes both the size and the modification time, so the plan made by the scan
        // no longer matches the file.
        QVERIFY(file.open(QIODevice::Append));
        file.write("more");
        file.close();
        QSignalSpy finished(&job, &FolderImport::Finished);
        job.Import(scanned.first().at(1).value<ImportPlan>());
        QVERIFY(finished.wait(60000));
        const ImportOutcome outcome = finished.first().at(1).value<ImportOutcome>();
        QVERIFY(!outcome.ok);
        // With its only file failed, the import as a whole is an error, unlike in wholeFolder,
        // where the other files carry it. The file is still named in failures.
        QVERIFY2(outcome.error.startsWith("Nothing in "), qPrintable(outcome.error));
        QCOMPARE(outcome.failures, QStringList{"a.mp4: the file changed while it was imported (is it still being written?)"});
        QCOMPARE(Rows(outcome.cid), 0);
        QVERIFY(!QFileInfo::exists(CourseStore::ImportedFolder(outcome.cid)));
    }

    void oldRunDropped()
    {
        const QString folder = root.path() + "/Course F";
        QVERIFY(fixture.Lay(folder, {"v:a.mp4"}));
        FolderImport job;
        QSignalSpy scanned(&job, &FolderImport::Scanned);
        // This scan is overtaken by the next call at once. Its folder doesn't exist, so a plan
        // from it could be told from the good one.
        job.Scan(root.path() + "/nowhere");
        const int run = job.Scan(folder);
        QVERIFY(job.Busy());
        QVERIFY(scanned.wait(60000));
        // Time for a late answer of the first scan to arrive; without the wait, the count below
        // could pass too early.
        QTest::qWait(200);
        QCOMPARE(scanned.size(), 1);
        // The run number that Scan returned ties the one answer to the second call.
        QCOMPARE(scanned.first().at(0).toInt(), run);
        QCOMPARE(scanned.first().at(1).value<ImportPlan>().error, QString());
        QVERIFY(!job.Busy());
    }

    void addcourse_data()
    {
        QTest::addColumn<QStringList>("specs");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        // The out and err columns are parts of the expected text, since the reason after
        // "broken.mp4: " comes from the import. A damaged file beside a good one still gives
        // status 0.
        QTest::newRow("imported, a damaged file named") << QStringList{"v:a.mp4", "d:broken.mp4"} << 0
                                                        << "1 video in 1 section" << "addcourse: broken.mp4: ";
        // The text page alone doesn't make a course: without a playable file the tool ends with
        // status 1.
        QTest::newRow("nothing to import") << QStringList{"d:broken.mp4", "t:notes.txt"} << 1 << ""
                                           << "holds no video or audio files";
    }

    void addcourse()
    {
        QFETCH(QStringList, specs);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        // A new home for each row, so the count of imported courses at the end starts from zero.
        QTemporaryDir home;
        const QString folder = home.path() + "/Course";
        QVERIFY(fixture.Lay(folder, specs));
        QProcess tool;
        // Starts from the test's own environment, so that PATH and the like still reach the tool;
        // only the two variables that place its data are replaced. It has to be set before start.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_DATA_HOME", home.path() + "/share");
        tool.setProcessEnvironment(env);
        tool.start(ADDCOURSE_TOOL, {folder});
        // Also false when the tool can't be started at all, so a wrong path fails here and not at
        // the exit code.
        QVERIFY(tool.waitForFinished(120000));
        const QString stdOut = QString::fromUtf8(tool.readAllStandardOutput());
        const QString stdErr = QString::fromUtf8(tool.readAllStandardError());
        QCOMPARE(tool.exitCode(), status);
        QVERIFY2(stdOut.contains(out), qPrintable(stdOut));
        QVERIFY2(stdErr.contains(err), qPrintable(stdErr));
        QVERIFY(!stdOut.contains('\r'));  // not a terminal: plain lines
        const QString library = home.path() + "/share/TesraPlayer/imported";
        // One course folder after a success and none after a failure.
        QCOMPARE(QDir(library).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), status == 0 ? 1 : 0);
    }
};

// Needs no display: the job's signals need only a QCoreApplication event loop, and QImage reads
// the cover without a GUI application.
QTEST_GUILESS_MAIN(TestFolderImport)
#include "tst_folderimport.moc"
