// Course storage rules: picture names that may touch the disk, the picture
// walk of a descriptor, lenient numbers, identifiers, and the user record
// of an issuing identifier in the library database.
#include "support/TestData.h"
#include "support/TestDb.h"

#include "base/CourseStore.h"
#include "base/UserRecord.h"

#include <QJsonDocument>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

// Checks the rules by which course content gets its names, paths and numbers, and the user record
// kept in the metas table. Most tests call CourseStore functions directly, with table rows or
// temporary folders as input, and compare the returned text or number; a refused name or folder
// shows as an empty path. Only the user record test starts the library database, writing through
// UserRecord and looking at the stored rows by SQL.
class TestCourseStore : public QObject
{
    Q_OBJECT
private slots:
    void pictureNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        QTest::newRow("plain") << "cover.png" << true;
        QTest::newRow("dots inside") << "a..b.webp" << true;
        QTest::newRow("persian") << QString::fromUtf8("تصویر ۱.jpg") << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("parent path") << "../x.png" << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        QTest::newRow("sub folder") << "a/b.png" << false;
        QTest::newRow("backslash") << "..\\x.png" << false;
        // The zero character is added as a QChar because a plain C string literal would end at it.
        QTest::newRow("nul") << QString("a") + QChar(0) + "b" << false;
    }

    void pictureNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, plain);
        QCOMPARE(CourseStore::PictureName(name), plain);
        // PicturePath must agree with PictureName: cover.png gives /c/data/cover.png, and a
        // refused name gives an empty string instead of a path.
        const QString path = CourseStore::PicturePath(QDir("/c"), name);
        QCOMPARE(path, plain ? "/c/data/" + name : QString());
    }

    // Where the download queue may write a lesson file: inside the real
    // storage folder, never through a link.
    void lessonPath_data()
    {
        // The setup text picks the branch in lessonPath that prepares the disk. An empty text
        // matches no branch and leaves just the store folder.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("given");

        QTest::newRow("plain folder, no file yet") << "" << true;
        QTest::newRow("plain folder, partial file") << "file" << true;
        QTest::newRow("the file is a link") << "file link" << false;
        QTest::newRow("the file is a dangling link") << "dangling" << false;
        QTest::newRow("the folder is a link") << "folder link" << false;
        QTest::newRow("the folder does not exist") << "missing" << false;
        QTest::newRow("the folder is a file") << "not a folder" << false;
    }

    void lessonPath()
    {
        QFETCH(QString, setup);
        QFETCH(bool, given);
        QTemporaryDir root;
        const QByteArray id = QByteArray::fromHex("0123456789abcdef01234567");
        QString folder = root.filePath("store");
        QVERIFY(QDir().mkpath(folder));
        // The file name is the identifier in lower-case hex plus the extension, so links and
        // partial files planted here sit exactly where LessonPath will look.
        const QString file = folder + "/0123456789abcdef01234567.orvi";
        const QString outside = root.filePath("outside");
        if (setup == "file") {
            QFile partial(file);
            QVERIFY(partial.open(QIODevice::WriteOnly));
        } else if (setup == "file link") {
            // Opening for writing creates the target, so the link leads to a real file and is
            // still refused.
            QFile target(outside);
            QVERIFY(target.open(QIODevice::WriteOnly));
            QVERIFY(QFile::link(outside, file));
        } else if (setup == "dangling") {
            // The target is never created here. QFile::exists follows links and reports false for
            // this one, so a check for an existing file alone would take the place as free.
            QVERIFY(QFile::link(outside, file));
        } else if (setup == "folder link") {
            // The link leads to the good store folder, so the refusal can only come from the
            // folder being a link.
            QVERIFY(QFile::link(folder, root.filePath("linked")));
            folder = root.filePath("linked");
        } else if (setup == "missing") {
            folder = root.filePath("nowhere");
        } else if (setup == "not a folder") {
            QFile plain(outside);
            QVERIFY(plain.open(QIODevice::WriteOnly));
            folder = outside;
        }
        const QString path = CourseStore::LessonPath(folder, id, false);
        QCOMPARE(!path.isEmpty(), given);
        // The expected path is built from the canonical folder because the temporary directory may
        // itself be reached through a link, as on macOS.
        if (given)
            QCOMPARE(path, QFileInfo(root.filePath("store")).canonicalFilePath() + "/0123456789abcdef01234567.orvi");
        // An empty identifier gives no path in any setup, also where the folder itself is
        // accepted.
        QCOMPARE(CourseStore::LessonPath(folder, QByteArray(), false), QString());
    }

    // One lesson file as the session, the fetcher and the download queue
    // all name it: the variant's file name, the checked local path and the
    // address on each download server.
    void lessonFile_data()
    {
        QTest::addColumn<bool>("low");
        QTest::addColumn<QString>("name");
        QTest::newRow("normal variant") << false << "0123456789abcdef01234567.orvi";
        QTest::newRow("low-complexity variant") << true << "0123456789abcdef01234567L.orvi";
    }

    void lessonFile()
    {
        QFETCH(bool, low);
        QFETCH(QString, name);
        QTemporaryDir root;
        const QByteArray lid = QByteArray::fromHex("AABBCCDDEEFF001122334455");  // upper case names the same files
        const QByteArray cid = QByteArray::fromHex("66778899aabbccddeeff0011");
        const QByteArray id = QByteArray::fromHex("0123456789ABCDEF01234567");
        const CourseStore::LessonFile file = CourseStore::Lesson(root.path(), lid, cid, id, low);
        QCOMPARE(file.low, low);
        QCOMPARE(file.name, name);
        QCOMPARE(file.path, QFileInfo(root.path()).canonicalFilePath() + "/" + name);
        // Lesson and LessonPath must name the same place, or a file written through one would not
        // be found through the other.
        QCOMPARE(file.path, CourseStore::LessonPath(root.path(), id, low));
        // The host is joined by literal concatenation, so the macro has to be a string literal.
        // The leading dot lets a server prefix be put straight in front: dl13 plus this text is
        // the address for number 13.
        const QString folder = "." TP_CONTENT_HOST "/aabbccddeeff001122334455/66778899aabbccddeeff0011/";
        QCOMPARE(file.remote, folder + name);
        QCOMPARE(file.Address(0), "https://dl0" + folder + name);
        QCOMPARE(file.Address(13), "https://dl13" + folder + name);
        // A folder the store refuses leaves no path, but the address stands.
        const CourseStore::LessonFile refused = CourseStore::Lesson(root.filePath("nowhere"), lid, cid, id, low);
        QCOMPARE(refused.path, QString());
        QCOMPARE(refused.Address(2), file.Address(2));
    }

    void pictureWalk()
    {
        // Each element: its "items" first, then "img", then "imgs";
        // duplicates stay, unsafe names drop out.
        const QJsonArray descriptor = QJsonDocument::fromJson(R"([
            {"type": "vid", "img": "v.png", "items": [{"name": "chapter", "time": 3}]},
            {"type": "txt", "imgs": ["t1.png", "../evil.png", "t2.png"]},
            {"type": "exm", "items": [{"img": "q1.png"}, {"img": "/abs.png"}, {"desc": "no picture"}], "img": "e.png"},
            {"type": "aud", "img": "v.png"},
            "not an object", {"img": 7}
        ])").array();
        // The first element gives v.png, as its item has no picture; the second gives t1.png and
        // t2.png. The third gives q1.png before e.png because items come first, whatever the order
        // in the JSON. The fourth repeats v.png, and the string and the numeric img add nothing.
        QCOMPARE(CourseStore::Pictures(descriptor),
                 (QStringList{"v.png", "t1.png", "t2.png", "q1.png", "e.png", "v.png"}));
    }

    void numbers_data()
    {
        // Each value is wrapped in an array because the test reads the document through array()
        // and takes element 0.
        QTest::addColumn<QString>("json");
        QTest::addColumn<qint64>("value");
        QTest::newRow("integer") << "[42]" << qint64(42);
        QTest::newRow("beyond 32 bits") << "[5000000000]" << qint64(5000000000LL);
        QTest::newRow("fraction truncates") << "[3.9]" << qint64(3);
        QTest::newRow("string") << R"(["42"])" << qint64(0);
        QTest::newRow("null") << "[null]" << qint64(0);
        QTest::newRow("bool") << "[true]" << qint64(0);
        // Reading past the end of a QJsonArray gives an undefined value, which must count as 0
        // like any other non-number.
        QTest::newRow("missing") << "[]" << qint64(0);
        // Converting a double beyond the range of qint64 is undefined in C++, so the value is
        // clamped first, to a bound just below the type's maximum of about 9.22e18.
        QTest::newRow("huge clamps") << "[1e300]" << qint64(9000000000000000000LL);
    }

    void numbers()
    {
        QFETCH(QString, json);
        QFETCH(qint64, value);
        const QJsonArray array = QJsonDocument::fromJson(json.toUtf8()).array();
        QCOMPARE(CourseStore::Number(array.at(0)), value);
        // Pair with an index must give what Number gives for that element, including an index past
        // the end.
        QCOMPARE(CourseStore::Pair(array, 0), value);
    }

    void identifiers()
    {
        // 24 hex digits of either case make 12 bytes, and Hex always writes them back in lower
        // case.
        const QByteArray id = CourseStore::Id("0123456789ABCDEFabcdef01");
        QCOMPARE(id.size(), 12);
        QCOMPARE(CourseStore::Hex(id), QString("0123456789abcdefabcdef01"));
        QVERIFY(CourseStore::IsId("0123456789ABCDEFabcdef01"));
        // Refused in turn: 23 digits, 24 characters with one that is no hex digit, and 25 digits.
        QVERIFY(!CourseStore::IsId("0123456789abcdefabcdef0"));
        QVERIFY(!CourseStore::IsId("0123456789abcdefabcdef0g"));
        QVERIFY(!CourseStore::IsId("0123456789abcdefabcdef012"));
    }

    void userRecord()
    {
        TestData data;
        QVERIFY(TestDb::Start(false));
        const QByteArray lid = CourseStore::Id("aaaaaaaaaaaaaaaaaaaaaaaa");
        const QByteArray other = CourseStore::Id("bbbbbbbbbbbbbbbbbbbbbbbb");
        QCOMPARE(UserRecord::Load(lid), QJsonObject());

        // An item's resume row under the same identifier is another key.
        QSqlQuery("REPLACE INTO metas (id, key, num) VALUES (x'aaaaaaaaaaaaaaaaaaaaaaaa', 0, 95)");
        const QJsonObject record{{"exams", QJsonArray{"eeeeeeeeeeeeeeeeeeeeeeee"}}};
        QVERIFY(UserRecord::Save(lid, record));
        QCOMPARE(UserRecord::Load(lid), record);
        QCOMPARE(UserRecord::Load(other), QJsonObject());
        QSqlQuery stored("SELECT buf FROM metas WHERE id=x'aaaaaaaaaaaaaaaaaaaaaaaa' AND key=1");
        QVERIFY(stored.next());
        // The record is stored as compact JSON without spaces, so the bytes can be compared
        // exactly.
        QCOMPARE(stored.value(0).toByteArray(), QByteArray(R"({"exams":["eeeeeeeeeeeeeeeeeeeeeeee"]})"));
        // Saving the record under key 1 must not replace the row with key 0: the identifier alone
        // does not make a row unique.
        QCOMPARE(TestDb::Count("SELECT * FROM metas WHERE key=0 AND num=95"), 1);

        // A record that is not a JSON object reads as empty.
        QSqlQuery("UPDATE metas SET buf='[1,2' WHERE key=1");
        QCOMPARE(UserRecord::Load(lid), QJsonObject());
        TestDb::Stop();
    }
};

QTEST_MAIN(TestCourseStore)
#include "tst_coursestore.moc"
