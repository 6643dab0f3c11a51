// The notes page: the course's notes in course order or the open lesson's,
// the search, a click asking to jump, edit and delete, and the Markdown
// export written whole or not at all.
#include "support/TestData.h"
#include "support/TestDb.h"

#include "app/Main.h"
#include "base/Notes.h"
#include "library/SNotes.h"
#include "widgets/BButton.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

namespace {

const QByteArray kLid = QByteArray::fromHex("0123456789abcdef01234567");
const QByteArray kCid = QByteArray::fromHex("89abcdef0123456789abcdef");
const QByteArray kOne = QByteArray::fromHex("aaaaaaaaaaaaaaaaaaaaaaaa");
const QByteArray kTwo = QByteArray::fromHex("bbbbbbbbbbbbbbbbbbbbbbbb");

CourseItem Item(CourseItem::Kind kind, const QByteArray &id, const QString &name)
{
    CourseItem item;
    item.kind = kind;
    item.id = id;
    item.name = name;
    item.lid = kLid;
    item.cid = kCid;
    return item;
}

qint64 Add(const QByteArray &item, int second, const QString &text)
{
    Note note;
    note.lid = kLid;
    note.cid = kCid;
    note.item = item;
    note.second = second;
    note.kind = text.isEmpty() ? Note::Bookmark : Note::Text;
    note.text = text;
    return Notes::Add(note);
}

// The rows the page shows (rows it replaced wait for their deletion, hidden).
QList<QFrame *> Rows(const QWidget &page)
{
    QList<QFrame *> rows;
    for (QFrame *row : page.findChildren<QFrame *>("noteRow"))
        if (!row->isHidden())
            rows << row;
    return rows;
}

QStringList Seconds(const NoteList &list)
{
    QStringList out;
    for (const Note &note : list)
        out << QString::number(note.second);
    return out;
}

} // namespace

class TestNotesPage : public QObject
{
    Q_OBJECT
    TestData *data = nullptr;
    QTranslator translator;
    const QVector<CourseItem> outline{Item(CourseItem::Kind::Segment, {}, "Basics"),
                                      Item(CourseItem::Kind::Video, kTwo, "Numbers"),
                                      Item(CourseItem::Kind::Video, kOne, "Letters")};

private slots:
    void init()
    {
        data = new TestData;
        QVERIFY(TestDb::Start());
        QVERIFY(Main::InstallCatalogue(translator, "English"));
        qRegisterMetaType<Note>();
        // Added out of course order: the page lists by the lesson's place, then by second.
        Add(kOne, 30, "Vowels");
        Add(kTwo, 50, "Fractions\nand more");
        Add(kOne, 5, QString());
        Add(kTwo, 10, "Counting");
    }
    void cleanup()
    {
        QCoreApplication::removeTranslator(&translator);
        TestDb::Stop();
        delete data;
    }

    void listsFiltersAndJumps()
    {
        SNotes page;
        page.Course(kLid, kCid, "Alphabet", outline);
        page.show();
        QCOMPARE(Seconds(page.Shown()), QStringList({"10", "50", "5", "30"}));
        QCOMPARE(Rows(page).size(), 4);

        // The open lesson's only, following the lesson.
        page.Lesson(kOne);
        page.LessonOnly(true);
        QCOMPARE(Seconds(page.Shown()), QStringList({"5", "30"}));
        page.Lesson(kTwo);
        QCOMPARE(Seconds(page.Shown()), QStringList({"10", "50"}));
        page.Lesson(QByteArray());
        QVERIFY(page.Shown().isEmpty());
        QVERIFY(Rows(page).isEmpty());

        // The search matches the text and the lesson's name.
        page.LessonOnly(false);
        page.Search("fraction");
        QCOMPARE(Seconds(page.Shown()), QStringList({"50"}));
        page.Search("letters");
        QCOMPARE(Seconds(page.Shown()), QStringList({"5", "30"}));
        page.Search(QString());

        // A click on a row asks for its lesson and second; edit asks too.
        QSignalSpy jump(&page, &SNotes::JumpWanted);
        QSignalSpy edit(&page, &SNotes::EditWanted);
        QFrame *second = Rows(page)[1];
        QTest::mouseClick(second, Qt::LeftButton);
        QCOMPARE(jump.count(), 1);
        QCOMPARE(jump[0][0].toByteArray(), kTwo);
        QCOMPARE(jump[0][1].toInt(), 50);
        second->findChild<BButton *>("editNote")->click();
        QCOMPARE(edit.count(), 1);
        QCOMPARE(edit[0][0].value<Note>().text, QString("Fractions\nand more"));
        QCOMPARE(jump.count(), 1);  // the button is not the row

        // Delete: the row goes from the page and the library.
        QSignalSpy changed(&page, &SNotes::Changed);
        Rows(page)[0]->findChild<BButton *>("deleteNote")->click();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(Seconds(page.Shown()), QStringList({"50", "5", "30"}));
        QCOMPARE(Notes::Of(kLid, kCid).size(), 3);
    }

    void exportsMarkdown()
    {
        SNotes page;
        page.Course(kLid, kCid, "Alphabet", outline);
        QTemporaryDir dir;
        const QString file = dir.filePath("Alphabet.md");
        QVERIFY(page.Export(file));
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(written.readAll()),
                 QString("# Alphabet\n"
                         "\n## Basics\n"
                         "\n### Numbers\n\n"
                         "- `00:10` Counting\n"
                         "- `00:50` Fractions\n  and more\n"
                         "\n### Letters\n\n"
                         "- `00:05` Bookmark\n"
                         "- `00:30` Vowels\n"));
        // A folder that takes no file: false, and nothing left there.
        QVERIFY(!page.Export(dir.filePath("missing/folder/notes.md")));
        QVERIFY(!QFile::exists(dir.filePath("missing")));
    }
};

QTEST_MAIN(TestNotesPage)
#include "tst_notespage.moc"
