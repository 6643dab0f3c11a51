// The course page built from descriptors: which entries show and how they
// are numbered, durations, descriptions, prerequisite gates and passed
// exams, lesson files, page bodies, marking the current item, and the
// segment and item filter.
#include "support/TestData.h"
#include "support/TestDb.h"

#include "base/Configs.h"
#include "widgets/Icon.h"
#include "base/CourseStore.h"
#include "library/SCourse.h"
#include "library/WExam.h"
#include "library/WMedia.h"
#include "library/WSegHead.h"
#include "library/WSegment.h"
#include "library/WText.h"

#include <QGraphicsOpacityEffect>
#include <QJsonDocument>
#include <QLabel>
#include <QLayout>
#include <QtTest>

namespace {

const QString kA = "aaaaaaaaaaaaaaaaaaaaaaaa";
const QString kB = "bbbbbbbbbbbbbbbbbbbbbbbb";
const QString kE = "eeeeeeeeeeeeeeeeeeeeeeee";

// Descriptor text with ' for " so the tables stay readable.
QJsonArray Descriptor(QString text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.replace('\'', '"').toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad test descriptor: %s", qPrintable(error.errorString()));
    return doc.array();
}

QString Plain(QLabel *label)
{
    return label ? label->text().remove(QChar(0x200E)).remove(QChar(0x200F)) : QString();
}

// "1. Title 1:05" for an item, "Name{...}" for a segment.
QString Line(QWidget *w)
{
    if (auto *segment = qobject_cast<WSegment *>(w)) {
        QStringList items;
        for (int i = 0; i < segment->bodyLayout->count(); ++i)
            if (auto *item = qobject_cast<WContent *>(segment->bodyLayout->itemAt(i)->widget()))
                items << Line(item);
        return segment->nameKey + "{" + items.join(", ") + "}";
    }
    auto *item = qobject_cast<WContent *>(w);
    QString text = Plain(item->findChild<QLabel *>("name"));
    if (auto *time = item->findChild<QLabel *>("time"))
        text += " " + time->text();
    return text;
}

QString Render(SCourse &page)
{
    QStringList lines;
    QLayout *layout = page.Content()->layout();
    for (int i = 0; i < layout->count(); ++i)
        if (QWidget *w = layout->itemAt(i)->widget())
            lines << Line(w);
    return lines.join(" | ");
}

template <class T> T *Item(SCourse &page, const QString &nameKey)
{
    for (T *each : page.Content()->findChildren<T *>())
        if (each->nameKey == nameKey)
            return each;
    return nullptr;
}

// Name keys of the lines built so far, in page order.
QStringList Built(SCourse &page)
{
    QStringList names;
    for (int row = 0; row < page.Rows().size(); ++row)
        if (page.Rows()[row].item)
            names << page.Rows()[row].item->nameKey;
    return names;
}

// Name keys of the built lines a search leaves visible, in page order.
QStringList Unhidden(SCourse &page)
{
    QStringList names;
    for (int row = 0; row < page.Rows().size(); ++row)
        if (WContent *item = page.Rows()[row].item)
            if (!item->isHidden())
                names << item->nameKey;
    return names;
}

} // namespace

class TestCoursePage : public QObject
{
    Q_OBJECT
    TestData *data = nullptr;
    QTemporaryDir folder;
    SCourse *page = nullptr;

    // The page of descriptor; with all, every segment's items are built
    // too, as opening each segment would build them.
    void Build(const QString &descriptor, const QJsonObject &user = {}, bool all = true)
    {
        page->Course(QByteArray(), QByteArray(), QDir(folder.path()), QJsonObject{{"name", "Course"}}, Descriptor(descriptor), user);
        if (all)
            page->BuildAll();
    }

private slots:
    void initTestCase()
    {
        data = new TestData;
        QVERIFY(TestDb::Start());
        Icon::Init();
    }
    void cleanupTestCase()
    {
        TestDb::Stop();
        delete data;
    }
    void init() { page = new SCourse(nullptr); }
    void cleanup()
    {
        delete page;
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
        QTest::newRow("unknown type leaves a gap")
            << "[{'type':'txt','stat':1,'name':'A'},{'type':'quiz','stat':1,'name':'X'},{'type':'txt','stat':1,'name':'B'}]"
            << "1. A | 3. B";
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
        QCOMPARE(Render(*page), shown);
        QVERIFY(!page->isHidden());
    }

    void durations_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("label");
        QTest::newRow("65000 ms") << "{'type':'vid','time':65000}" << "1:05";
        QTest::newRow("3725000 ms") << "{'type':'aud','time':3725000}" << "1:02:05";
        QTest::newRow("500 ms shows none") << "{'type':'vid','time':500}" << "";
        QTest::newRow("59 s") << "{'type':'vid','time':59999}" << "0:59";
        QTest::newRow("15:30") << "{'type':'vid','time':930000}" << "15:30";
        QTest::newRow("past a day") << "{'type':'vid','time':90000000}" << "25:00:00";
        QTest::newRow("text 3 minutes") << "{'type':'txt','time':3}" << "3:00";
        QTest::newRow("files page 3 minutes") << "{'type':'dls','time':3}" << "3:00";
        QTest::newRow("exam 90 minutes") << "{'type':'exm','exam':{'time':90}}" << "1:30:00";
        QTest::newRow("exam ignores its own time key") << "{'type':'exm','time':5}" << "";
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
        Build("[" + entry.chopped(1) + ",'stat':1,'name':'N','cdn':[1,1],'_id':'" + kA + "'}]");
        auto *item = page->Content()->findChild<WContent *>();
        QVERIFY(item);
        auto *time = item->findChild<QLabel *>("time");
        QCOMPARE(time ? time->text() : QString(), label);
    }

    void descriptions_data()
    {
        QTest::addColumn<QString>("desc");
        QTest::addColumn<bool>("shown");
        QTest::newRow("white space only") << " \\n\\t  " << false;
        QTest::newRow("empty tags") << "<p> </p><div>\\n</div><br>" << false;
        QTest::newRow("missing") << "" << false;
        QTest::newRow("text in markup") << "<p><b>x</b></p>" << true;
    }

    void descriptions()
    {
        QFETCH(QString, desc);
        QFETCH(bool, shown);
        Build("[{'type':'seg','stat':1,'name':'S','desc':'" + desc + "'},{'type':'txt','stat':1,'name':'A','desc':'" + desc +
              "'}]");
        auto *segment = page->Content()->findChild<WSegment *>();
        auto *item = page->Content()->findChild<WContent *>();
        QCOMPARE(item->desc != nullptr, shown);
        QCOMPARE(segment->body->findChild<QLabel *>("desc", Qt::FindDirectChildrenOnly) != nullptr, shown);
        if (shown)
            QVERIFY(item->desc->isHidden());  // until the item is current
    }

    void gates()
    {
        // A prerequisite exam gates everything after it, across segments,
        // until the next prerequisite, which is itself gated by the first.
        Build("[{'type':'txt','stat':1,'name':'a'},"
              "{'type':'exm','stat':1,'name':'e1','exam':{'preq':1}},"
              "{'type':'vid','stat':1,'name':'b','cdn':[1]},"
              "{'type':'seg','stat':1,'name':'S'},"
              "{'type':'txt','stat':1,'name':'c'},"
              "{'type':'exm','stat':1,'name':'e2','exam':{'preq':0}},"
              "{'type':'exm','stat':1,'name':'e3','exam':{'preq':1}},"
              "{'type':'dls','stat':1,'name':'d'}]");
        const QList<QPair<QString, QString>> expected = {{"a", ""},  {"e1", ""}, {"b", "e1"}, {"c", "e1"},
                                                         {"e2", "e1"}, {"e3", "e1"}, {"d", "e3"}};
        for (const auto &pair : expected) {
            WContent *item = Item<WContent>(*page, pair.first);
            QVERIFY2(item, qPrintable(pair.first));
            QCOMPARE(item->gate ? item->gate->nameKey : QString(), pair.second);
        }
    }

    void passedExams_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("listed");
        QTest::addColumn<bool>("passed");
        QTest::newRow("listed") << kE << kE << true;
        QTest::newRow("not listed") << kE << kB << false;
        QTest::newRow("upper-case descriptor id") << kE.toUpper() << kE << true;
        QTest::newRow("no id") << "" << "" << false;
    }

    void passedExams()
    {
        QFETCH(QString, id);
        QFETCH(QString, listed);
        QFETCH(bool, passed);
        Build("[{'type':'exm','stat':1,'name':'e','_id':'" + id +
                  "','items':[{'desc':'q1'},{'desc':'q2'}],'exam':{'preq':1,'online':1,'mark':70,'wait':30,'time':45}}]",
              QJsonObject{{"exams", QJsonArray{listed}}});
        auto *exam = Item<WExam>(*page, "e");
        QCOMPARE(exam->passed, passed);
        QVERIFY(exam->prerequisite);
        QVERIFY(exam->online);
        QCOMPARE(exam->mark, 70);
        QCOMPARE(exam->wait, 30);
        QCOMPARE(exam->questionCount, 2);
        QCOMPARE(exam->duration, 45);  // the time limit in minutes
        QCOMPARE(exam->kind, WContent::Exam);
    }

    void lessonFiles_data()
    {
        QTest::addColumn<bool>("vlow");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("file");
        QTest::newRow("no low variant") << true << kA << "[5000,0]" << kA + ".orvi";
        QTest::newRow("low variant chosen") << true << kA << "[5000,3000]" << kA + "L.orvi";
        QTest::newRow("low variant not wanted") << false << kA << "[5000,3000]" << kA + ".orvi";
        QTest::newRow("missing low size") << true << kA << "[5000]" << kA + ".orvi";
        QTest::newRow("upper-case id names lower-case file") << true << kA.toUpper() << "[5000,3000]" << kA + "L.orvi";
    }

    void lessonFiles()
    {
        QFETCH(bool, vlow);
        QFETCH(QString, id);
        QFETCH(QString, size);
        QFETCH(QString, file);
        CONFS->vlow = vlow;
        Build("[{'type':'aud','stat':1,'name':'L','_id':'" + id + "','size':" + size +
              ",'cdn':[0,0],'img':'c.png','items':[{'name':'Start','time':0},{'name':'Two','time':75}]}]");
        auto *media = Item<WMedia>(*page, "l");
        QVERIFY(media);
        QCOMPARE(media->File(), QDir(folder.path()).absoluteFilePath(file));
        QCOMPARE(CourseStore::Hex(media->id), kA);
        QVERIFY(media->audio);
        QCOMPARE(media->picture, QString("c.png"));
        QCOMPARE(media->hosts[0], 0);
        QCOMPARE(media->chapters.size(), 2);
        QCOMPARE(media->chapters[1].name, QString("Two"));
        QCOMPARE(media->chapters[1].time, 75);
    }

    void pageBodyPointsIntoImageStore()
    {
        Build("[{'type':'txt','stat':1,'name':'T','text':'<img src=/img/a.png> /IMG/b /img'}]");
        auto *text = Item<WText>(*page, "t");
        const QString store = QDir(folder.path()).absoluteFilePath("data");
        QCOMPARE(text->body, "<img src=" + store + "/a.png> /IMG/b " + store);
    }

    void malformedDescriptorGivesEmptyPage()
    {
        page->Course(QByteArray(), QByteArray(), QDir(folder.path()), QJsonObject(), QJsonDocument::fromJson("{not json").array(), QJsonObject());
        QCOMPARE(Render(*page), QString());
        QVERIFY(!page->isHidden());
    }

    void rebuildReplacesContent()
    {
        Build("[{'type':'txt','stat':1,'name':'A'},{'type':'seg','stat':1,'name':'S'},{'type':'txt','stat':1,'name':'x'}]",
              {}, false);
        QPointer<QWidget> old = page->Content();
        QPointer<WSegment> oldSegment = page->Content()->findChild<WSegment *>();
        Build("[{'type':'txt','stat':1,'name':'B'}]");
        QCOMPARE(Render(*page), QString("1. B"));
        QVERIFY(old);  // deleted through the event loop, not at once
        // A segment of the page before builds nothing from this course's rows.
        oldSegment->Toggle();
        QVERIFY(!oldSegment->findChild<WContent *>());
        QTRY_VERIFY(!old);
    }

    void markingOpensAndLocksSegment()
    {
        Build("[{'type':'seg','stat':1,'name':'S'},{'type':'txt','stat':1,'name':'a','desc':'about a'},"
              "{'type':'txt','stat':1,'name':'b'}]");
        page->show();
        auto *segment = page->Content()->findChild<WSegment *>();
        auto *item = Item<WContent>(*page, "a");
        QVERIFY(segment->body->isHidden());
        QVERIFY(!segment->expanded);

        item->Mark(true);
        QVERIFY(segment->expanded && segment->holdsCurrent);
        QVERIFY(!segment->body->isHidden());
        QVERIFY(!item->desc->isHidden());
        QVERIFY(!segment->head->clickable);
        QCOMPARE(segment->head->effect->opacity(), 0.3);
        QVERIFY(!item->styleSheet().isEmpty());
        QTest::mouseClick(segment->head, Qt::LeftButton);
        QVERIFY(!segment->body->isHidden());  // held open

        item->Mark(false);
        QVERIFY(segment->expanded && !segment->holdsCurrent);
        QVERIFY(!segment->body->isHidden());  // stays open
        QVERIFY(item->desc->isHidden());
        QVERIFY(item->styleSheet().isEmpty());
        QTest::mouseClick(segment->head, Qt::RightButton);
        QVERIFY(!segment->body->isHidden());
        QTest::mouseClick(segment->head, Qt::LeftButton);
        QVERIFY(segment->body->isHidden());
        QVERIFY(!segment->expanded);
        QTest::mouseClick(segment->head, Qt::LeftButton);
        QVERIFY(!segment->body->isHidden());
    }

    void segmentsBuildTheirLinesWhenFirstShown()
    {
        Build("[{'type':'txt','stat':1,'name':'top'},"
              "{'type':'seg','stat':1,'name':'S1','desc':'<p>about S1</p>'},{'type':'txt','stat':1,'name':'a'},"
              "{'type':'vid','stat':1,'name':'b','cdn':[1],'time':65000},"
              "{'type':'seg','stat':1,'name':'S2'},{'type':'txt','stat':1,'name':'c'}]",
              {}, false);
        page->show();
        // Only the line standing on the page is built; segments hold entries.
        QCOMPARE(Built(*page), QStringList{"top"});
        QCOMPARE(Render(*page), QString("1. top | S1{} | S2{}"));
        const QList<WSegment *> segments = page->Content()->findChildren<WSegment *>();
        QCOMPARE(segments[0]->Count(), 2);
        QVERIFY(!segments[0]->desc);

        QTest::mouseClick(segments[0]->head, Qt::LeftButton);
        QCOMPARE(Render(*page), QString("1. top | S1{2. a, 3. b 1:05} | S2{}"));
        QCOMPARE(segments[0]->bodyLayout->indexOf(segments[0]->desc), 0);
        QTRY_VERIFY(Item<WContent>(*page, "b")->isVisible());
        // Closing and opening again builds nothing twice.
        QTest::mouseClick(segments[0]->head, Qt::LeftButton);
        QTest::mouseClick(segments[0]->head, Qt::LeftButton);
        QCOMPARE(page->Content()->findChildren<WContent *>().size(), 3);
        QCOMPARE(Built(*page), (QStringList{"top", "a", "b"}));
    }

    void searchFindsLinesNotBuiltYet()
    {
        Build("[{'type':'seg','stat':1,'name':'S1'},{'type':'txt','stat':1,'name':'alpha'},"
              "{'type':'txt','stat':1,'name':'beta','desc':'<b>Gamma</b> rays'},"
              "{'type':'seg','stat':1,'name':'S2'},{'type':'txt','stat':1,'name':'delta'}]",
              {}, false);
        page->show();
        const QList<WSegment *> segments = page->Content()->findChildren<WSegment *>();
        page->Search("gamma");
        QVERIFY(!segments[0]->isHidden());
        QVERIFY(segments[1]->isHidden());
        QVERIFY(Built(*page).isEmpty());  // matched as entries

        // Opened later, the segment shows the match alone.
        QTest::mouseClick(segments[0]->head, Qt::LeftButton);
        QCOMPARE(Unhidden(*page), QStringList{"beta"});
        QTRY_VERIFY(Item<WContent>(*page, "beta")->isVisible());
        QVERIFY(!Item<WContent>(*page, "alpha")->isVisible());

        page->Search("delta");
        QVERIFY(segments[0]->isHidden());
        QVERIFY(!segments[1]->isHidden());
        QTest::mouseClick(segments[1]->head, Qt::LeftButton);
        QCOMPARE(Unhidden(*page), QStringList{"delta"});

        page->Search("");
        QCOMPARE(Unhidden(*page), (QStringList{"alpha", "beta", "delta"}));
        QVERIFY(!segments[0]->isHidden() && !segments[1]->isHidden());
    }

    void markBuildsAndHoldsItsSegment()
    {
        Build("[{'type':'seg','stat':1,'name':'S'},{'type':'txt','stat':1,'name':'a'},"
              "{'type':'txt','stat':1,'name':'b','desc':'about b'},{'type':'txt','stat':1,'name':'c'}]",
              {}, false);
        page->show();
        auto *segment = page->Content()->findChild<WSegment *>();
        // Asked for alone (the next lesson, a gate), a line takes its place
        // in the still closed segment.
        WContent *b = page->Item(1);
        QCOMPARE(Render(*page), QString("S{2. b}"));
        QVERIFY(segment->body->isHidden() && !segment->expanded);

        b->Mark(true);
        QCOMPARE(Render(*page), QString("S{1. a, 2. b, 3. c}"));
        QVERIFY(segment->expanded && segment->holdsCurrent && !segment->head->clickable);
        QVERIFY(!segment->body->isHidden());
        QVERIFY(!b->styleSheet().isEmpty());
        QVERIFY(!b->desc->isHidden());
        QVERIFY(page->Item(0)->styleSheet().isEmpty() && page->Item(2)->styleSheet().isEmpty());
        QCOMPARE(page->Item(1), b);
        QTRY_VERIFY(b->isVisible());

        b->Mark(false);
        QVERIFY(segment->expanded && !segment->holdsCurrent && segment->head->clickable);
        QVERIFY(b->styleSheet().isEmpty() && b->desc->isHidden());
    }

    void gateInAnEarlierSegmentNotBuiltYet()
    {
        Build("[{'type':'seg','stat':1,'name':'S1'},{'type':'txt','stat':1,'name':'a'},"
              "{'type':'exm','stat':1,'name':'e','_id':'" + kE + "','exam':{'preq':1}},{'type':'txt','stat':1,'name':'b'},"
              "{'type':'seg','stat':1,'name':'S2'},{'type':'vid','stat':1,'name':'c','cdn':[1]}]",
              QJsonObject{{"exams", QJsonArray{kE}}}, false);
        page->show();
        const QList<WSegment *> segments = page->Content()->findChildren<WSegment *>();
        QTest::mouseClick(segments[1]->head, Qt::LeftButton);
        auto *c = Item<WMedia>(*page, "c");
        QVERIFY(c && c->gate);
        QCOMPARE(c->gate->nameKey, QString("e"));
        QVERIFY(c->gate->passed);  // read from the user record when built
        QCOMPARE(c->gate->segment, segments[0]);
        // The exam stands alone in its closed segment until that opens.
        QCOMPARE(Render(*page), QString("S1{2. e} | S2{4. c}"));
        QVERIFY(segments[0]->body->isHidden());

        QTest::mouseClick(segments[0]->head, Qt::LeftButton);
        QCOMPARE(Render(*page), QString("S1{1. a, 2. e, 3. b} | S2{4. c}"));
        QCOMPARE(page->Item(1), static_cast<WContent *>(c->gate));
        QCOMPARE(Item<WContent>(*page, "b")->gate, c->gate);
        QCOMPARE(Item<WContent>(*page, "a")->gate, static_cast<WExam *>(nullptr));
    }

    void lessonRowsWalkThePageWithoutBuilding()
    {
        Build("[{'type':'txt','stat':1,'name':'t1'},{'type':'seg','stat':1,'name':'S1'},"
              "{'type':'vid','stat':1,'name':'v1','cdn':[1]},{'type':'txt','stat':1,'name':'t2'},"
              "{'type':'seg','stat':1,'name':'S2'},{'type':'aud','stat':1,'name':'v2','cdn':[1]}]",
              {}, false);
        QCOMPARE(page->LessonRow(nullptr, 1), 1);
        QCOMPARE(page->LessonRow(nullptr, -1), -1);
        QCOMPARE(page->LessonRow(page->Item(0), 1), 1);
        QCOMPARE(Built(*page), QStringList{"t1"});
        WContent *v1 = page->Item(1);
        QCOMPARE(page->LessonRow(v1, 1), 3);
        QCOMPARE(page->LessonRow(v1, -1), -1);
        QCOMPARE(page->LessonRow(page->Item(3), -1), 1);
        QCOMPARE(page->LessonRow(page->Item(3), 1), -1);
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
        for (WSearch *each : page->Content()->findChildren<WSearch *>())
            if (!each->isHidden())  // the filter sets every line's own visibility
                shown << each->nameKey;
        QCOMPARE(shown, visible);
        // Filtering leaves segments collapsed.
        for (WSegment *segment : page->Content()->findChildren<WSegment *>())
            QVERIFY(segment->body->isHidden());
    }
};

QTEST_MAIN(TestCoursePage)
#include "tst_coursepage.moc"
