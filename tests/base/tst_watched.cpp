// Progress from the watched spans kept on this machine: spans joined, a
// lesson done at 90 %, the share of lesson time of a course and of a list
// of items, the lesson played last, and the course list's bar and
// "Continue" that show them.
#include "support/TestData.h"
#include "support/TestDb.h"

#include "base/CourseStore.h"
#include "base/Watched.h"
#include "library/CourseImport.h"
#include "library/LibraryHost.h"
#include "library/WCourse.h"
#include "widgets/WShare.h"

#include <QJsonDocument>
#include <QPushButton>
#include <QSqlQuery>
#include <QtTest>

namespace {

using Spans = Watched::Spans;

const QByteArray kLid = QByteArray::fromHex("0123456789abcdef01234567");
const QByteArray kCid = QByteArray::fromHex("89abcdef0123456789abcdef");
const QByteArray kOne = QByteArray::fromHex("aaaaaaaaaaaaaaaaaaaaaaaa");
const QByteArray kTwo = QByteArray::fromHex("bbbbbbbbbbbbbbbbbbbbbbbb");
const QByteArray kPage = QByteArray::fromHex("cccccccccccccccccccccccc");

CourseItem Lesson(const QByteArray &id, int seconds, CourseItem::Kind kind = CourseItem::Kind::Video)
{
    CourseItem item;
    item.kind = kind;
    item.id = id;
    item.duration = seconds;
    return item;
}

struct Host : LibraryHost
{
    QList<QByteArray> resumed;
    void Course(const QByteArray &, const QByteArray &) override {}
    void Resume(const QByteArray &lid, const QByteArray &cid, const QByteArray &item) override
    {
        resumed << lid + cid + item;
    }
    void CloseCourse() override {}
    void Home() override {}
    bool DbError(const QSqlError &) override { return false; }
    void Start(const CourseItem &, const CourseItem &) override {}
    void Remove(const CourseItem &) override {}
    qint64 AddDownload(const CourseItem &) override { return 0; }
};

} // namespace

Q_DECLARE_METATYPE(Spans)

class TestWatched : public QObject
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
        TestDb::Stop();
        delete data;
    }

    void spans_data()
    {
        QTest::addColumn<Spans>("spans");
        QTest::addColumn<QString>("joined");
        QTest::addColumn<int>("length");
        QTest::newRow("none") << Spans{} << "" << 0;
        QTest::newRow("apart, out of order") << Spans{{50, 60}, {0, 10}} << "0-10,50-60" << 20;
        QTest::newRow("overlapping") << Spans{{0, 30}, {20, 40}} << "0-40" << 40;
        QTest::newRow("touching") << Spans{{0, 10}, {10, 20}} << "0-20" << 20;
        QTest::newRow("inside another") << Spans{{0, 100}, {20, 30}} << "0-100" << 100;
        QTest::newRow("the same twice") << Spans{{5, 15}, {5, 15}} << "5-15" << 10;
        QTest::newRow("empty, backward and negative dropped") << Spans{{7, 7}, {9, 3}, {-5, 4}, {1, 2}} << "1-2" << 1;
    }
    void spans()
    {
        QFETCH(Spans, spans);
        QFETCH(QString, joined);
        QFETCH(int, length);
        QCOMPARE(Watched::Text(Watched::Union(spans)), joined);
        QCOMPARE(Watched::Length(spans), length);
        QCOMPARE(Watched::Parse(Watched::Text(spans)), Watched::Union(spans));
        // What is not a span is skipped.
        QCOMPARE(Watched::Parse("x,1-2-3,4-,-,8-9,junk-1,3-5"), Spans({{3, 5}, {8, 9}}));
    }

    void doneAndShares()
    {
        QVERIFY(!Watched::Done(89, 100));
        QVERIFY(Watched::Done(90, 100));
        QVERIFY(Watched::Done(27, 30));
        QVERIFY(!Watched::Done(26, 30));
        QVERIFY(!Watched::Done(0, 0));  // a lesson of no known length is never done

        // Each lesson counts up to its length; pages and lessons of no
        // length count nothing; the percent rounds down.
        CourseItem page = Lesson(kPage, 600, CourseItem::Kind::Text);
        const QVector<CourseItem> items{Lesson(kOne, 100), Lesson(kTwo, 200, CourseItem::Kind::Audio), page,
                                        Lesson("zero", 0)};
        const Watched::Share share = Watched::Of(items, {{kOne, 150}, {kTwo, 99}, {kPage, 600}, {"zero", 5}});
        QCOMPARE(share.watched, qint64(199));
        QCOMPARE(share.total, qint64(300));
        QCOMPARE(share.Percent(), 66);
        QCOMPARE(Watched::Of({Lesson(kOne, 1000)}, {{kOne, 999}}).Percent(), 99);
        QCOMPARE(Watched::Of({}, {}).Percent(), 0);
    }

    // Saves join what was stored; the lesson saved last is the course's
    // last; a course's share comes from its stored descriptor; the course
    // list shows it with "Continue", which asks for that lesson.
    void storedAndShown()
    {
        QTemporaryDir root;
        const QJsonObject package{
            {"lid", CourseStore::Hex(kLid)},
            {"cid", CourseStore::Hex(kCid)},
            {"info", QJsonObject{{"name", "Algebra"}}},
            {"data", QJsonArray{QJsonObject{{"type", "vid"}, {"stat", 1}, {"cdn", QJsonArray{1}}, {"time", 100000},
                                            {"_id", CourseStore::Hex(kOne)}},
                                QJsonObject{{"type", "aud"}, {"stat", 1}, {"cdn", QJsonArray{1}}, {"time", 300000},
                                            {"_id", CourseStore::Hex(kTwo)}},
                                QJsonObject{{"type", "vid"}, {"stat", 0}, {"cdn", QJsonArray{1}}, {"time", 900000},
                                            {"_id", CourseStore::Hex(kPage)}}}},
            {"sync", 1}};
        QFile file(root.filePath("course.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(package).toJson());
        file.close();
        QCOMPARE(CourseImport::Add(root.path()), QString());

        Host host;
        {
            WCourse fresh(&host, kLid, kCid, root.path(), "{}");
            QCOMPARE(fresh.Percent(), 0);
            QVERIFY(fresh.findChild<QPushButton *>("continue")->isHidden());
        }

        QVERIFY(Watched::Add(kLid, kCid, kTwo, {{0, 60}}));
        QVERIFY(Watched::Add(kLid, kCid, kTwo, {{0, 60}, {100, 160}}));  // the same run saved again, grown
        QTest::qWait(2);
        QVERIFY(Watched::Add(kLid, kCid, kOne, {{0, 40}}));
        QCOMPARE(Watched::Seconds(kLid, kCid), (QHash<QByteArray, int>{{kOne, 40}, {kTwo, 120}}));
        QCOMPARE(Watched::Last(kLid, kCid), kOne);
        QTest::qWait(2);
        QVERIFY(Watched::Add(kLid, kCid, kTwo, {{150, 170}}));
        QCOMPARE(Watched::Last(kLid, kCid), kTwo);
        // 40 + 130 of 400 s (the hidden lesson counts nothing).
        QCOMPARE(Watched::OfCourse(kLid, kCid).Percent(), 42);

        WCourse entry(&host, kLid, kCid, root.path(), "{}");
        entry.show();
        QCOMPARE(entry.Percent(), 42);
        QCOMPARE(entry.findChild<WShare *>("progress")->Text(), QString("42 %"));
        auto *resume = entry.findChild<QPushButton *>("continue");
        QVERIFY(!resume->isHidden());
        resume->click();
        QCOMPARE(host.resumed, QList<QByteArray>({kLid + kCid + kTwo}));

        // A refreshed course keeps its spans; a deleted one takes them along.
        QCOMPARE(CourseImport::Add(root.path()), QString());
        QCOMPARE(Watched::OfCourse(kLid, kCid).Percent(), 42);
        QSqlQuery remove;
        remove.prepare("DELETE FROM courses WHERE lid=? AND cid=?");
        remove.addBindValue(kLid);
        remove.addBindValue(kCid);
        QVERIFY(remove.exec());
        QVERIFY(Watched::Seconds(kLid, kCid).isEmpty());
        QVERIFY(Watched::Last(kLid, kCid).isEmpty());
    }
};

QTEST_MAIN(TestWatched)
#include "tst_watched.moc"
