// Bookmarks and notes in the library: rows stored, listed by lesson and by
// course, edited and deleted; kept when the course is added again, gone
// with the course; the course's notes as Markdown.
#include "support/TestData.h"
#include "support/TestDb.h"

#include "base/CourseStore.h"
#include "base/Notes.h"
#include "library/CourseImport.h"

#include <QJsonDocument>
#include <QSqlQuery>
#include <QtTest>

namespace {

// Checks notes along three paths: notes built in memory are stored and read back through Notes, a
// course is imported from a JSON package in a temporary folder to see how its notes follow it, and
// plain lists of items and notes are turned into Markdown without being stored. QtTest runs init
// and cleanup around each test function, so the tests must not count on each other's rows. The ids
// below are shared by the note and package helpers, which is what ties a stored note to the
// imported course.
const QByteArray kLid = QByteArray::fromHex("0123456789abcdef01234567");
const QByteArray kCid = QByteArray::fromHex("89abcdef0123456789abcdef");
const QByteArray kOne = QByteArray::fromHex("aaaaaaaaaaaaaaaaaaaaaaaa");
const QByteArray kTwo = QByteArray::fromHex("bbbbbbbbbbbbbbbbbbbbbbbb");

Note Make(const QByteArray &item, int second, Note::Kind kind, const QString &text = QString())
{
    Note note;
    note.lid = kLid;
    note.cid = kCid;
    note.item = item;
    note.second = second;
    note.kind = kind;
    note.text = text;
    return note;
}

// Flattens a list to "text@second", with "B" standing for a bookmark, so that one comparison
// covers content, kind and order. A bookmark at 12 gives "B@12"; the list is not sorted here, so
// the order seen is the one Notes returned.
QStringList Texts(const NoteList &list)
{
    QStringList out;
    for (const Note &note : list)
        out << QStringLiteral("%1@%2").arg(note.kind == Note::Text ? note.text : QStringLiteral("B")).arg(note.second);
    return out;
}

// Both callers get the same lid and cid whatever the folder, so a second package is the same
// course in another place. A failed QVERIFY in here leaves only this helper; the test is marked
// failed but its caller runs on.
void WritePackage(const QString &folder)
{
    const QJsonObject package{
        {"lid", CourseStore::Hex(kLid)},
        {"cid", CourseStore::Hex(kCid)},
        {"info", QJsonObject{{"name", "Algebra"}}},
        {"data", QJsonArray{QJsonObject{{"type", "vid"}, {"stat", 1}, {"_id", CourseStore::Hex(kOne)}}}},
        {"sync", 1}};
    QDir().mkpath(folder);
    // The file is closed when this object goes out of scope, so the JSON is fully written before
    // the caller imports the folder.
    QFile file(folder + "/course.json");
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(package).toJson());
}

CourseItem Item(CourseItem::Kind kind, const QByteArray &id, const QString &name)
{
    CourseItem item;
    item.kind = kind;
    item.id = id;
    item.name = name;
    return item;
}

} // namespace

class TestNotes : public QObject
{
    Q_OBJECT
    TestData *data = nullptr;

private slots:
    void init()
    {
        data = new TestData;
        QVERIFY(TestDb::Start());
    }
    void cleanup()
    {
        // Reverse order of init: the database is stopped while the test data it was started on
        // still exists.
        TestDb::Stop();
        delete data;
    }

    void storesListsEditsAndDeletes()
    {
        // Added out of order (95, 12, then -4 for the same lesson), so the sorted listing below
        // cannot come from insertion order. The returned ids are kept because Edit and Remove
        // address a note by id alone.
        const qint64 late = Notes::Add(Make(kOne, 95, Note::Text, "Second\nline two"));
        const qint64 mark = Notes::Add(Make(kOne, 12, Note::Bookmark));
        const qint64 other = Notes::Add(Make(kTwo, 3, Note::Text, "Other lesson"));
        Notes::Add(Make(kOne, -4, Note::Text, "Before the start"));
        QVERIFY(late > 0 && mark > 0 && other > 0);
        // A lesson's own, by second; a negative second is stored as 0.
        QCOMPARE(Texts(Notes::Of(kLid, kCid, kOne)),
                 QStringList({"Before the start@0", "B@12", "Second\nline two@95"}));
        // Without an item the list spans the course's lessons: three notes of kOne and one of
        // kTwo. The next check shows that the lid alone is not enough to match.
        QCOMPARE(Notes::Of(kLid, kCid).size(), 4);
        QVERIFY(Notes::Of(kLid, QByteArray::fromHex("00")).isEmpty());

        QVERIFY(Notes::Edit(late, "Changed"));
        QVERIFY(Notes::Remove(mark));
        // The result tells whether a note was there to change: removing or editing an id that is
        // already gone gives false.
        QVERIFY(!Notes::Remove(mark));
        QVERIFY(!Notes::Edit(mark, "gone"));
        QCOMPARE(Texts(Notes::Of(kLid, kCid, kOne)), QStringList({"Before the start@0", "Changed@95"}));
        QCOMPARE(Texts(Notes::Of(kLid, kCid, kTwo)), QStringList({"Other lesson@3"}));
    }

    // Adding the course again (a refresh, a moved folder) updates its row
    // in place and keeps its notes; deleting it takes them along, and other
    // courses keep theirs.
    void keptWithTheCourseAndGoneWithIt()
    {
        QTemporaryDir root;
        WritePackage(root.path() + "/a");
        QCOMPARE(CourseImport::Add(root.path() + "/a"), QString());
        Notes::Add(Make(kOne, 10, Note::Text, "kept"));
        // Same lid and lesson as the note above but another cid, so only the cid keeps this
        // bookmark apart when the course is deleted.
        Note elsewhere = Make(kOne, 5, Note::Bookmark);
        elsewhere.cid = QByteArray::fromHex("111111111111111111111111");
        Notes::Add(elsewhere);

        WritePackage(root.path() + "/moved");
        QCOMPARE(CourseImport::Add(root.path() + "/moved"), QString());
        // Exactly one entry: importing again neither drops the note nor doubles it.
        QCOMPARE(Texts(Notes::Of(kLid, kCid)), QStringList({"kept@10"}));

        // The course row is deleted with plain SQL and no call to Notes, so the notes have to go
        // as a consequence of that row's deletion.
        QSqlQuery remove;
        remove.prepare("DELETE FROM courses WHERE lid=? AND cid=?");
        remove.addBindValue(kLid);
        remove.addBindValue(kCid);
        QVERIFY(remove.exec());
        QVERIFY(Notes::Of(kLid, kCid).isEmpty());
        QCOMPARE(Notes::Of(kLid, elsewhere.cid).size(), 1);
    }

    void firstLineAndStamp_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("first");
        QTest::newRow("one line") << "Formula" << "Formula";
        QTest::newRow("several") << "  Formula  \nproof\nmore" << "Formula";
        QTest::newRow("leading blank lines") << "\n\n Title\nrest" << "Title";
        QTest::newRow("empty") << "" << "";
    }
    void firstLineAndStamp()
    {
        QFETCH(QString, text);
        QFETCH(QString, first);
        QCOMPARE(Notes::FirstLine(text), first);
        // Minutes run past 59 instead of turning into hours: 3725 s is 62 * 60 + 5, shown as
        // 62:05. These checks do not depend on the data row and simply repeat with it.
        QCOMPARE(Notes::Stamp(0), QString("00:00"));
        QCOMPARE(Notes::Stamp(65), QString("01:05"));
        QCOMPARE(Notes::Stamp(3725), QString("62:05"));
    }

    // Sections and lessons in the course's order, notes by second, later
    // lines of a note kept in its list item, sections without notes left
    // out, and notes of a lesson the course no longer has at the end.
    void markdown()
    {
        const QVector<CourseItem> items{
            Item(CourseItem::Kind::Segment, {}, "Basics"),
            Item(CourseItem::Kind::Video, kOne, "Numbers"),
            Item(CourseItem::Kind::Segment, {}, "Empty section"),
            Item(CourseItem::Kind::Video, QByteArray::fromHex("cccccccccccccccccccccccc"), "No notes"),
            Item(CourseItem::Kind::Segment, {}, "Advanced"),
            Item(CourseItem::Kind::Audio, kTwo, "Sounds"),
        };
        // Given out of order on purpose: kTwo comes before kOne, and second 75 before second 5.
        // The output must take lesson order from the items and note order from the seconds.
        NoteList notes{Make(kTwo, 61, Note::Text, "Listen\nagain"), Make(kOne, 75, Note::Text, "Proof"),
                       Make(kOne, 5, Note::Bookmark),
                       Make(QByteArray::fromHex("dddddddddddddddddddddddd"), 1, Note::Text, "Orphan")};
        // The last two arguments are the word shown for a bookmark and the heading for notes whose
        // lesson is not among the items. The second line of "Listen\nagain" is indented by two
        // spaces, which keeps it inside its Markdown list item.
        QCOMPARE(Notes::Markdown("Algebra", items, notes, "Bookmark", "Other lessons"),
                 QString("# Algebra\n"
                         "\n## Basics\n"
                         "\n### Numbers\n\n"
                         "- `00:05` Bookmark\n"
                         "- `01:15` Proof\n"
                         "\n## Advanced\n"
                         "\n### Sounds\n\n"
                         "- `01:01` Listen\n  again\n"
                         "\n## Other lessons\n\n"
                         "- `00:01` Orphan\n"));
    }
};

// No window is needed, but Qt's SQL classes need an application object, which this macro creates
// as a QCoreApplication.
QTEST_GUILESS_MAIN(TestNotes)
#include "tst_notes.moc"
