// One descriptor entry read as a value: kinds, durations and their
// clamping, lesson sizes, hosts and chapters, exam rules and the passed
// list, which entries the page lists, and the names the value gives files,
// pages and searches.
#include "support/TestData.h"
#include "support/TestDb.h"

#include "base/Configs.h"
#include "base/CourseItem.h"

#include <QJsonDocument>
#include <QtTest>

namespace {

// Made of letters only, so that toUpper() changes each character and the case rows below really
// test letter case.
const QString kA = "aaaaaaaaaaaaaaaaaaaaaaaa";

// Lets the rows write JSON with single quotes, which are turned into double ones here; an entry
// can therefore hold no apostrophe. The text is taken by value because replace() changes it. A
// malformed entry stops the program, since it would otherwise be parsed as an empty object and
// test something else.
QJsonObject Entry(QString text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.replace('\'', '"').toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad test entry: %s", qPrintable(error.errorString()));
    return doc.object();
}

const char *KindName(CourseItem::Kind kind)
{
    // There is no default case, so a compiler can warn when a kind is added without a name here.
    // The names differ from the JSON types on purpose of the check: "vid" in an entry shows up as
    // "video" in a summary.
    switch (kind) {
    case CourseItem::Kind::Segment: return "seg";
    case CourseItem::Kind::Video: return "video";
    case CourseItem::Kind::Audio: return "audio";
    case CourseItem::Kind::Text: return "text";
    case CourseItem::Kind::Files: return "files";
    case CourseItem::Kind::Exam: return "exam";
    case CourseItem::Kind::Other: return "other";
    }
    return "?";
}

// What the parse gave, in one line: kind, listed or hidden, shown seconds,
// then what the kind carries.
QString Summary(const CourseItem &item)
{
    QStringList parts{KindName(item.kind), item.Listed() ? "listed" : "hidden", QString("%1s").arg(item.duration)};
    if (item.IsLesson()) {
        // Both pairs are printed in full, so a missing second element shows as 0 and does not go
        // unnoticed.
        parts << QString("size %1/%2").arg(item.sizes[0]).arg(item.sizes[1])
              << QString("hosts %1/%2").arg(item.hosts[0]).arg(item.hosts[1]);
        QStringList chapters;
        for (const Chapter &chapter : item.chapters)
            chapters << chapter.name + "@" + QString::number(chapter.time);
        // Chapters and the picture are added only when there are some. A row whose summary lacks
        // them thus also checks that none were read.
        if (!chapters.isEmpty())
            parts << "chapters " + chapters.join(",");
        if (!item.picture.isEmpty())
            parts << "picture " + item.picture;
    } else if (item.kind == CourseItem::Kind::Exam) {
        // "passed" is kept on the item, since it depends on the learner's list, while the rules
        // come from the exam definition. The flags at the end appear only when set, and "bad id"
        // only when the id is not valid.
        const ExamDefinition &exam = item.exam;
        parts << (item.passed ? "passed" : "open") << QString("mark %1").arg(exam.mark)
              << QString("limit %1m").arg(exam.minutes) << QString("wait %1m").arg(exam.wait)
              << QString("%1 questions").arg(exam.questionCount);
        if (exam.prerequisite)
            parts << "gate";
        if (exam.online)
            parts << "online";
        if (!exam.validId)
            parts << "bad id";
    }
    return parts.join(" | ");
}

} // namespace

// Most checks go one way: a row's text becomes an object through Entry(), CourseItem::Parse()
// turns it into a value, and Summary() flattens that value into one line to compare. Parse() gets
// the course, its folder, the passed list and the local flag as arguments, so the rows need no
// stored course. The settings record is the one thing shared between tests.
class TestCourseItem : public QObject
{
    Q_OBJECT
    TestData *data = nullptr;

private slots:
    void initTestCase()
    {
        data = new TestData;
        QVERIFY(TestDb::Start());  // the settings record
    }
    void cleanupTestCase()
    {
        TestDb::Stop();
        delete data;
    }
    // Runs after each data row too. lessonFile() switches the setting on in the shared record, and
    // without the reset later rows would start with it on.
    void cleanup() { CONFS->vlow = false; }

    void parse_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QStringList>("passed");
        QTest::addColumn<QString>("summary");
        const QString id = "'_id':'" + kA + "'";
        // A template for exam rows: %1 takes the rules inside "exam", and the two empty objects in
        // "items" give the "2 questions" of the summaries.
        const QString exam = "{'type':'exm','stat':1," + id + ",'items':[{},{}],'exam':{%1}}";

        // Kinds, and which entries the page lists.
        QTest::newRow("video") << "{'type':'vid','stat':1,'time':65000,'size':[5000,3000],'cdn':[3,0],'img':'p.png',"
                                  "'items':[{'name':'One','time':0},{'name':'Two','time':75}]}"
                               << QStringList()
                               << "video | listed | 65s | size 5000/3000 | hosts 3/0 | chapters One@0,Two@75 | picture p.png";
        // Both hosts are 0 and the lesson is still listed: what counts is that "cdn" has elements,
        // not what they are. The next two rows have an empty or missing "cdn" and are hidden
        // although "stat" is 1.
        QTest::newRow("audio") << "{'type':'aud','stat':1,'time':3725000,'cdn':[0,0]}" << QStringList()
                               << "audio | listed | 3725s | size 0/0 | hosts 0/0";
        QTest::newRow("lesson with empty cdn is not listed") << "{'type':'vid','stat':1,'cdn':[]}" << QStringList()
                                                             << "video | hidden | 0s | size 0/0 | hosts 0/0";
        QTest::newRow("lesson without cdn is not listed") << "{'type':'aud','stat':1}" << QStringList()
                                                          << "audio | hidden | 0s | size 0/0 | hosts 0/0";
        // Pages give their time in minutes, so 2 becomes 120 seconds. The duration is worked out
        // even for a hidden entry.
        QTest::newRow("stat 0 hides") << "{'type':'txt','stat':0,'time':2}" << QStringList() << "text | hidden | 120s";
        QTest::newRow("missing stat hides") << "{'type':'txt'}" << QStringList() << "text | hidden | 0s";
        QTest::newRow("text page minutes") << "{'type':'txt','stat':1,'time':3}" << QStringList() << "text | listed | 180s";
        QTest::newRow("files page minutes") << "{'type':'dls','stat':1,'time':3}" << QStringList() << "files | listed | 180s";
        QTest::newRow("segment") << "{'type':'seg','stat':1,'time':3}" << QStringList() << "seg | listed | 180s";
        // A type that is not known is kept and listed, and its time counts as minutes, as for a
        // page.
        QTest::newRow("unknown type") << "{'type':'quiz','stat':1,'time':3}" << QStringList() << "other | listed | 180s";
        QTest::newRow("type is case-sensitive") << "{'type':'VID','stat':1}" << QStringList() << "other | listed | 0s";
        QTest::newRow("no type") << "{'stat':1}" << QStringList() << "other | listed | 0s";

        // Durations, and values read leniently and clamped.
        QTest::newRow("lesson below a second") << "{'type':'vid','stat':1,'cdn':[1],'time':500}" << QStringList()
                                               << "video | listed | 0s | size 0/0 | hosts 1/0";
        // Lesson times are milliseconds: 90000000 / 1000 = 90000 seconds, more than the 86400 of a
        // day, and it must not wrap round. The row before it shows 500 ms cut to 0, not rounded
        // up.
        QTest::newRow("lesson past a day") << "{'type':'vid','stat':1,'cdn':[1],'time':90000000}" << QStringList()
                                           << "video | listed | 90000s | size 0/0 | hosts 1/0";
        QTest::newRow("negative lesson time") << "{'type':'vid','stat':1,'cdn':[1],'time':-65000}" << QStringList()
                                              << "video | listed | -65s | size 0/0 | hosts 1/0";
        // A number written as text is not converted; it reads as 0.
        QTest::newRow("mistyped time reads 0") << "{'type':'vid','stat':1,'cdn':[1],'time':'65000'}" << QStringList()
                                               << "video | listed | 0s | size 0/0 | hosts 1/0";
        // 9e18 minutes still fit into 64 bits, but times 60 they do not. The result has to stop at
        // the largest int instead of overflowing, and at the smallest one in the next row.
        QTest::newRow("page minutes beyond 64 bits") << "{'type':'txt','stat':1,'time':9e18}" << QStringList()
                                                     << "text | listed | 2147483647s";
        QTest::newRow("page minutes far below 0") << "{'type':'txt','stat':1,'time':-9e18}" << QStringList()
                                                  << "text | listed | -2147483648s";
        QTest::newRow("missing second size and host") << "{'type':'vid','stat':1,'size':[5000],'cdn':[2]}"
                                                      << QStringList() << "video | listed | 0s | size 5000/0 | hosts 2/0";
        // Each host value is held to the int range separately, upwards for the first and downwards
        // for the second.
        QTest::newRow("host mask beyond int") << "{'type':'vid','stat':1,'cdn':[1e12,-1e12]}" << QStringList()
                                              << "video | listed | 0s | size 0/0 | hosts 2147483647/-2147483648";
        // Neither element is a proper chapter, the second not even an object. Both are kept with
        // an empty name and time 0, so the number of chapters stays that of the list.
        QTest::newRow("chapter with odd values") << "{'type':'vid','stat':1,'cdn':[1],'items':[{'time':'x'},3]}"
                                                 << QStringList() << "video | listed | 0s | size 0/0 | hosts 1/0 | chapters @0,@0";

        // Exams: the rules, the shown time and the passed list.
        QTest::newRow("exam rules") << exam.arg("'time':90,'mark':70,'wait':30,'preq':1,'online':1") << QStringList()
                                    << "exam | listed | 5400s | open | mark 70 | limit 90m | wait 30m | 2 questions | gate | online";
        // An entry time of 5 would show as 300s for a page. For an exam it is ignored, and with no
        // "exam" object the rules read as 0.
        QTest::newRow("exam ignores the entry's own time") << "{'type':'exm','stat':1,'time':5," + id + "}" << QStringList()
                                                           << "exam | listed | 0s | open | mark 0 | limit 0m | wait 0m | 0 questions";
        // The minutes stop at 2147483647 / 60 = 35791394, the largest whole number whose seconds
        // still fit an int. The shown duration is limited by itself and reaches the full
        // 2147483647.
        QTest::newRow("exam limits beyond the counters") << exam.arg("'time':1e12,'wait':1e12") << QStringList()
                                                         << "exam | listed | 2147483647s | open | mark 0 | limit 35791394m | "
                                                            "wait 35791394m | 2 questions";
        QTest::newRow("passed") << exam.arg("") << QStringList{kA}
                                << "exam | listed | 0s | passed | mark 0 | limit 0m | wait 0m | 2 questions";
        // This row and the next put the upper-case letters first in the passed list and then in
        // the entry; the match must hold both ways.
        QTest::newRow("passed list in upper case") << exam.arg("") << QStringList{kA.toUpper()}
                                                   << "exam | listed | 0s | passed | mark 0 | limit 0m | wait 0m | 2 questions";
        QTest::newRow("descriptor id in upper case")
            << QString(exam.arg("")).replace(kA, kA.toUpper()) << QStringList{kA}
            << "exam | listed | 0s | passed | mark 0 | limit 0m | wait 0m | 2 questions";
        QTest::newRow("not in the passed list") << exam.arg("") << QStringList{"bbbbbbbbbbbbbbbbbbbbbbbb", ""}
                                                << "exam | listed | 0s | open | mark 0 | limit 0m | wait 0m | 2 questions";
        // The list holds an empty text and the exam has no id. Comparing the two as they are would
        // find them equal and call the exam passed, so an exam without an id must be kept out of
        // the match.
        QTest::newRow("no id is never passed") << "{'type':'exm','stat':1}" << QStringList{""}
                                               << "exam | listed | 0s | open | mark 0 | limit 0m | wait 0m | 0 questions | bad id";
        // QByteArray::fromHex() skips characters that are not hexadecimal instead of failing, so
        // decoding alone does not reveal such an id.
        QTest::newRow("id that is not hexadecimal") << "{'type':'exm','stat':1,'_id':'g0000000000000000000000x'}"
                                                    << QStringList()
                                                    << "exam | listed | 0s | open | mark 0 | limit 0m | wait 0m | 0 questions | bad id";
    }

    void parse()
    {
        QFETCH(QString, entry);
        QFETCH(QStringList, passed);
        QFETCH(QString, summary);
        // The ids and the folder are fixed fillers, because Summary() prints neither. The last
        // argument is false: these rows are entries of a course that is not local.
        const CourseItem item =
            CourseItem::Parse(Entry(entry), "lid", "cid", QDir("/c"), QJsonArray::fromStringList(passed), false);
        QCOMPARE(Summary(item), summary);
    }

    // A course imported from a folder: its lessons have no hosts ("cdn" is
    // empty) and are still listed; what hides other items hides them too.
    void local_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("local");
        QTest::addColumn<QString>("summary");
        QTest::newRow("local video with empty cdn") << "{'type':'vid','stat':1,'time':4000,'size':[900,0],'cdn':[]}" << true
                                                    << "video | listed | 4s | size 900/0 | hosts 0/0";
        QTest::newRow("local audio without cdn") << "{'type':'aud','stat':1}" << true << "audio | listed | 0s | size 0/0 | hosts 0/0";
        // Being local lifts only the need for hosts; "stat" 0 goes on hiding the entry.
        QTest::newRow("local lesson with stat 0") << "{'type':'vid','stat':0,'cdn':[]}" << true
                                                  << "video | hidden | 0s | size 0/0 | hosts 0/0";
        QTest::newRow("local text page") << "{'type':'txt','stat':1,'time':1}" << true << "text | listed | 60s";
        // The same entry as in the first row with the flag turned off. It is hidden now, so the
        // flag alone makes the difference.
        QTest::newRow("same video of a service course") << "{'type':'vid','stat':1,'time':4000,'size':[900,0],'cdn':[]}"
                                                        << false << "video | hidden | 4s | size 900/0 | hosts 0/0";
    }

    void local()
    {
        QFETCH(QString, entry);
        QFETCH(bool, local);
        QFETCH(QString, summary);
        const CourseItem item = CourseItem::Parse(Entry(entry), "lid", "cid", QDir("/c"), {}, local);
        QCOMPARE(Summary(item), summary);
        QCOMPARE(item.local, local);
    }

    void theEntryAndTheCourse()
    {
        // The id is in upper case, the name has a letter outside ASCII and the description has
        // markup, each for one of the checks below.
        const CourseItem item = CourseItem::Parse(
            Entry("{'type':'txt','stat':1,'_id':'" + kA.toUpper() + "','name':'Intro Ä','desc':'<b>About</b>','text':'<img src=/img/a.png> /IMG'}"),
            QByteArray(12, 'l'), QByteArray(12, 'c'), QDir("/u/C"), {}, false);
        // The id is held as decoded bytes, so the letter case of the entry is gone.
        QCOMPARE(item.id, QByteArray::fromHex(kA.toLatin1()));
        QCOMPARE(item.type, QString("txt"));
        QCOMPARE(item.name, QString("Intro Ä"));
        // The search keys are lower-case, letters outside ASCII included, and the description's
        // key keeps its tags.
        QCOMPARE(item.NameKey(), QString("intro ä"));
        QCOMPARE(item.DescriptionKey(), QString("<b>about</b>"));
        QCOMPARE(item.lid, QByteArray(12, 'l'));
        QCOMPARE(item.cid, QByteArray(12, 'c'));
        // The "/img" of the page text is replaced by the data folder of the course. The upper-case
        // "/IMG" stays, so the replacement minds letter case.
        QCOMPARE(item.Body(), QString("<img src=/u/C/data/a.png> /IMG"));
        QVERIFY(CourseItem().IsNull());
        // Parsing an empty object gives the same null item as the default constructor, so a caller
        // can test the result with IsNull().
        QVERIFY(CourseItem::Parse(QJsonObject(), {}, {}, QDir(), {}, false).IsNull());
    }

    void lessonFile_data()
    {
        QTest::addColumn<bool>("vlow");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("file");
        // The second size belongs to the low variant, and 0 means there is none. The normal file
        // is then used even though the setting asks for the low one.
        QTest::newRow("no low variant") << true << "[5000,0]" << kA + ".orvi";
        QTest::newRow("low variant chosen") << true << "[5000,3000]" << kA + "L.orvi";
        QTest::newRow("low variant not wanted") << false << "[5000,3000]" << kA + ".orvi";
    }

    void lessonFile()
    {
        QFETCH(bool, vlow);
        QFETCH(QString, size);
        QFETCH(QString, file);
        // Set before Parse() and left alone until cleanup(), so that the item is parsed and asked
        // under the same setting.
        CONFS->vlow = vlow;
        const CourseItem item = CourseItem::Parse(
            Entry("{'type':'vid','stat':1,'cdn':[1],'_id':'" + kA.toUpper() + "','size':" + size + "}"), {}, {},
            QDir("/u/C"), {}, false);
        // The entry's id is in upper case while the file name must be in lower case, which matters
        // where file names are case-sensitive.
        QCOMPARE(item.File(), "/u/C/" + file);
        // Low() has to agree with the "L" at the end of the chosen name, or a caller would take
        // one variant for the other.
        QCOMPARE(item.Low(), file.endsWith("L.orvi"));
    }
};

QTEST_MAIN(TestCourseItem)
#include "tst_courseitem.moc"
