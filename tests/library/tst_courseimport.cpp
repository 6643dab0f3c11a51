// Adding a course package to the library: every fault of the package has
// its own message and leaves the library as it was; a new course gets its
// row, a course added again gets its info, descriptor and folder replaced.
#include "support/TestData.h"
#include "support/TestDb.h"

#include "app/Main.h"
#include "base/CourseLimits.h"
#include "library/CourseImport.h"
#include "base/CourseStore.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QTranslator>
#include <QtTest>

namespace {

// Twenty-four hexadecimal digits stand for 12 stored bytes. The text is lower-case because
// addsNewCourse() compares it with what CourseStore::Hex() returns.
const QString kLid = "0123456789abcdef01234567";
const QString kCid = "89abcdef0123456789abcdef";

// A package that Add() accepts. The fault rows start from it and change one thing, so the message
// they get comes from that change. "lid" is given in upper case to show that letter case does not
// matter on the way into the row. "data" holds two entries, which is why an entry appended to it
// is called entry 3 in the messages.
QJsonObject Good()
{
    return QJsonObject{
        {"lid", kLid.toUpper()},
        {"cid", kCid},
        {"info", QJsonObject{{"name", "Data Science"}, {"desc", "<b>About</b>"}, {"img", "cover.png"}}},
        {"data", QJsonArray{QJsonObject{{"type", "seg"}, {"stat", 1}, {"name", "One"}},
                            QJsonObject{{"type", "vid"}, {"stat", 1}, {"_id", "aaaaaaaaaaaaaaaaaaaaaaaa"},
                                        {"subs", QJsonArray{QJsonObject{{"lang", "fa"}, {"file", "aaaa.fa.srt"}}}}}}},
        {"sync", 17}};
}

// Makes the folder if needed and replaces an older course.json. A failed QVERIFY returns from this
// helper only: the calling test is marked as failed but runs on.
void Write(const QString &folder, const QByteArray &bytes)
{
    QDir().mkpath(folder);
    QFile file(folder + "/course.json");
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

void Write(const QString &folder, const QJsonObject &object)
{
    Write(folder, QJsonDocument(object).toJson());
}

// The whole courses table as text, to show that a failure changed nothing.
QString Snapshot()
{
    // The ids and the descriptor are bytes, so hex() makes them printable. The fixed row order
    // lets two snapshots be compared as plain text, and "last" is included so that a changed time
    // would show too.
    QSqlQuery query("SELECT hex(lid), hex(cid), info, hex(data), path, sync, last FROM courses ORDER BY lid, cid");
    QStringList rows;
    while (query.next()) {
        QStringList cells;
        // The bound is the number of columns in the SELECT above; a column added there needs it
        // raised.
        for (int i = 0; i < 7; ++i)
            cells << query.value(i).toString();
        rows << cells.join('|');
    }
    return rows.join('\n');
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and they share one database that
// is started once. addsNewCourse() makes the only row, addingAgainUpdates() changes it, and
// faults() and otherFaults() then compare that row before and after each refused package. Moving a
// slot, or running faults() by itself, takes away the row it relies on.
class TestCourseImport : public QObject
{
    Q_OBJECT
    TestData *data = nullptr;
    // A member, because an installed QTranslator must live as long as texts are looked up through
    // it. The expected messages below are the English ones.
    QTranslator translator;
    // Holds the folders "new" and "moved" for the whole run, since the stored row goes on pointing
    // at them. It is deleted with the test object.
    QTemporaryDir root;

private slots:
    void initTestCase()
    {
        data = new TestData;
        QVERIFY(TestDb::Start());
        QVERIFY(Main::InstallCatalogue(translator, "English"));
    }
    void cleanupTestCase()
    {
        TestDb::Stop();
        delete data;
    }

    void addsNewCourse()
    {
        const QString folder = root.path() + "/new";
        Write(folder, Good());
        // Taken before the call, so that a "last" at or after it must have been written by this
        // Add().
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        // Starts with the opposite of the expected answer, which proves that Add() writes the flag
        // for a new course as well.
        bool updated = true;
        // The path is given with a needless "/./" at its end, and the row must hold it without. An
        // empty result means success; otherwise the result is the message.
        QCOMPARE(CourseImport::Add(folder + "/./", &updated), QString());
        QVERIFY(!updated);

        QSqlQuery query("SELECT lid, cid, info, data, path, sync, last FROM courses");
        QVERIFY(query.next());
        QCOMPARE(CourseStore::Hex(query.value(0).toByteArray()), kLid);
        QCOMPARE(query.value(1).toByteArray().size(), 12);
        // Info and data are compared as parsed JSON, so spacing and key order in the stored text
        // play no part here.
        QCOMPARE(QJsonDocument::fromJson(query.value(2).toString().toUtf8()).object(), Good()["info"].toObject());
        QCOMPARE(QJsonDocument::fromJson(query.value(3).toByteArray()).array(), Good()["data"].toArray());
        QCOMPARE(query.value(4).toString(), folder);  // absolute and clean
        QCOMPARE(query.value(5).toLongLong(), 17);
        QVERIFY(query.value(6).toLongLong() >= before);
        QVERIFY(!query.next());
    }

    void addingAgainUpdates()
    {
        // Gives "last" a value that no clock would produce, so that the check at the end can tell
        // an untouched time from a new one. QSqlQuery runs a statement passed to its constructor
        // at once.
        QSqlQuery("UPDATE courses SET last = 1234");
        QJsonObject again = Good();
        // The new info has no "desc" and no "img". The stored text must then hold the name alone,
        // which shows that info is replaced as a whole and not merged with the old one.
        again["info"] = QJsonObject{{"name", "Data Science II"}};
        again["data"] = QJsonArray{};
        again["sync"] = 18;
        const QString moved = root.path() + "/moved";
        Write(moved, again);
        bool updated = false;
        QCOMPARE(CourseImport::Add(moved, &updated), QString());
        QVERIFY(updated);
        // The same "lid" and "cid" lead to the existing row, so the count stays at one although
        // the folder is a different one.
        QCOMPARE(TestDb::Count("SELECT * FROM courses"), 1);
        QSqlQuery query("SELECT info, data, path, sync, last FROM courses");
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), QString(R"({"name":"Data Science II"})"));
        QCOMPARE(query.value(1).toByteArray(), QByteArray("[]"));
        QCOMPARE(query.value(2).toString(), moved);
        QCOMPARE(query.value(3).toInt(), 18);
        QCOMPARE(query.value(4).toLongLong(), 1234);  // not an opening
    }

    // Each row pairs the bytes of a course.json with the exact message expected for it. The
    // placeholders for the paths stay in the text until faults() knows its temporary folder.
    void faults_data()
    {
        QTest::addColumn<QByteArray>("file");  // empty: no course.json at all
        QTest::addColumn<QString>("message");  // %1 is the file's path

        // Returns the good package with one top-level key set to the value, or taken out when the
        // value is Undefined. Each call builds a new Good(), so the rows do not affect one
        // another.
        auto with = [](const char *key, const QJsonValue &value) {
            QJsonObject o = Good();
            if (value.isUndefined())
                o.remove(key);
            else
                o[key] = value;
            return QJsonDocument(o).toJson();
        };
        auto info = [&with](const char *key, const QJsonValue &value) {
            QJsonObject i = Good()["info"].toObject();
            if (value.isUndefined())
                i.remove(key);
            else
                i[key] = value;
            return with("info", i);
        };
        // Appends the value behind the two good entries. Messages count from 1, so the fault is
        // reported for entry 3.
        auto entry = [&with](const QJsonValue &value) {
            QJsonArray d = Good()["data"].toArray();
            d.append(value);
            return with("data", d);
        };
        // Both places are filled in one arg() call with two arguments, which does not look again
        // at inserted text. So id.arg("%1", "lid") puts "lid" in for %2 and leaves a literal %1
        // for the path.
        const QString id = "The key \"%2\" in %1 must be a text of 24 hexadecimal digits.";

        QTest::newRow("no file") << QByteArray() << "The folder %0 holds no course.json file, so it is not a course package.";
        // The text breaks off after 8 characters, and the message gives that end as the position.
        QTest::newRow("malformed") << QByteArray("{\"lid\": ") << "The file %1 is not valid JSON: unterminated object at character 8.";
        QTest::newRow("array") << QByteArray("[]") << "The file %1 must hold one JSON object.";
        QTest::newRow("lid missing") << with("lid", QJsonValue::Undefined) << id.arg("%1", "lid");
        // The id rows cover 23 digits, 24 characters with a "z" among them, a number instead of a
        // text, and 26 digits.
        QTest::newRow("lid short") << with("lid", "0123456789abcdef0123456") << id.arg("%1", "lid");
        QTest::newRow("lid not hex") << with("lid", "0123456789abcdef0123456z") << id.arg("%1", "lid");
        QTest::newRow("lid number") << with("lid", 12) << id.arg("%1", "lid");
        QTest::newRow("cid long") << with("cid", kCid + "00") << id.arg("%1", "cid");
        QTest::newRow("info missing") << with("info", QJsonValue::Undefined)
                                      << "The key \"info\" in %1 must be an object with a \"name\" text.";
        QTest::newRow("info array") << with("info", QJsonArray{})
                                    << "The key \"info\" in %1 must be an object with a \"name\" text.";
        QTest::newRow("info without name") << info("name", QJsonValue::Undefined)
                                           << "The key \"info\" in %1 must be an object with a \"name\" text.";
        // A missing "desc" is accepted, as addingAgainUpdates() shows; one of the wrong type is
        // refused.
        QTest::newRow("desc not text") << info("desc", 3) << "The key \"desc\" of \"info\" in %1 must be a text.";
        // The picture name becomes part of a path in the data folder, so a name that climbs out of
        // it must be refused.
        QTest::newRow("picture outside the store")
            << info("img", "../../x.png")
            << "The course picture \"../../x.png\" in %1 must be a plain file name inside the data folder.";
        QTest::newRow("data missing") << with("data", QJsonValue::Undefined)
                                      << "The key \"data\" in %1 must be an array of objects.";
        QTest::newRow("data object") << with("data", QJsonObject{}) << "The key \"data\" in %1 must be an array of objects.";
        QTest::newRow("data entry not an object") << entry(5) << "The key \"data\" in %1 must be an array of objects.";
        QTest::newRow("item without id") << entry(QJsonObject{{"type", "txt"}, {"stat", 1}})
                                         << "Entry 3 of \"data\" in %1 needs an \"_id\" of 24 hexadecimal digits.";
        // This entry has no "stat", and its id is checked all the same: an item that is not shown
        // must still have a proper id.
        QTest::newRow("hidden item with bad id") << entry(QJsonObject{{"type", "aud"}, {"_id", "../../x"}})
                                                 << "Entry 3 of \"data\" in %1 needs an \"_id\" of 24 hexadecimal digits.";
        // The id of 24 sevens is a valid one, which leaves the value of "subs" as the only fault
        // of the entry.
        const auto subs = [&entry](const QJsonValue &value) {
            return entry(QJsonObject{{"type", "vid"}, {"stat", 1}, {"_id", QString(24, '7')}, {"subs", value}});
        };
        const QString captions = "The \"subs\" of entry 3 of \"data\" in %1 must be objects with a \"lang\" and the "
                                 "plain name of a .srt, .vtt, .ass or .ssa file.";
        QTest::newRow("captions not a list") << subs("a.srt") << captions;
        QTest::newRow("caption file outside the folder")
            << subs(QJsonArray{QJsonObject{{"lang", "fa"}, {"file", "../a.fa.srt"}}}) << captions;
        QTest::newRow("caption file of another kind")
            << subs(QJsonArray{QJsonObject{{"lang", "fa"}, {"file", "a.exe"}}}) << captions;
        QTest::newRow("caption without a language") << subs(QJsonArray{QJsonObject{{"file", "a.srt"}}}) << captions;
        QTest::newRow("sync text") << with("sync", "17") << "The key \"sync\" in %1 must be a number.";

        // Counts past the limits of a course file.
        const auto lesson = [](int n) {
            // Writes n in base 16, padded with zeros to 24 digits, so each n gives a different
            // valid id: 255 ends in "00ff".
            return QJsonObject{{"type", "vid"}, {"stat", 1}, {"_id", QString("%1").arg(n, 24, 16, QChar('0'))}};
        };
        const auto course = [&with](const QJsonArray &entries) { return with("data", entries); };
        QJsonArray many;
        // The "<=" makes one entry too many, 50001. A segment at each multiple of 1000 keeps the
        // sections at 999 lessons, far below the section limit, so that only the total is at
        // fault.
        for (int n = 0; n <= CourseLimits::kEntries; ++n)
            many.append(n % 1000 ? lesson(n) : QJsonObject{{"type", "seg"}, {"stat", 1}});
        QTest::newRow("too many entries")
            << course(many) << QString("%1 has 50001 entries in \"data\"; a course holds at most 50000.");
        // One short section comes first, so the oversized one starts at entry 3: segment, lesson,
        // segment. The loop then adds 20001 lessons to it.
        QJsonArray section{QJsonObject{{"type", "seg"}, {"stat", 1}}, lesson(0),
                           QJsonObject{{"type", "seg"}, {"stat", 1}}};
        for (int n = 1; n <= CourseLimits::kSection + 1; ++n)
            section.append(lesson(n));
        QTest::newRow("section of too many items")
            << course(section)
            << QString("The section starting at entry 3 of \"data\" in %1 holds more than 20000 items.");
        // Takes off the segment, lesson and segment at the front. What stays is 20001 lessons with
        // no segment before them, counted as a section that starts at entry 1.
        section.removeFirst();
        section.removeFirst();
        section.removeFirst();
        QTest::newRow("too many items before any section")
            << course(section)
            << QString("The section starting at entry 1 of \"data\" in %1 holds more than 20000 items.");
        QJsonArray questions;
        for (int n = 0; n <= CourseLimits::kQuestions; ++n)
            questions.append(QJsonObject{{"_id", "q"}, {"opts", QJsonArray{"a"}}});
        // A lesson turned into an exam keeps its valid id, so the 2001 questions are its only
        // fault.
        QJsonObject exam = lesson(9);
        exam["type"] = "exm";
        exam["items"] = questions;
        QTest::newRow("exam of too many questions")
            << entry(exam) << QString("The exam at entry 3 of \"data\" in %1 has 2001 questions; an exam holds at most 2000.");
    }

    // A course at every limit is taken.
    void countsAtTheLimits()
    {
        QJsonObject package = Good();
        // Two full sections, a third filling the course up to its exam.
        QJsonArray data;
        // Runs on across the three sections, so that no two items get the same id.
        int n = 0;
        for (int section = 0; section < 3; ++section) {
            data.append(QJsonObject{{"type", "seg"}, {"stat", 1}});
            // The third section takes 50000 - 40000 - 4 = 9996 items. The 4 are the three segments
            // and the exam appended below, which brings the course to exactly 50000 entries.
            const int items = section < 2 ? CourseLimits::kSection : CourseLimits::kEntries - 2 * CourseLimits::kSection - 4;
            for (int i = 0; i < items; ++i, ++n)
                data.append(QJsonObject{{"type", "txt"}, {"stat", 1}, {"_id", QString("%1").arg(n, 24, 16, QChar('0'))}});
        }
        QJsonArray questions;
        for (int n = 0; n < CourseLimits::kQuestions; ++n)
            questions.append(QJsonObject{{"_id", "q"}, {"opts", QJsonArray{"a"}}});
        data.append(QJsonObject{{"type", "exm"}, {"stat", 1}, {"_id", kCid}, {"items", questions}});
        package["data"] = data;
        QString error;
        CourseImport::Package parsed;
        // Parse() works on bytes alone and leaves the library untouched, so the row that faults()
        // needs stays as it was. The file name is passed as text for use in messages.
        QVERIFY2(CourseImport::Parse(QJsonDocument(package).toJson(), "course.json", &parsed, &error), qPrintable(error));
        QCOMPARE(parsed.data.size(), CourseLimits::kEntries);
    }

    void faults()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        const QString before = Snapshot();
        // Without a row, two empty snapshots would be equal and the comparison at the end would
        // prove nothing.
        QVERIFY(!before.isEmpty());  // the course of the tests above
        QTemporaryDir dir;
        // Empty bytes stand for a missing file, so the folder is left empty.
        if (!file.isEmpty())
            Write(dir.path(), file);
        message.replace("%0", dir.path()).replace("%1", dir.path() + "/course.json");
        QCOMPARE(CourseImport::Add(dir.path()), message);
        QCOMPARE(Snapshot(), before);
    }

    void otherFaults()
    {
        const QString before = Snapshot();
        QCOMPARE(CourseImport::Add(root.path() + "/nowhere"), root.path() + "/nowhere is not a folder.");
        // QDir takes an empty path as the current folder, so this shows that Add() refuses it
        // instead of looking there. The message starts with a space because the path in front of
        // it is empty.
        QCOMPARE(CourseImport::Add(QString()), QString(" is not a folder."));

        QTemporaryDir dir;
        // A folder with the name of the file is there but cannot be opened for reading, which
        // gives a different message from a missing file.
        QDir(dir.path()).mkdir("course.json");
        QCOMPARE(CourseImport::Add(dir.path()), "The file " + dir.path() + "/course.json cannot be read.");

        QTemporaryDir big;
        QFile file(big.path() + "/course.json");
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One byte past the limit is enough. Setting the size without writing makes the case
        // quick, and the size has to be what Add() complains about, not the content.
        QVERIFY(file.resize(CourseImport::kMaxFile + 1));  // sparse
        file.close();
        QCOMPARE(CourseImport::Add(big.path()),
                 "The file " + file.fileName() + " is larger than 64 MB, too large for a course description.");
        // One comparison at the end covers the four refused calls above.
        QCOMPARE(Snapshot(), before);
    }
};

// QTEST_MAIN supplies main() and the application object. The .moc include after it is needed
// because the Q_OBJECT class is defined in this .cpp file and not in a header.
QTEST_MAIN(TestCourseImport)
#include "tst_courseimport.moc"
