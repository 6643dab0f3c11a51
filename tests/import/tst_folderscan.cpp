// The scan of a learner's folder: which sections, in which order, with
// which titles, what is left out and why, and the plan's summary.
#include "Fixture.h"

#include "import/FolderScan.h"

#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

namespace {

// The plan as lines: "§ section", "V video", "A audio", "P page",
// "F Files: a, b", "X source" for a file left out; a lesson's subtitles
// follow its title in brackets.
QStringList Lines(const ImportPlan &plan)
{
    // Entries keep the plan's order, so comparing these lines also checks the scan's sorting.
    QStringList lines;
    for (const ImportEntry &e : plan.entries) {
        // A left-out entry gives just its X line, whatever its role; the continue keeps its title
        // and subtitles out of the result.
        if (!e.skipped.isEmpty()) {
            lines << "X " + e.source;
            continue;
        }
        switch (e.role) {
        case ImportEntry::Role::Section: lines << "§ " + e.title; break;
        case ImportEntry::Role::Video: lines << "V " + e.title; break;
        case ImportEntry::Role::Audio: lines << "A " + e.title; break;
        case ImportEntry::Role::Page: lines << "P " + e.title; break;
        case ImportEntry::Role::Files: lines << "F " + e.title + ": " + e.files.join(", "); break;
        }
        // Each role above appends one line, so last() is this entry's own. A role added without a
        // case would put its brackets on the previous entry's line.
        if (!e.subtitles.isEmpty())
            lines.last() += " [" + e.subtitles.join(", ") + "]";
    }
    return lines;
}

} // namespace

// Most tests lay real files in a new folder, scan it and compare the plan with plain text; natural
// order, titles and the summary are checked on values alone. Qt Test runs initTestCase first, then
// each slot once per row of its _data partner. Root, clips and translator are shared by the whole
// run.
class TestFolderScan : public QObject
{
    Q_OBJECT
    QTemporaryDir root;
    Fixture fixture;
    QTranslator translator;
    int folders = 0;

    QString NewFolder(const QString &name = "Course")
    {
        // The counter gives every call its own parent, so the last part can stay the same: the
        // third call gives root/3/Course. layouts() relies on that fixed name for the plan's name
        // and the first section's title.
        const QString folder = QString("%1/%2/%3").arg(root.path()).arg(++folders).arg(name);
        QDir().mkpath(folder);
        return folder;
    }

private slots:
    void initTestCase()
    {
        // Reasons, errors and summaries are compared as English text, so the translation must be
        // in place before the first scan.
        QVERIFY(translator.load(":/qm/English", QString(), QString(), ""));
        QCoreApplication::installTranslator(&translator);
        // The clips lie beside the numbered folders, never in one, which lets the links row use
        // them as a target outside the course.
        QVERIFY(fixture.Make(root.path() + "/clips"));
    }

    void layouts_data()
    {
        QTest::addColumn<QStringList>("specs");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("cover");

        QTest::newRow("flat, numbering dropped") << QStringList{"v:02 - Second.mp4", "v:01 - First.mp4", "t:notes.txt"}
                                                 << QStringList{"V First", "V Second", "P notes"} << "";
        // Compared as text, "10 Summary" would come before "2 Intro"; by value the order is 1.5,
        // 2, 10.
        QTest::newRow("numbers by value, a whole-number name kept")
            << QStringList{"v:10 Summary.mp4", "v:2 Intro.mp4", "v:1.5.mp4"}
            << QStringList{"V 1.5", "V Intro", "V Summary"} << "";
        // Files at the top come first, under a section named after the folder. Section titles keep
        // their numbers, unlike lesson titles, and 9 sorts before 10 and both before words.
        QTest::newRow("subfolders are sections, deeper ones flattened")
            << QStringList{"v:Intro.mp4", "v:Basics/1. Setup.mp4", "v:Basics/Deep/03_More_Things.mp4",
                           "a:Advanced/Talk.m4a", "v:10 Later/x.mp4", "v:9 Sooner/y.mp4"}
            << QStringList{"§ Course", "V Intro", "§ 9 Sooner", "V y", "§ 10 Later", "V x", "§ Advanced", "A Talk",
                           "§ Basics", "V Setup", "§ Basics / Deep", "V More Things"}
            << "";
        // The numbers are 10, 2, 3 and 1, yet the lesson with 3 comes last: its name starts with a
        // word, and order follows the file name, not the shortened title.
        QTest::newRow("Persian and Arabic names and digits")
            << QStringList{"v:۱۰ - جمع‌بندی.mp4", "v:۲ - مقدمه.mp4", "v:درس ۳: حلقه‌ها.mp4", "v:١ - البداية.mp4"}
            << QStringList{"V البداية", "V مقدمه", "V جمع‌بندی", "V حلقه‌ها"} << "";
        // Subtitles join the video that shares their base name; orphan.srt has none and lands
        // among the files, which form one sorted entry at the end. The last video's title does not
        // come from its file name.
        QTest::newRow("media, pages, subtitles and other files")
            << QStringList{"v:1 Intro.mp4", "f:1 Intro.en.srt", "m:2 Notes.md", "a:3 Talk.m4a", "f:slides.pdf",
                           "f:code.zip", "f:orphan.srt", "g:4 whatever.mp4"}
            << QStringList{"V Intro [1 Intro.en.srt]", "P Notes", "A Talk", "V Tagged Title",
                           "F Files: code.zip, orphan.srt, slides.pdf"}
            << "";
        QTest::newRow("cover in any case") << QStringList{"f:Cover.JPG", "v:a.mp4"} << QStringList{"V a"} << "Cover.JPG";
        // The poster that loses is not listed as a course file either.
        QTest::newRow("cover before folder before poster")
            << QStringList{"f:poster.PNG", "f:FOLDER.jpg", "v:a.mp4"} << QStringList{"V a"} << "FOLDER.jpg";
        // Left-out files stay at their sorted place in the plan instead of being gathered at the
        // end.
        QTest::newRow("empty and damaged files left out")
            << QStringList{"e:empty.mp4", "d:broken.mp4", "v:ok.mp4"} << QStringList{"X broken.mp4", "X empty.mp4", "V ok"}
            << "";
        QTest::newRow("hidden entries ignored") << QStringList{"v:.hidden.mp4", "v:.git/x.mp4", "v:a.mp4"}
                                                << QStringList{"V a"} << "";
        // Both links to the clips vanish without an X line, while the inner link becomes a lesson
        // of its own.
        QTest::newRow("links followed only inside")
            << QStringList{"v:a.mp4", "l:in.mp4=>a.mp4", "l:out.mp4=>" + fixture.video, "l:Out=>" + root.path() + "/clips"}
            << QStringList{"V a", "V in"} << "";
    }

    void layouts()
    {
        QFETCH(QStringList, specs);
        QFETCH(QStringList, lines);
        QFETCH(QString, cover);
        const QString folder = NewFolder();
        QVERIFY(fixture.Lay(folder, specs));
        QVERIFY(FolderScan::IsMediaFolder(folder));
        const ImportPlan plan = FolderScan::Scan(folder);
        QCOMPARE(plan.error, QString());
        QCOMPARE(Lines(plan), lines);
        QCOMPARE(plan.cover, cover);
        QCOMPARE(plan.name, QString("Course"));
    }

    void skippedReasons()
    {
        const QString folder = NewFolder();
        QVERIFY(fixture.Lay(folder, {"e:empty.mp4", "d:broken.mp4", "v:ok.mp4"}));
        QFile::copy(fixture.video, folder + "/fresh.mp4");  // modified now: may still be written
        const ImportPlan plan = FolderScan::Scan(folder);
        QStringList reasons;
        for (const ImportEntry &e : plan.entries)
            reasons << e.source + ": " + e.skipped;
        // The fixed indexes rest on the sorted order: broken, empty, fresh, ok.
        QCOMPARE(reasons[1], QString("empty.mp4: the file is empty"));
        QVERIFY2(reasons[2].startsWith("fresh.mp4: the file is still being written"), qPrintable(reasons[2]));
        // "broken.mp4: " is 12 characters long, so this asks for a reason of at least three
        // characters without fixing its wording.
        QVERIFY2(reasons[0].startsWith("broken.mp4: ") && reasons[0].size() > 14, qPrintable(reasons[0]));
        QCOMPARE(plan.videos, 1);
    }

    void refused_data()
    {
        QTest::addColumn<QStringList>("specs");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("byName");  // IsMediaFolder, which looks at names only
        // The damaged clip passes the check by name, and only the scan finds that nothing can be
        // played.
        QTest::newRow("no media") << QStringList{"t:notes.txt", "f:slides.pdf", "d:broken.mp4"}
                                  << "holds no video or audio files that can be played" << true;
        QTest::newRow("no media by name") << QStringList{"t:notes.txt"} << "holds no video or audio files" << false;
        // A course.json turns the folder down even though it holds a video.
        QTest::newRow("a course package") << QStringList{"v:a.mp4", "f:course.json"} << "holds a course package" << false;
        QTest::newRow("too deep") << QStringList{"v:1/2/3/4/5/6/7/8/9/a.mp4"} << "levels deep" << true;
    }

    void refused()
    {
        QFETCH(QStringList, specs);
        QFETCH(QString, error);
        QFETCH(bool, byName);
        const QString folder = NewFolder();
        QVERIFY(fixture.Lay(folder, specs));
        QCOMPARE(FolderScan::IsMediaFolder(folder), byName);
        const ImportPlan plan = FolderScan::Scan(folder);
        QVERIFY2(plan.error.contains(error), qPrintable(plan.error));
        QVERIFY(plan.error.contains(folder));
    }

    void identifiers()
    {
        const QString folder = NewFolder();
        QVERIFY(fixture.Lay(folder, {"v:a.mp4", "v:Part/b.mp4"}));
        const ImportPlan first = FolderScan::Scan(folder);
        // Another spelling of the same folder must give the same ids, or a second import would not
        // match the first.
        const ImportPlan again = FolderScan::Scan(folder + "/Part/..");
        QCOMPARE(first.cid.size(), 12);
        QCOMPARE(again.cid, first.cid);
        QCOMPARE(again.entries.last().id, first.entries.last().id);
        // Entry 0 is the section Course and entry 1 is a.mp4, so this compares the two lessons.
        QVERIFY(first.entries.last().id != first.entries.at(1).id);
        // This folder is also called Course, so the name alone cannot tell the two apart.
        QVERIFY(FolderScan::Scan(NewFolder()).cid != first.cid);
    }

    void naturalOrder_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::newRow("numbers by value") << "file2" << "file10";
        // By character code "B" would come before "a".
        QTest::newRow("letters without case") << "apple" << "Banana";
        QTest::newRow("Persian digits by value") << "۹ نه" << "۱۰ ده";
        QTest::newRow("numbers before words") << "7 Tips" << "Appendix";
    }

    void naturalOrder()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QVERIFY(FolderScan::NaturalLess(a, b));
        // The reverse must be false, since sorting needs a strict order.
        QVERIFY(!FolderScan::NaturalLess(b, a));
    }

    void titles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("title");
        QTest::newRow("dash") << "01 - Intro.mp4" << "Intro";
        QTest::newRow("dot") << "1. Setup.mkv" << "Setup";
        QTest::newRow("underscores") << "03_hello_world.mp4" << "hello world";
        QTest::newRow("lesson word") << "Lesson 3: Loops.mp4" << "Loops";
        // Dropping the number would leave no title, so it stays; "Lesson 3" below is kept
        // likewise.
        QTest::newRow("number alone") << "2024.mp4" << "2024";
        QTest::newRow("lesson word alone") << "Lesson 3.mp4" << "Lesson 3";
        QTest::newRow("no numbering") << "Intro.en.mp4" << "Intro.en";
    }

    void titles()
    {
        QFETCH(QString, file);
        QFETCH(QString, title);
        QCOMPARE(FolderScan::Title(file), title);
    }

    void summary_data()
    {
        QTest::addColumn<int>("videos");
        QTest::addColumn<int>("audios");
        QTest::addColumn<int>("sections");
        QTest::addColumn<int>("ready");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        // Sizes use decimal units: 2300000000 / 10^9 is 2.3. The value is beyond a 32-bit int,
        // hence the qint64 column.
        QTest::newRow("both") << 12 << 3 << 4 << 9 << qint64(2300000000) << "12 videos and 3 audio files in 4 sections, 2.3 GB; 9 need no conversion";
        QTest::newRow("one of each") << 1 << 0 << 1 << 1 << qint64(1500000) << "1 video in 1 section, 1.5 MB; 1 needs no conversion";
        // A count of zero videos is left out of the text, but zero ready files are still told,
        // with the plural verb.
        QTest::newRow("audio only") << 0 << 2 << 1 << 0 << qint64(850000000) << "2 audio files in 1 section, 850 MB; 0 need no conversion";
    }

    void summary()
    {
        QFETCH(int, videos);
        QFETCH(int, audios);
        QFETCH(int, sections);
        QFETCH(int, ready);
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        ImportPlan plan;
        plan.videos = videos;
        plan.audios = audios;
        plan.sections = sections;
        plan.ready = ready;
        plan.bytes = bytes;
        QCOMPARE(plan.Summary(), text);
    }
};

// No widgets are used, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestFolderScan)
#include "tst_folderscan.moc"
