// The course page built from descriptors: which entries show and how they
// are numbered, durations, descriptions, prerequisite gates and passed
// exams, lesson files, page bodies, marking the current item, opening items
// with their gates, and the segment and item filter.
#include "support/GapProbe.h"
#include "support/TestData.h"
#include "support/TestDb.h"

#include "base/Configs.h"
#include "widgets/Icon.h"
#include "base/CourseStore.h"
#include "base/Watched.h"
#include "library/LibraryHost.h"
#include "library/SCourse.h"
#include "library/WContent.h"
#include "library/WMedia.h"
#include "library/WSegHead.h"
#include "library/WSegment.h"
#include "widgets/WShare.h"

#include <QGraphicsOpacityEffect>
#include <QJsonDocument>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

namespace {

// Fills a course page from short JSON descriptors and checks the widgets it makes and the values
// it holds, without a real window around it. The helpers turn the page back into plain text, so a
// case can compare one string such as "1. A | S{2. B}" with what is expected. A fresh page is made
// for each test and each data row, and a recording host catches what the page asks to open. Cases
// either build all lines up front or leave segments unbuilt, because the page keeps its entries as
// values and makes line widgets later. The database and the icons are set up once, before the
// first case, since the watched records and the badge pictures depend on them.
const QString kA = "aaaaaaaaaaaaaaaaaaaaaaaa";
const QString kB = "bbbbbbbbbbbbbbbbbbbbbbbb";
const QString kE = "eeeeeeeeeeeeeeeeeeeeeeee";

// The identifier of item n of a test descriptor.
QString Id(int n)
{
    // Pads to 24 lower-case hexadecimal digits, so the number is written in base 16: Id(10) ends
    // in "0a" and Id(99) in "63".
    return QString("%1").arg(n, 24, 16, QChar('0'));
}

// The same identifier as 12 raw bytes, the form the page's Mark, Open, Gate and Value take;
// descriptors and the list of passed exams carry the hex text instead.
QByteArray Raw(int n)
{
    return QByteArray::fromHex(Id(n).toLatin1());
}

// Descriptor text with ' for " so the tables stay readable.
QJsonArray Descriptor(QString text)
{
    // The text is taken by value, so the replacement below works on a copy. It changes every
    // apostrophe, so a descriptor can't hold one inside a name or a description: it would end the
    // JSON string early.
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.replace('\'', '"').toUtf8(), &error);
    // A typing mistake in a table stops the whole run here, instead of giving an empty array that
    // looks like a page with nothing to show.
    if (error.error != QJsonParseError::NoError)
        qFatal("bad test descriptor: %s", qPrintable(error.errorString()));
    return doc.array();
}

// The label's text without the left-to-right and right-to-left marks, which can't be seen but
// would make a comparison with a plain literal fail. A null label gives an empty string.
QString Plain(QLabel *label)
{
    return label ? label->text().remove(QChar(0x200E)).remove(QChar(0x200F)) : QString();
}

QWidget *Body(WSegment *segment)
{
    // Found by object name, so the name "body" is part of what these tests rely on. The body holds
    // the segment's lines and is what gets hidden when the segment is collapsed.
    return segment->findChild<QWidget *>("body");
}

WSegHead *Head(WSegment *segment)
{
    return dynamic_cast<WSegHead *>(segment->findChild<QWidget *>("head"));
}

// The opacity of a segment head's arrow, the one label with an effect.
double ArrowOpacity(WSegHead *head)
{
    for (QLabel *label : head->findChildren<QLabel *>())
        if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(label->graphicsEffect()))
            return effect->opacity();
    // No label has an effect. The value lies outside the range of an opacity, so a comparison with
    // 0.3 or 0.999 fails clearly.
    return -1;
}

// Accepts null, so the result of a failed lookup can be passed straight in. The search goes
// through all descendants of the line.
QLabel *Desc(QWidget *line)
{
    return line ? line->findChild<QLabel *>("desc") : nullptr;
}

// "1. Title 1:05" for an item, "Name{...}" for a segment.
QString Line(QWidget *w)
{
    if (auto *segment = qobject_cast<WSegment *>(w)) {
        QStringList items;
        // Reads the layout and not the child list: lines can be built out of order, and only the
        // layout tells where they stand. A segment whose lines are not built gives "S{}".
        QLayout *body = Body(segment)->layout();
        for (int i = 0; i < body->count(); ++i)
            if (auto *item = qobject_cast<WContent *>(body->itemAt(i)->widget()))
                items << Line(item);
        return segment->NameKey() + "{" + items.join(", ") + "}";
    }
    // Whatever is not a segment has to be a WContent here, because the result of the cast is used
    // without a check.
    auto *item = qobject_cast<WContent *>(w);
    QString text = Plain(item->findChild<QLabel *>("name"));
    // The label is missing when there is no duration to show, and then no space is added either,
    // so "1. A" has nothing after the name.
    if (auto *time = item->findChild<QLabel *>("time"))
        text += " " + time->text();
    return text;
}

// The whole page as one string, its top-level widgets joined by " | ". Layout entries without a
// widget are passed over, and a page without lines gives an empty string.
QString Render(SCourse &page)
{
    QStringList lines;
    QLayout *layout = page.Content()->layout();
    for (int i = 0; i < layout->count(); ++i)
        if (QWidget *w = layout->itemAt(i)->widget())
            lines << Line(w);
    return lines.join(" | ");
}

// Finds a built line by its name key, and gives null while the line is still only a value in its
// segment. Keys of lines are lower case, so an entry named "L" is found as "l", while keys of
// segments keep their capitals. T narrows the search to a subclass such as WMedia.
template <class T = WContent> T *Item(SCourse &page, const QString &nameKey)
{
    for (T *each : page.Content()->findChildren<T *>())
        if (each->NameKey() == nameKey)
            return each;
    return nullptr;
}

// The lines built so far, in page order.
QList<WContent *> Lines(SCourse &page)
{
    QList<WContent *> lines;
    // The layouts are walked because findChildren follows the order of the child list, which need
    // not be the order on the page once a later line was built first.
    QLayout *layout = page.Content()->layout();
    for (int i = 0; i < layout->count(); ++i) {
        QWidget *w = layout->itemAt(i)->widget();
        if (auto *segment = qobject_cast<WSegment *>(w)) {
            QLayout *body = Body(segment)->layout();
            for (int j = 0; j < body->count(); ++j)
                if (auto *line = qobject_cast<WContent *>(body->itemAt(j)->widget()))
                    lines << line;
        } else if (auto *line = qobject_cast<WContent *>(w)) {
            lines << line;
        }
    }
    return lines;
}

// Name keys of the lines built so far, in page order.
QStringList Built(SCourse &page)
{
    QStringList names;
    for (WContent *line : Lines(page))
        names << line->NameKey();
    return names;
}

// Name keys of the built lines a search leaves visible, in page order.
QStringList Unhidden(SCourse &page)
{
    QStringList names;
    for (WContent *line : Lines(page))
        if (!line->isHidden())
            names << line->NameKey();
    return names;
}

// What the badge beside a line says: "lock" or "tick" with its tool tip,
// or "" when it shows nothing.
QString Badge(WContent *line)
{
    auto *badge = line ? line->findChild<QLabel *>("badge") : nullptr;
    if (!badge || badge->isHidden())
        return QString();
    // The label carries no name for its picture, so the picture itself is compared with the icons
    // by content. Icon::Init has to have run before this.
    const QImage shown = badge->pixmap(Qt::ReturnByValue).toImage();
    for (const char *name : {"lock", "tick"})
        if (shown == Icon::Get(name).toImage())
            return QString(name) + ": " + badge->toolTip();
    // Returned instead of failing here, so that the comparison in the test prints the tool tip of
    // the badge that was not recognised.
    return "unknown picture: " + badge->toolTip();
}

// The window's part: what the page asks it to open.
struct Host : LibraryHost
{
    QList<QPair<CourseItem, CourseItem>> started;  // (item, gate)

    void Course(const QByteArray &, const QByteArray &) override {}
    void Resume(const QByteArray &, const QByteArray &, const QByteArray &) override {}
    void CloseCourse() override {}
    void Home() override {}
    bool DbError(const QSqlError &) override { return false; }
    // Records the request and opens nothing. A null gate means that nothing keeps the item closed;
    // otherwise the gate is the exam to pass first. The tests count the entries to see that a
    // request was or was not made.
    void Start(const CourseItem &item, const CourseItem &gate) override { started.append({item, gate}); }
    void Remove(const CourseItem &) override {}
    qint64 AddDownload(const CourseItem &) override { return 0; }
};

} // namespace

// Qt Test runs the private slots in the order they are declared and feeds each slot the rows of
// the slot with the same name ending in _data. init and cleanup run around every row, so rows
// share the database, the folder and the settings, but not the page.
class TestCoursePage : public QObject
{
    Q_OBJECT
    TestData *data = nullptr;
    // Stands in for the course folder. The cases use its path alone to work out expected file
    // names; they put no lesson files in it.
    QTemporaryDir folder;
    Host host;
    // Owned by the test: made in init and deleted in cleanup, also when the test between them
    // failed.
    SCourse *page = nullptr;

    // The page of descriptor; with all, every segment's items are built
    // too, as opening each segment would build them.
    void Build(const QString &descriptor, const QJsonObject &user = {}, bool all = true)
    {
        // Empty library and course ids do for the cases that read no watched records. The course
        // information holds just a name, and user is the record that lists passed exams.
        page->Course(QByteArray(), QByteArray(), QDir(folder.path()), QJsonObject{{"name", "Course"}}, Descriptor(descriptor), user);
        if (all)
            page->BuildAll();
    }

private slots:
    void initTestCase()
    {
        // Made before the database is started and deleted after it is stopped, so it outlives the
        // database.
        data = new TestData;
        QVERIFY(TestDb::Start());
        // Badge compares pixmaps with the icons, so they must be there before the first page is
        // built.
        Icon::Init();
    }
    void cleanupTestCase()
    {
        TestDb::Stop();
        delete data;
    }
    void init() { page = new SCourse(&host); }
    void cleanup()
    {
        // The page goes first, while the host it was given is still there, and the requests it
        // recorded are cleared after that.
        delete page;
        host.started.clear();
        // lessonFiles turns this global setting on. Resetting it here, and not at the end of that
        // test, keeps a failed row from changing the file names in later rows.
        CONFS->vlow = false;
    }

    void entries_data()
    {
        QTest::addColumn<QString>("descriptor");
        QTest::addColumn<QString>("shown");
        QTest::newRow("hidden entry takes no number")
            << "[{'type':'txt','stat':1,'name':'A'},{'type':'txt','stat':0,'name':'B'},{'type':'txt','stat':1,'name':'C'}]"
            << "1. A | 2. C";
        QTest::newRow("missing stat hides")
            << "[{'type':'txt','name':'A'},{'type':'txt','stat':1,'name':'B'}]" << "1. B";
        QTest::newRow("hidden segment joins the previous segment")
            << "[{'type':'seg','stat':1,'name':'S1'},{'type':'txt','stat':1,'name':'A'},"
               "{'type':'seg','stat':0,'name':'S2'},{'type':'txt','stat':1,'name':'B'}]"
            << "S1{1. A, 2. B}";
        QTest::newRow("hidden first segment leaves items on the page")
            << "[{'type':'seg','stat':0,'name':'S'},{'type':'txt','stat':1,'name':'A'}]" << "1. A";
        QTest::newRow("items before the first segment stand on the page")
            << "[{'type':'txt','stat':1,'name':'A'},{'type':'seg','stat':1,'name':'S'},{'type':'txt','stat':1,'name':'B'}]"
            << "1. A | S{2. B}";
        QTest::newRow("numbers run across segments")
            << "[{'type':'seg','stat':1,'name':'S1'},{'type':'txt','stat':1,'name':'A'},"
               "{'type':'seg','stat':1,'name':'S2'},{'type':'txt','stat':1,'name':'B'},{'type':'txt','stat':1,'name':'C'}]"
            << "S1{1. A} | S2{2. B, 3. C}";
        // An entry of unknown type with stat 1 takes number 2 although no line is made for it.
        // This differs from a lesson without hosts, which takes no number at all.
        QTest::newRow("unknown type leaves a gap")
            << "[{'type':'txt','stat':1,'name':'A'},{'type':'quiz','stat':1,'name':'X'},{'type':'txt','stat':1,'name':'B'}]"
            << "1. A | 3. B";
        // The number of hosts decides, not their values: [0,0] has two entries and shows the
        // lesson, while an empty list hides it.
        QTest::newRow("lesson with empty cdn is not shown and not numbered")
            << "[{'type':'vid','stat':1,'name':'A','cdn':[]},{'type':'aud','stat':1,'name':'B','cdn':[0,0]}]"
            << "1. B";
        QTest::newRow("lesson without cdn is not shown")
            << "[{'type':'vid','stat':1,'name':'A'},{'type':'txt','stat':1,'name':'B'}]" << "1. B";
        QTest::newRow("non-object entries are skipped")
            << "[3,'x',null,{'type':'txt','stat':1,'name':'A'}]" << "1. A";
        QTest::newRow("empty descriptor") << "[]" << "";
    }

    void entries()
    {
        QFETCH(QString, descriptor);
        QFETCH(QString, shown);
        Build(descriptor);
        // Build was called with its default, so the lines inside segments are built as well and
        // their numbers can be compared.
        QCOMPARE(Render(*page), shown);
        // Nothing in this test calls show, so filling the page has to show it, for the empty
        // descriptor too.
        QVERIFY(!page->isHidden());
    }

    void durations_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("label");
        // Lessons give their time in milliseconds: 65000 is 65 seconds, which is 1:05. Hours
        // appear from 3600 seconds on, so 3725 seconds are 1:02:05.
        QTest::newRow("65000 ms") << "{'type':'vid','time':65000}" << "1:05";
        QTest::newRow("3725000 ms") << "{'type':'aud','time':3725000}" << "1:02:05";
        // Less than a full second rounds down to 0, and a duration of 0 gets no label. Rounding
        // down also makes 59999 ms show as 0:59 and not 1:00.
        QTest::newRow("500 ms shows none") << "{'type':'vid','time':500}" << "";
        QTest::newRow("59 s") << "{'type':'vid','time':59999}" << "0:59";
        QTest::newRow("15:30") << "{'type':'vid','time':930000}" << "15:30";
        // Hours are not wrapped into days: 90,000 seconds are 25 hours.
        QTest::newRow("past a day") << "{'type':'vid','time':90000000}" << "25:00:00";
        // Texts and file pages give minutes, so 3 becomes 180 seconds. Exams do too, but inside
        // their "exam" object, where 90 becomes 1:30:00.
        QTest::newRow("text 3 minutes") << "{'type':'txt','time':3}" << "3:00";
        QTest::newRow("files page 3 minutes") << "{'type':'dls','time':3}" << "3:00";
        QTest::newRow("exam 90 minutes") << "{'type':'exm','exam':{'time':90}}" << "1:30:00";
        QTest::newRow("exam ignores its own time key") << "{'type':'exm','time':5}" << "";
        // A number written as text is not converted; it counts as no time, and the line shows no
        // label.
        QTest::newRow("mistyped time") << "{'type':'vid','time':'65000'}" << "";
        QTest::newRow("negative time") << "{'type':'vid','time':-65000}" << "";
        // Found by fuzzing: minutes times 60 overflowed 64 bits.
        QTest::newRow("text minutes beyond 64 bits") << "{'type':'txt','time':9e18}" << "596523:14:07";
        QTest::newRow("text minutes far below 0") << "{'type':'txt','time':-9e18}" << "";
    }

    void durations()
    {
        QFETCH(QString, entry);
        QFETCH(QString, label);
        // Cuts the closing brace off the entry and adds the keys all rows share. The two hosts are
        // there for the lessons among the rows, which would not be shown without any.
        Build("[" + entry.chopped(1) + ",'stat':1,'name':'N','cdn':[1,1],'_id':'" + kA + "'}]");
        auto *item = page->Content()->findChild<WContent *>();
        QVERIFY(item);
        auto *time = item->findChild<QLabel *>("time");
        // No label and an empty expected text count as the same, so the rows without a duration
        // need no branch of their own.
        QCOMPARE(time ? time->text() : QString(), label);
    }

    void descriptions_data()
    {
        QTest::addColumn<QString>("desc");
        QTest::addColumn<bool>("shown");
        QTest::newRow("white space only") << " \\n\\t  " << false;
        // Tags are ignored when deciding whether there is anything to read, so markup around white
        // space counts as empty.
        QTest::newRow("empty tags") << "<p> </p><div>\\n</div><br>" << false;
        // The key is still in the descriptor here, with an empty text.
        QTest::newRow("missing") << "" << false;
        QTest::newRow("text in markup") << "<p><b>x</b></p>" << true;
    }

    void descriptions()
    {
        QFETCH(QString, desc);
        QFETCH(bool, shown);
        // The same description goes to a segment and to an item in it, so one row checks both
        // places where it can be shown.
        Build("[{'type':'seg','stat':1,'name':'S','desc':'" + desc + "'},{'type':'txt','stat':1,'name':'A','desc':'" + desc +
              "'}]");
        auto *segment = page->Content()->findChild<WSegment *>();
        auto *item = page->Content()->findChild<WContent *>();
        QCOMPARE(Desc(item) != nullptr, shown);
        // Only direct children are searched, because the item inside the body has a label of the
        // same name, which a deep search could return instead.
        QCOMPARE(Body(segment)->findChild<QLabel *>("desc", Qt::FindDirectChildrenOnly) != nullptr, shown);
        if (shown)
            QVERIFY(Desc(item)->isHidden());  // until the item is current
    }

    void gates()
    {
        // A prerequisite exam gates everything after it, across segments,
        // until the next prerequisite, which is itself gated by the first.
        // Gates are values: nothing is built to find them.
        Build("[{'type':'txt','stat':1,'name':'a','_id':'" + Id(1) + "'},"
              "{'type':'exm','stat':1,'name':'e1','_id':'" + Id(2) + "','exam':{'preq':1}},"
              "{'type':'vid','stat':1,'name':'b','_id':'" + Id(3) + "','cdn':[1]},"
              "{'type':'seg','stat':1,'name':'S'},"
              "{'type':'txt','stat':1,'name':'c','_id':'" + Id(4) + "'},"
              "{'type':'exm','stat':1,'name':'e2','_id':'" + Id(5) + "','exam':{'preq':0}},"
              "{'type':'exm','stat':1,'name':'e3','_id':'" + Id(6) + "','exam':{'preq':1}},"
              "{'type':'dls','stat':1,'name':'d','_id':'" + Id(7) + "'}]",
              {}, false);
        // One name for each of the items 1 to 7, with "" for no gate. The segment has no id and is
        // not in the list. The first exam has no gate itself, e2 has preq 0 and so leaves e1 in
        // force for e3, and e3 takes over from d on.
        const QStringList expected = {"", "", "e1", "e1", "e1", "e1", "e3"};
        for (int n = 1; n <= 7; ++n) {
            // Items 4 to 7 lie in the segment, which is not built, so this shows that the page can
            // be asked for them all the same.
            QVERIFY(!page->Value(Raw(n)).IsNull());
            QCOMPARE(page->Gate(Raw(n)).name, expected[n - 1]);
        }
        // An id that is not on the page gives a null gate and not an error.
        QVERIFY(page->Gate(Raw(99)).IsNull());
        QCOMPARE(Built(*page), (QStringList{"a", "e1", "b"}));  // the page's top level only
    }

    void passedExams_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("listed");
        QTest::addColumn<bool>("passed");
        QTest::newRow("listed") << kE << kE << true;
        QTest::newRow("not listed") << kE << kB << false;
        // Ids are compared as bytes and not as text, so the case of the hex digits doesn't matter.
        QTest::newRow("upper-case descriptor id") << kE.toUpper() << kE << true;
        QTest::newRow("no id") << "" << "" << false;
    }

    void passedExams()
    {
        QFETCH(QString, id);
        QFETCH(QString, listed);
        QFETCH(bool, passed);
        // All the exam settings are given values that differ from 0, so that a setting that was
        // not read shows up as a failure. The question count comes from the length of "items".
        Build("[{'type':'exm','stat':1,'name':'e','_id':'" + id +
                  "','items':[{'desc':'q1'},{'desc':'q2'}],'exam':{'preq':1,'online':1,'mark':70,'wait':30,'time':45}}]",
              QJsonObject{{"exams", QJsonArray{listed}}});
        // The line shows the value the page holds.
        const CourseItem exam = Item(*page, "e")->Value();
        // A row without an id has nothing to look up on the page, and its value is checked through
        // the line alone.
        if (!id.isEmpty())
            QCOMPARE(page->Value(CourseStore::Id(id)).passed, passed);
        QCOMPARE(exam.passed, passed);
        QVERIFY(exam.exam.prerequisite);
        QVERIFY(exam.exam.online);
        QCOMPARE(exam.exam.mark, 70);
        QCOMPARE(exam.exam.wait, 30);
        QCOMPARE(exam.exam.questionCount, 2);
        QCOMPARE(exam.exam.minutes, 45);  // the time limit
        QCOMPARE(exam.kind, CourseItem::Kind::Exam);
    }

    void lessonFiles_data()
    {
        QTest::addColumn<bool>("vlow");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("file");
        // The second number in "size" is the size of the low variant. With 0 there is none, and
        // the normal file is named even though vlow asks for the low one.
        QTest::newRow("no low variant") << true << kA << "[5000,0]" << kA + ".orvi";
        QTest::newRow("low variant chosen") << true << kA << "[5000,3000]" << kA + "L.orvi";
        QTest::newRow("low variant not wanted") << false << kA << "[5000,3000]" << kA + ".orvi";
        // A list that is too short is read as if the low size were 0.
        QTest::newRow("missing low size") << true << kA << "[5000]" << kA + ".orvi";
        QTest::newRow("upper-case id names lower-case file") << true << kA.toUpper() << "[5000,3000]" << kA + "L.orvi";
    }

    void lessonFiles()
    {
        QFETCH(bool, vlow);
        QFETCH(QString, id);
        QFETCH(QString, size);
        QFETCH(QString, file);
        // Set before the page is built, so that the setting is in force from the moment the entry
        // is read.
        CONFS->vlow = vlow;
        Build("[{'type':'aud','stat':1,'name':'L','_id':'" + id + "','size':" + size +
              ",'cdn':[0,0],'img':'c.png','items':[{'name':'Start','time':0},{'name':'Two','time':75}]}]");
        // The lookup asks for WMedia, so it also shows that a lesson of type "aud" gets a media
        // line and not a plain one.
        auto *line = Item<WMedia>(*page, "l");
        QVERIFY(line);
        const CourseItem media = line->Value();
        // Compares paths only; the file doesn't have to exist. For an upper-case id the name still
        // has lower-case digits, which matters where file names are case sensitive.
        QCOMPARE(media.File(), QDir(folder.path()).absoluteFilePath(file));
        QCOMPARE(CourseStore::Hex(media.id), kA);
        QCOMPARE(media.kind, CourseItem::Kind::Audio);
        QCOMPARE(media.picture, QString("c.png"));
        // A host of value 0 is kept as an ordinary entry.
        QCOMPARE(media.hosts[0], 0);
        QCOMPARE(media.chapters.size(), 2);
        QCOMPARE(media.chapters[1].name, QString("Two"));
        QCOMPARE(media.chapters[1].time, 75);
    }

    void pageBodyPointsIntoImageStore()
    {
        // Three forms in one text: a path after /img is kept behind the folder, /IMG stays because
        // case counts, and a bare /img at the end is replaced as well. The tag name in "<img" has
        // no slash before it and is left alone.
        Build("[{'type':'txt','stat':1,'name':'T','text':'<img src=/img/a.png> /IMG/b /img'}]");
        const CourseItem text = Item(*page, "t")->Value();
        const QString store = QDir(folder.path()).absoluteFilePath("data");
        QCOMPARE(text.Body(), "<img src=" + store + "/a.png> /IMG/b " + store);
    }

    void malformedDescriptorGivesEmptyPage()
    {
        // Calls the page directly, because Build goes through Descriptor, which stops the run on
        // bad JSON. A failed parse gives a null document, and its array is empty.
        page->Course(QByteArray(), QByteArray(), QDir(folder.path()), QJsonObject(), QJsonDocument::fromJson("{not json").array(), QJsonObject());
        QCOMPARE(Render(*page), QString());
        QVERIFY(!page->isHidden());
    }

    void rebuildReplacesContent()
    {
        // Segments are left unbuilt so that the old segment still has a line it could build after
        // the second descriptor has replaced the first.
        Build("[{'type':'txt','stat':1,'name':'A'},{'type':'seg','stat':1,'name':'S'},{'type':'txt','stat':1,'name':'x'}]",
              {}, false);
        // A QPointer becomes null when its object is destroyed, so it can tell a widget waiting
        // for deletion from one that is gone.
        QPointer<QWidget> old = page->Content();
        QPointer<WSegment> oldSegment = page->Content()->findChild<WSegment *>();
        Build("[{'type':'txt','stat':1,'name':'B'}]");
        QCOMPARE(Render(*page), QString("1. B"));
        QVERIFY(old);  // deleted through the event loop, not at once
        // A segment of the page before builds nothing from this course's rows.
        oldSegment->Toggle();
        QVERIFY(!oldSegment->findChild<WContent *>());
        // QTRY_VERIFY runs the event loop while it waits, which is what lets the deferred deletion
        // happen.
        QTRY_VERIFY(!old);
    }

    void markingOpensAndLocksSegment()
    {
        Build("[{'type':'seg','stat':1,'name':'S'},{'type':'txt','stat':1,'name':'a','desc':'about a','_id':'" + Id(1) +
              "'},{'type':'txt','stat':1,'name':'b','_id':'" + Id(2) + "'}]");
        page->show();
        auto *segment = page->Content()->findChild<WSegment *>();
        WSegHead *head = Head(segment);
        auto *item = Item(*page, "a");
        // Building the lines doesn't open the segment: it starts collapsed although its items
        // exist.
        QVERIFY(Body(segment)->isHidden());
        QVERIFY(!segment->Expanded());

        page->Mark(Raw(1));
        // Expanded, HoldsCurrent and the hidden flag of the body are checked separately here and
        // below, because they have to change together or the arrow and the contents would
        // disagree.
        QVERIFY(segment->Expanded() && segment->HoldsCurrent());
        QVERIFY(!Body(segment)->isHidden());
        QVERIFY(!Desc(item)->isHidden());
        QVERIFY(!head->Clickable());
        QCOMPARE(ArrowOpacity(head), 0.3);
        // The current line is told from the others by having a style sheet of its own, so an empty
        // one means that it is not marked.
        QVERIFY(!item->styleSheet().isEmpty());
        QTest::mouseClick(head, Qt::LeftButton);
        QVERIFY(!Body(segment)->isHidden());  // held open

        // An empty id means that no item is current. It takes the mark away and lets the user
        // close the segment again, but doesn't close it.
        page->Mark(QByteArray());
        QVERIFY(segment->Expanded() && !segment->HoldsCurrent());
        QVERIFY(!Body(segment)->isHidden());  // stays open
        QVERIFY(Desc(item)->isHidden());
        QVERIFY(item->styleSheet().isEmpty());
        QVERIFY(head->Clickable());
        QCOMPARE(ArrowOpacity(head), 0.999);
        // A right click must do nothing even though the head can be clicked again; the left clicks
        // after it close and then open the segment.
        QTest::mouseClick(head, Qt::RightButton);
        QVERIFY(!Body(segment)->isHidden());
        QTest::mouseClick(head, Qt::LeftButton);
        QVERIFY(Body(segment)->isHidden());
        QVERIFY(!segment->Expanded());
        QTest::mouseClick(head, Qt::LeftButton);
        QVERIFY(!Body(segment)->isHidden());
    }

    void segmentsBuildTheirLinesWhenFirstShown()
    {
        Build("[{'type':'txt','stat':1,'name':'top'},"
              "{'type':'seg','stat':1,'name':'S1','desc':'<p>about S1</p>'},{'type':'txt','stat':1,'name':'a'},"
              "{'type':'vid','stat':1,'name':'b','cdn':[1],'time':65000},"
              "{'type':'seg','stat':1,'name':'S2'},{'type':'txt','stat':1,'name':'c'}]",
              {}, false);
        page->show();
        // Only the line standing on the page is built; segments hold values.
        QCOMPARE(Built(*page), QStringList{"top"});
        QCOMPARE(Render(*page), QString("1. top | S1{} | S2{}"));
        const QList<WSegment *> segments = page->Content()->findChildren<WSegment *>();
        // Count tells how many entries the segment holds as values, so it is 2 before any line
        // exists. The description label is also put off until the segment opens.
        QCOMPARE(segments[0]->Count(), 2);
        QVERIFY(!Body(segments[0])->findChild<QLabel *>("desc", Qt::FindDirectChildrenOnly));

        QTest::mouseClick(Head(segments[0]), Qt::LeftButton);
        // The first line in the segment gets number 2 because numbers are given from the
        // descriptor, not when lines are built. S2 stays unbuilt, as opening one segment leaves
        // the others alone.
        QCOMPARE(Render(*page), QString("1. top | S1{2. a, 3. b 1:05} | S2{}"));
        // The description is the first widget in the body, above the lines, although the segment
        // was filled only now.
        QCOMPARE(Body(segments[0])->layout()->itemAt(0)->widget()->objectName(), QString("desc"));
        QTRY_VERIFY(Item(*page, "b")->isVisible());
        // Closing and opening again builds nothing twice.
        QTest::mouseClick(Head(segments[0]), Qt::LeftButton);
        QTest::mouseClick(Head(segments[0]), Qt::LeftButton);
        // The three are "top", "a" and "b"; a second build on reopening would make it five.
        QCOMPARE(page->Content()->findChildren<WContent *>().size(), 3);
        QCOMPARE(Built(*page), (QStringList{"top", "a", "b"}));
    }

    // 20,000 lessons standing on the page, then a segment of 60,000: lines
    // are built a batch at a time as the page is scrolled to them, each in
    // its place, whatever was built first (the current lesson at the very
    // end); the window never waits for the whole course.
    void longCoursesBuildWhatIsInView()
    {
        constexpr int kTop = 20000;
        constexpr int kSegment = 60000;
        const auto lesson = [](int n) {
            // The id is one more than the number in the name, so L0 has Id(1) and the last lesson,
            // L79999, has Id(80000).
            return QJsonObject{{"type", "vid"}, {"stat", 1}, {"name", QString("L%1").arg(n)}, {"_id", Id(n + 1)},
                               {"time", 60000}, {"size", QJsonArray{1000, 0}}, {"cdn", QJsonArray{1}}};
        };
        QJsonArray descriptor;
        for (int n = 0; n < kTop; ++n)
            descriptor.append(lesson(n));
        descriptor.append(QJsonObject{{"type", "seg"}, {"stat", 1}, {"name", "S"}});
        for (int n = kTop; n < kTop + kSegment; ++n)
            descriptor.append(lesson(n));

        // Made before the course is loaded, so that the load and the scrolling both fall within
        // what it measures.
        GapProbe probe;
        // Size and show come before the load because what is built depends on what is in view,
        // which needs a page with a real height.
        page->resize(400, 700);
        page->show();
        page->Course(QByteArray(), QByteArray(), QDir(folder.path()), QJsonObject{{"name", "Course"}}, descriptor, {});
        // Loading builds exactly one batch of the lines on the page, and none of the segment's.
        QCOMPARE(Lines(*page).size(), WSegment::kBatch);
        WSegment *segment = page->Content()->findChild<WSegment *>();
        QTest::mouseClick(Head(segment), Qt::LeftButton);
        // Marks the last lesson of the segment, id 80000, while nearly everything before it is
        // unbuilt. This puts a line at the end first and makes the later ones find their places
        // before it.
        page->Mark(Raw(kTop + kSegment));
        QVERIFY(Item(*page, QString("l%1").arg(kTop + kSegment - 1)));
        QScrollBar *bar = page->findChild<QScrollArea *>()->verticalScrollBar();
        // The maximum grows as lines are added, so it is read again on every turn. The short wait
        // runs the event loop, without which the page couldn't react to the scroll.
        for (int turn = 0; turn < 50; ++turn) {
            bar->setValue(bar->maximum());
            QTest::qWait(5);
        }
        const QList<WContent *> lines = Lines(*page);
        // Each scroll to the end builds about a batch (how many depends on
        // how fast the turns come), never the 80,000 lines of the course.
        QVERIFY2(lines.size() > 3 * WSegment::kBatch && lines.size() < 5000, qPrintable(QString::number(lines.size())));
        // More than one batch in the segment shows that scrolling filled it too, and not just the
        // batch built by opening or marking.
        QVERIFY(segment->Built() > WSegment::kBatch);
        // Numbers in the names must rise from line to line. Gaps are allowed, since much is still
        // unbuilt, but an equal or smaller number means a line was repeated or put in the wrong
        // place.
        int last = -1;
        for (WContent *line : lines) {
            const int n = line->NameKey().mid(1).toInt();
            QVERIFY2(n > last, qPrintable(line->NameKey()));
            last = n;
        }
        // The marked lesson was built early and still stands last.
        QCOMPARE(last, kTop + kSegment - 1);
        // The longest freeze is reported and not checked, as it depends on the machine.
        qInfo("course of %d lessons: %d lines built; the window was frozen at most %lld ms", kTop + kSegment,
              int(lines.size()), probe.Worst());
    }

    void searchFindsLinesNotBuiltYet()
    {
        Build("[{'type':'seg','stat':1,'name':'S1'},{'type':'txt','stat':1,'name':'alpha'},"
              "{'type':'txt','stat':1,'name':'beta','desc':'<b>Gamma</b> rays'},"
              "{'type':'seg','stat':1,'name':'S2'},{'type':'txt','stat':1,'name':'delta'}]",
              {}, false);
        page->show();
        const QList<WSegment *> segments = page->Content()->findChildren<WSegment *>();
        // The word stands in the description of "beta" and in no name. There it is written
        // "Gamma", so descriptions match without regard to their capitals.
        page->Search("gamma");
        QVERIFY(!segments[0]->isHidden());
        QVERIFY(segments[1]->isHidden());
        QVERIFY(Built(*page).isEmpty());  // matched as values

        // Opened later, the segment shows the match alone.
        QTest::mouseClick(Head(segments[0]), Qt::LeftButton);
        // Both lines were built by the click, but "alpha" took the filter and is hidden.
        QCOMPARE(Unhidden(*page), QStringList{"beta"});
        QTRY_VERIFY(Item(*page, "beta")->isVisible());
        QVERIFY(!Item(*page, "alpha")->isVisible());

        // A new search replaces the old one in both directions: S1, already built, is hidden and
        // S2, still unbuilt, comes back.
        page->Search("delta");
        QVERIFY(segments[0]->isHidden());
        QVERIFY(!segments[1]->isHidden());
        QTest::mouseClick(Head(segments[1]), Qt::LeftButton);
        QCOMPARE(Unhidden(*page), QStringList{"delta"});

        // Clearing the search also brings back lines that were built while it hid them.
        page->Search("");
        QCOMPARE(Unhidden(*page), (QStringList{"alpha", "beta", "delta"}));
        QVERIFY(!segments[0]->isHidden() && !segments[1]->isHidden());
    }

    void markBuildsAndHoldsItsSegment()
    {
        Build("[{'type':'seg','stat':1,'name':'S'},{'type':'txt','stat':1,'name':'a','_id':'" + Id(1) + "'},"
              "{'type':'txt','stat':1,'name':'b','desc':'about b','_id':'" + Id(2) + "'},"
              "{'type':'txt','stat':1,'name':'c','_id':'" + Id(3) + "'},"
              "{'type':'seg','stat':1,'name':'T'},{'type':'txt','stat':1,'name':'d','_id':'" + Id(4) + "'}]",
              {}, false);
        page->show();
        const QList<WSegment *> segments = page->Content()->findChildren<WSegment *>();
        WSegment *segment = segments[0];
        QCOMPARE(Render(*page), QString("S{} | T{}"));

        // The current item's line is built first, then the rest of its
        // segment around it, each in its place.
        page->Mark(Raw(2));
        // Marking "b" fills its whole segment in page order, while T stays unbuilt because it
        // doesn't hold the current item.
        QCOMPARE(Render(*page), QString("S{1. a, 2. b, 3. c} | T{}"));
        WContent *b = Item(*page, "b");
        QVERIFY(segment->Expanded() && segment->HoldsCurrent() && !Head(segment)->Clickable());
        QVERIFY(!Body(segment)->isHidden());
        QVERIFY(!b->styleSheet().isEmpty());
        QVERIFY(!Desc(b)->isHidden());
        // The neighbours were built because of the mark but must not carry it themselves.
        QVERIFY(Item(*page, "a")->styleSheet().isEmpty() && Item(*page, "c")->styleSheet().isEmpty());
        QTRY_VERIFY(b->isVisible());

        // Marking another item unmarks this one and releases its segment.
        page->Mark(Raw(4));
        QVERIFY(segment->Expanded() && !segment->HoldsCurrent() && Head(segment)->Clickable());
        QVERIFY(b->styleSheet().isEmpty() && Desc(b)->isHidden());
        // T was closed and unbuilt, so marking "d" also had to build its line before the style
        // could be set on it.
        QVERIFY(segments[1]->HoldsCurrent());
        QVERIFY(!Item(*page, "d")->styleSheet().isEmpty());

        page->Mark(QByteArray());
        QVERIFY(!segments[1]->HoldsCurrent());
        QVERIFY(Item(*page, "d")->styleSheet().isEmpty());
        // An id not on the page marks nothing.
        page->Mark(Raw(99));
        for (WContent *line : page->Content()->findChildren<WContent *>())
            QVERIFY(line->styleSheet().isEmpty());
    }

    // The gate of an item can lie in a segment that nobody has opened. Looking it up has to work
    // there, without building or opening that segment.
    void gateInAnEarlierSegmentNotBuiltYet()
    {
        Build("[{'type':'seg','stat':1,'name':'S1'},{'type':'txt','stat':1,'name':'a','_id':'" + Id(1) + "'},"
              "{'type':'exm','stat':1,'name':'e','_id':'" + kE + "','exam':{'preq':1}},"
              "{'type':'txt','stat':1,'name':'b','_id':'" + Id(3) + "'},"
              "{'type':'seg','stat':1,'name':'S2'},{'type':'vid','stat':1,'name':'c','cdn':[1],'_id':'" + Id(4) + "'}]",
              QJsonObject{{"exams", QJsonArray{kE}}}, false);
        page->show();
        const QList<WSegment *> segments = page->Content()->findChildren<WSegment *>();
        QTest::mouseClick(Head(segments[1]), Qt::LeftButton);
        QVERIFY(Item<WMedia>(*page, "c"));
        // Gate names the exam even when it is passed. Open is what leaves a passed one out, so the
        // host below gets a null gate for the same item.
        const CourseItem gate = page->Gate(Raw(4));
        QCOMPARE(gate.name, QString("e"));
        QVERIFY(gate.passed);  // read from the user record
        // The gate is a value: its segment stays closed and unbuilt.
        QCOMPARE(Render(*page), QString("S1{} | S2{4. c}"));
        QVERIFY(Body(segments[0])->isHidden());
        page->Open(Raw(4));
        QCOMPARE(host.started.size(), 1);
        QVERIFY(host.started[0].second.IsNull());  // passed: it opens

        QTest::mouseClick(Head(segments[0]), Qt::LeftButton);
        QCOMPARE(Render(*page), QString("S1{1. a, 2. e, 3. b} | S2{4. c}"));
        // The exam's line exists by now, and the gate found for "b" is the same exam as the one
        // found before it was built.
        QCOMPARE(page->Gate(Raw(3)).id, gate.id);
        QVERIFY(page->Gate(Raw(1)).IsNull());
    }

    void openAndPassedByValues()
    {
        // A click on a line, and Open by id, ask the host to start the item
        // with the exam that keeps it closed; a passed exam opens them.
        const QString exam = Id(2);
        Build("[{'type':'txt','stat':1,'name':'a','_id':'" + Id(1) + "'},"
              "{'type':'exm','stat':1,'name':'e','_id':'" + exam + "','exam':{'preq':1}},"
              "{'type':'seg','stat':1,'name':'S'},"
              "{'type':'vid','stat':1,'name':'v','cdn':[1],'_id':'" + Id(3) + "'},"
              "{'type':'exm','stat':1,'name':'other','_id':'" + Id(4) + "'}]",
              {}, false);
        page->show();
        // The click makes the first request and Open by id the second, which shows that both ways
        // reach the host's Start. Item 3 is opened by id while its segment is still unbuilt.
        QTest::mouseClick(Item(*page, "a"), Qt::LeftButton);
        page->Open(Raw(3));
        page->Open(Raw(99));  // not on the page: nothing
        QCOMPARE(host.started.size(), 2);
        QCOMPARE(host.started[0].first.id, Raw(1));
        QVERIFY(host.started[0].second.IsNull());
        QCOMPARE(host.started[1].first.name, QString("v"));
        QCOMPARE(host.started[1].second.id, Raw(2));
        QVERIFY(!host.started[1].second.passed);

        // Another exam passed changes nothing; this one opens the lesson.
        page->Passed(Raw(4));
        page->Open(Raw(3));
        QCOMPARE(host.started[2].second.id, Raw(2));
        QVERIFY(!page->Value(Raw(2)).passed);
        // From here on the page answers with the changed value, and the line already built for the
        // exam follows it.
        page->Passed(Raw(2));
        QVERIFY(page->Value(Raw(2)).passed);
        QVERIFY(Item(*page, "e")->Value().passed);  // the line shows the same value
        page->Open(Raw(3));
        QCOMPARE(host.started.size(), 4);
        QCOMPARE(host.started[3].first.id, Raw(3));
        QVERIFY(host.started[3].second.IsNull());
        // A line clicked after its segment opened, the same way.
        QTest::mouseClick(Head(page->Content()->findChild<WSegment *>()), Qt::LeftButton);
        QTest::mouseClick(Item(*page, "v"), Qt::LeftButton, {}, Item(*page, "v")->rect().center());
        QCOMPARE(host.started.size(), 5);
        QCOMPARE(host.started[4].first.id, Raw(3));
        QVERIFY(host.started[4].second.IsNull());
    }

    // Lessons watched to 90 % or more show a tick (lines built before and
    // after alike), each segment its share of lesson time watched; pages
    // count nothing, and a segment without lessons shows no share.
    void watchedLessonsTickAndSegmentsShare()
    {
        // The watched records are kept under these two ids, so the course has to be loaded with
        // the same pair to find them.
        const QByteArray lid = QByteArray::fromHex("0123456789abcdef01234567");
        const QByteArray cid = QByteArray::fromHex("89abcdef0123456789abcdef");
        // Lessons last 100,000 ms, which is 100 seconds, and the spans are in seconds: 90 of 100
        // just reaches the limit for a tick and 89 just misses it.
        QVERIFY(Watched::Add(lid, cid, Raw(1), {{0, 90}}));
        QVERIFY(Watched::Add(lid, cid, Raw(2), {{0, 89}}));
        page->Course(lid, cid, QDir(folder.path()), QJsonObject{{"name", "Course"}},
                     Descriptor("[{'type':'seg','stat':1,'name':'S1'},"
                                "{'type':'vid','stat':1,'name':'a','cdn':[1],'time':100000,'_id':'" + Id(1) + "'},"
                                "{'type':'aud','stat':1,'name':'b','cdn':[1],'time':100000,'_id':'" + Id(2) + "'},"
                                "{'type':'txt','stat':1,'name':'t','time':30,'_id':'" + Id(4) + "'},"
                                "{'type':'seg','stat':1,'name':'S2'},"
                                "{'type':'vid','stat':1,'name':'c','cdn':[1],'time':50000,'_id':'" + Id(3) + "'},"
                                "{'type':'seg','stat':1,'name':'S3'},"
                                "{'type':'txt','stat':1,'name':'only text','_id':'" + Id(5) + "'}]"),
                     QJsonObject());
        // Looks the share up anew on each call, by the segment's place on the page, which starts
        // at 0.
        const auto share = [this](int segment) {
            return page->Content()->findChildren<WSegment *>()[segment]->findChild<WShare *>("progress");
        };
        // The exact share is 89.5 and it is rounded down. The 30 minutes of the text are left out,
        // or the share would be far lower.
        QCOMPARE(share(0)->Percent(), 89);  // (90 + 89) / 200
        QCOMPARE(share(1)->Percent(), 0);
        // A share of 0 is still shown when there are lessons. isVisibleTo asks whether the widget
        // would show along with the page, so it doesn't matter whether the page itself is on
        // screen.
        QVERIFY(share(1)->isVisibleTo(page));
        QVERIFY(!share(2)->isVisibleTo(page));
        page->BuildAll();
        QCOMPARE(Badge(Item(*page, "a")), QString("tick: Watched"));
        QCOMPARE(Badge(Item(*page, "b")), QString());
        QCOMPARE(Badge(Item(*page, "t")), QString());

        // The span overlaps the one stored before, from 0 to 89, and the shared seconds count
        // once: together they cover 95 seconds.
        QVERIFY(Watched::Add(lid, cid, Raw(2), {{80, 95}}));
        QVERIFY(Watched::Add(lid, cid, Raw(3), {{0, 50}}));
        // Brings the badges of built lines and the shares of segments up to date with the records
        // just added. The first share is then (90 + 95) / 200, which is 92.5 and shows as 92.
        page->ShowWatched();
        QCOMPARE(Badge(Item(*page, "b")), QString("tick: Watched"));
        QCOMPARE(Badge(Item(*page, "c")), QString("tick: Watched"));
        QCOMPARE(share(0)->Percent(), 92);
        QCOMPARE(share(1)->Percent(), 100);
    }

    void locksAndTicksSayWhy()
    {
        // A line closed by a prerequisite shows a lock naming the exam; a
        // passed exam a tick. Passing opens the lines built so far and the
        // lines built later alike.
        Build("[{'type':'txt','stat':1,'name':'a','_id':'" + Id(1) + "'},"
              "{'type':'exm','stat':1,'name':'Quiz one','_id':'" + Id(2) + "','exam':{'preq':1}},"
              "{'type':'vid','stat':1,'name':'v','cdn':[1],'_id':'" + Id(3) + "'},"
              "{'type':'exm','stat':1,'name':'other','_id':'" + Id(4) + "'},"
              "{'type':'seg','stat':1,'name':'S'},"
              "{'type':'txt','stat':1,'name':'later','_id':'" + Id(5) + "'}]",
              QJsonObject{{"exams", QJsonArray{Id(4)}}}, false);
        const QString locked = "lock: Opens once the exam \"Quiz one\" is passed";
        QCOMPARE(Badge(Item(*page, "a")), QString());
        // The gate itself is open and not yet passed, so it shows nothing. Its key is lower case,
        // while the tool tip on the other lines uses the name as written.
        QCOMPARE(Badge(Item(*page, "quiz one")), QString());
        QCOMPARE(Badge(Item(*page, "v")), locked);
        // Closed comes first: a click opens the gate, whatever else is true.
        QCOMPARE(Badge(Item(*page, "other")), locked);

        // One call changes three lines at once: the exam gets its tick, the lesson loses its lock,
        // and the lock on "other" gives way to the tick it covered.
        page->Passed(Raw(2));
        QCOMPARE(Badge(Item(*page, "quiz one")), QString("tick: You passed this exam"));
        QCOMPARE(Badge(Item(*page, "v")), QString());
        QCOMPARE(Badge(Item(*page, "other")), QString("tick: You passed this exam"));
        page->BuildAll();
        QCOMPARE(Badge(Item(*page, "later")), QString());
    }

    void lessonsAfterWalkThePageWithoutBuilding()
    {
        Build("[{'type':'txt','stat':1,'name':'t1','_id':'" + Id(1) + "'},{'type':'seg','stat':1,'name':'S1'},"
              "{'type':'vid','stat':1,'name':'v1','cdn':[1],'_id':'" + Id(2) + "'},"
              "{'type':'txt','stat':1,'name':'t2','_id':'" + Id(3) + "'},"
              "{'type':'seg','stat':1,'name':'S2'},{'type':'aud','stat':1,'name':'v2','cdn':[1],'_id':'" + Id(4) + "'}]",
              {}, false);
        // The second argument is the direction, 1 forward and -1 back. An empty id starts above
        // the first entry, so going back from it finds nothing.
        QCOMPARE(page->LessonAfter(QByteArray(), 1), Raw(2));
        QCOMPARE(page->LessonAfter(QByteArray(), -1), QByteArray());
        QCOMPARE(page->LessonAfter(Raw(99), 1), Raw(2));  // not on the page: from the top
        // The start may be a text; just the result has to be a lesson.
        QCOMPARE(page->LessonAfter(Raw(1), 1), Raw(2));
        // Skips the text "t2" and crosses into the next segment. An audio lesson counts as well as
        // a video.
        QCOMPARE(page->LessonAfter(Raw(2), 1), Raw(4));
        QCOMPARE(page->LessonAfter(Raw(2), -1), QByteArray());
        QCOMPARE(page->LessonAfter(Raw(3), -1), Raw(2));
        // There is no wrapping round: past the last lesson the result is empty, as it is before
        // the first.
        QCOMPARE(page->LessonAfter(Raw(4), 1), QByteArray());
        QCOMPARE(Built(*page), QStringList{"t1"});
    }

    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("visible");
        QTest::addColumn<bool>("builtFirst");
        // Segment "Intro" (description with markup) holds "Intro video" and
        // "Setup"; segment "Basics" holds "Persian" items. Each case runs
        // with the segments' lines built before the search, and with them
        // built only afterwards, matched as entries meanwhile.
        const QList<std::pair<const char *, std::pair<QString, QStringList>>> cases = {
            {"empty shows all", {"", {"Intro", "intro video", "setup", "Basics", "آموزش ریاضی", "كتاب"}}},
            {"lower-case text finds items, not a capitalised segment", {"intro", {"Intro", "intro video"}}},
            {"capitalised text finds no item", {"Intro", {"Intro"}}},
            {"markup matches descriptions", {"div", {"Intro", "setup"}}},
            {"item description shows its segment", {"install", {"Intro", "setup"}}},
            {"persian exact", {"آموزش", {"Basics", "آموزش ریاضی"}}},
            {"no folding of alef", {"اموزش", {}}},
            {"trailing space kept", {"ریاضی ", {}}},
            {"arabic kaf is not persian kaf", {"کتاب", {}}},
        };
        // Each of the nine cases gives two rows, 18 in all, so a search on values and a search on
        // built lines are held to the same expected list.
        for (const auto &each : cases)
            for (const bool builtFirst : {true, false})
                QTest::newRow(qPrintable(QString(each.first) + (builtFirst ? "" : ", built later")))
                    << each.second.first << each.second.second << builtFirst;
    }

    void search()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, visible);
        QFETCH(bool, builtFirst);
        Build(QString::fromUtf8(
            "[{'type':'seg','stat':1,'name':'Intro','desc':'<div>welcome</div>'},"
            "{'type':'txt','stat':1,'name':'Intro video'},"
            "{'type':'txt','stat':1,'name':'Setup','desc':'<div>Install it</div>'},"
            "{'type':'seg','stat':1,'name':'Basics'},"
            "{'type':'txt','stat':1,'name':'آموزش ریاضی'},"
            "{'type':'txt','stat':1,'name':'كتاب'}]"),
              {}, builtFirst);
        page->show();
        page->Search(text);
        // Lines built after the search take its filter.
        page->BuildAll();
        QStringList shown;
        // WSearch is found for segments and lines alike, each segment before its own lines, which
        // is the order of the expected lists. The hidden flag is used because the segments are
        // collapsed, so isVisible would be false for all the lines.
        for (WSearch *each : page->Content()->findChildren<WSearch *>())
            if (!each->isHidden())  // the filter sets every line's own visibility
                shown << each->NameKey();
        QCOMPARE(shown, visible);
        // Filtering leaves segments collapsed.
        for (WSegment *segment : page->Content()->findChildren<WSegment *>())
            QVERIFY(Body(segment)->isHidden());
    }
};

// Makes the application object the widgets need and runs the class. The generated code is included
// below because a class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestCoursePage)
#include "tst_coursepage.moc"
