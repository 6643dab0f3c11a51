// The demo course that the run script makes: a valid package whose lesson
// files are complete (their sizes are the descriptor's), whose pictures are
// all in its image store, with the kinds of items a newcomer should see, and
// a second run that keeps what is there.
#include "support/TestData.h"
#include "support/TestDb.h"
#include "support/TestMedia.h"

#include "library/CourseImport.h"
#include "base/CourseStore.h"
#include "library/SCourse.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QtTest>

// Runs the demo script on one temporary directory and reads the resulting package back through the
// course library and the probe tool. Qt Test calls the slots in the order they are declared, and
// the tests share dir: the first fills it, the later two work on what it left there. Moving
// packageIsCompleteAndValid away from the front would leave examGatesTheLastLesson without a
// package to read.
class TestDemo : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

    // Returns the script's exit code, or -1 when it could not start, ran out of time or crashed.
    // The error text is filled only when the process finished.
    int RunScript(QByteArray *err)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DEMO_DIR", dir.path());
        env.insert("BUILD_DIR", QFileInfo(TestMedia::OrviTool()).path());
        process.setProcessEnvironment(env);
        process.start("bash", {TestData::source("../scripts/demo.sh")});
        // 280 s stays under Qt Test's default limit of five minutes for a test function, so a
        // hanging script is reported as -1 here instead of aborting the whole run.
        if (!process.waitForFinished(280000))
            return -1;
        *err = process.readAllStandardError();
        // After a crash exitCode() means nothing, so it is replaced by -1, which cannot pass for
        // success.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

private slots:
    void packageIsCompleteAndValid()
    {
        QByteArray err;
        QCOMPARE(RunScript(&err), 0);
        // Any output on stderr fails the test, even with exit code 0, and is shown as the message.
        QVERIFY2(err.isEmpty(), err.constData());

        CourseImport::Package package;
        QString error;
        QVERIFY2(CourseImport::Read(dir.path(), &package, &error), qPrintable(error));
        const QDir folder(dir.path());

        // Every picture the course names is in its image store.
        QStringList pictures = CourseStore::Pictures(package.data);
        // The course's own picture is named in info, not in the entries passed to Pictures(), so
        // it is added by hand.
        pictures << package.info["img"].toString();
        // The lower bound keeps the loop below from passing on an empty list.
        QVERIFY(pictures.size() >= 5);
        for (const QString &name : pictures)
            QVERIFY2(QFileInfo(CourseStore::PicturePath(folder, name)).size() > 0, qPrintable(name));

        // Lesson files are complete: the sizes the descriptor gives.
        QStringList kinds;
        int lowVariants = 0;
        for (const QJsonValue &value : package.data) {
            const QJsonObject entry = value.toObject();
            // Recorded before the filter, because the check after the loop needs the kinds without
            // media files too.
            kinds << entry["type"].toString();
            if (kinds.last() != "vid" && kinds.last() != "aud")
                continue;
            const QByteArray id = CourseStore::Id(entry["_id"]);
            // QFileInfo gives size 0 for a missing file, so this comparison also catches a lesson
            // that was never written.
            QCOMPARE(QFileInfo(CourseStore::MediaFile(folder, id, false)).size(), CourseStore::Pair(entry["size"], 0));
            // A second size of 0 means the lesson has no low variant, and no file is looked for.
            if (CourseStore::Pair(entry["size"], 1) != 0) {
                ++lowVariants;
                QCOMPARE(QFileInfo(CourseStore::MediaFile(folder, id, true)).size(), CourseStore::Pair(entry["size"], 1));
            }
        }
        QCOMPARE(lowVariants, 1);
        for (const char *kind : {"seg", "vid", "aud", "txt", "dls", "exm"})
            QVERIFY2(kinds.contains(kind), kind);

        // The first lesson is 720p with chapters.
        QByteArray probe;
        // Taken by position: entry 1 has to remain the 720p lesson with chapters.
        const QJsonObject video = package.data.at(1).toObject();
        QCOMPARE(TestMedia::Run(TestMedia::OrviTool(),
                                {"probe", CourseStore::MediaFile(folder, CourseStore::Id(video["_id"]), false)}, &probe),
                 0);
        const QJsonObject info = QJsonDocument::fromJson(probe).object();
        QCOMPARE(info["video"].toObject()["width"].toInt(), 1280);
        QCOMPARE(info["video"].toObject()["height"].toInt(), 720);
        QVERIFY(video["items"].toArray().size() >= 2);

        // A lesson of three minutes or more, in chapters, shows resuming:
        // left a minute in, it is far from its last 30 s.
        QJsonObject longest;
        // The empty start object counts as time 0, and the strict comparison keeps the first of
        // equally long lessons.
        for (const QJsonValue &value : package.data)
            if (value["type"] == "vid" && value["time"].toInt() > longest["time"].toInt())
                longest = value.toObject();
        QVERIFY(longest["time"].toInt() >= 180000);
        QVERIFY(longest["items"].toArray().size() >= 2);
        QCOMPARE(TestMedia::Run(TestMedia::OrviTool(),
                                {"probe", CourseStore::MediaFile(folder, CourseStore::Id(longest["_id"]), false)}, &probe),
                 0);
        // The descriptor counts milliseconds and the probe seconds; the integer division drops the
        // rest, so 185400 would match 185.
        QCOMPARE(QJsonDocument::fromJson(probe).object()["duration"].toInt(), longest["time"].toInt() / 1000);
    }

    void examGatesTheLastLesson()
    {
        TestData data;
        QVERIFY(TestDb::Start());
        CourseImport::Package package;
        QString error;
        QVERIFY2(CourseImport::Read(dir.path(), &package, &error), qPrintable(error));
        SCourse page(nullptr);
        page.Course(QByteArray(), QByteArray(), QDir(package.path), package.info, package.data, QJsonObject());
        QList<CourseItem> items;
        for (const QJsonValue &entry : package.data) {
            // Entries for which the page holds no item give a null value. Leaving them out makes
            // the positions counted from the end below refer to real items.
            const CourseItem item = page.Value(CourseStore::Id(entry["_id"]));
            if (!item.IsNull())
                items << item;
        }
        // The tail of the course is fixed: online exam, gating exam, lesson. value() gives a
        // default item when the list is too short, so the comparison fails without an index
        // assertion.
        const CourseItem exam = items.value(items.size() - 2);
        QCOMPARE(exam.kind, CourseItem::Kind::Exam);
        QVERIFY(exam.exam.prerequisite && !exam.passed);
        QVERIFY(exam.exam.questionCount >= 2);
        for (const QJsonValue &question : exam.exam.questions) {
            QVERIFY(CourseStore::IsId(question["_id"].toString()));
            QVERIFY(!question["opts"].toArray().isEmpty());
        }
        bool picture = false;
        for (const QJsonValue &question : exam.exam.questions)
            picture = picture || QFile::exists(QDir(package.path).filePath("data/" + question["img"].toString()));
        QVERIFY(picture);
        QVERIFY(exam.exam.mark > 0 && exam.exam.wait > 0);
        // A second exam, cleared with the course service, opens without the gate.
        const CourseItem online = items.value(items.size() - 3);
        QCOMPARE(online.kind, CourseItem::Kind::Exam);
        QVERIFY(online.exam.online && !online.exam.prerequisite);
        QVERIFY(page.Gate(online.id).IsNull());
        const CourseItem last = items.last();
        QVERIFY(last.IsLesson());
        // Gate() names the item that blocks the given one, and a null item means nothing stands in
        // the way.
        QCOMPARE(page.Gate(last.id).id, exam.id);
        QVERIFY(page.Gate(items.first().id).IsNull());
        TestDb::Stop();
    }

    void secondRunKeepsFiles()
    {
        const QString lesson = QDir(dir.path()).entryList({"*.orvi"}).value(0);
        QVERIFY(!lesson.isEmpty());
        // A rewritten file could have the same size and content, but its modification time would
        // move.
        const QDateTime before = QFileInfo(dir.path() + "/" + lesson).lastModified();
        QByteArray err;
        QCOMPARE(RunScript(&err), 0);
        QCOMPARE(QFileInfo(dir.path() + "/" + lesson).lastModified(), before);
    }
};

QTEST_MAIN(TestDemo)
#include "tst_demo.moc"
