// The library database: first-run schema, versioning, the one-time import of
// "ov.db" and the error dialog.
#include "support/TestData.h"
#include "support/TestDb.h"

#include "base/Database.h"
#include "app/Win.h"

#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

class TestDatabase : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { TestDb::Stop(); }

    void firstRunCreatesSchema()
    {
        TestData data;
        QVERIFY(!QFile::exists(data.dataDir()));
        QVERIFY(TestDb::Start(false));
        QVERIFY(QFile::exists(data.dataDir() + "/ov5.db"));

        QSqlQuery tables("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY name");
        QStringList names;
        while (tables.next())
            names << tables.value(0).toString();
        QCOMPARE(names, QStringList({"configs", "courses", "downloads", "metas", "uploads"}));
        QCOMPARE(TestDb::Count("SELECT name FROM sqlite_master WHERE type='index' AND name='uniq'"), 1);

        QSqlQuery configs("SELECT key, val FROM configs");
        QVERIFY(configs.next());
        QCOMPARE(configs.value(0).toString(), QString("ver"));
        QCOMPARE(configs.value(1).toString(), QString("1"));
        QVERIFY(!configs.next());
    }

    void secondStartKeepsContent()
    {
        TestData data;
        QVERIFY(TestDb::Start(false));
        QSqlQuery().exec("INSERT INTO uploads (body) VALUES (x'0102')");
        TestDb::Stop();
        QVERIFY(TestDb::Start(false));
        QCOMPARE(TestDb::Count("SELECT * FROM uploads"), 1);
        QCOMPARE(TestDb::Count("SELECT * FROM configs"), 1);
    }

    void downloadsListAFileOncePerVariant()
    {
        TestData data;
        QVERIFY(TestDb::Start(false));
        const QByteArray lid(12, '\1'), cid(12, '\2'), mid(12, '\3');
        for (int low : {0, 0, 1}) {
            QSqlQuery insert;
            insert.prepare("INSERT INTO downloads (lid, cid, mid, low, size, name) VALUES (?, ?, ?, ?, ?, ?)");
            for (const QVariant &v : {QVariant(lid), QVariant(cid), QVariant(mid), QVariant(low), QVariant(100), QVariant("x")})
                insert.addBindValue(v);
            insert.exec();
        }
        QCOMPARE(TestDb::Count("SELECT * FROM downloads"), 2);
    }

    void importsOldDatabaseOnce()
    {
        TestData data;
        QDir().mkpath(data.dataDir());
        const QByteArray lidA(12, 'a'), cidA(12, 'A'), lidB(12, 'b'), cidB(12, 'B');

        // The new database already holds course A with its own info.
        QVERIFY(TestDb::Start(false));
        QSqlQuery existing;
        existing.prepare("INSERT INTO courses (lid, cid, info, path, last) VALUES (?, ?, ?, ?, ?)");
        existing.addBindValue(lidA);
        existing.addBindValue(cidA);
        existing.addBindValue("{\"name\":\"kept\"}");
        existing.addBindValue("/kept");
        existing.addBindValue(42);
        QVERIFY(existing.exec());
        TestDb::Stop();

        // The old file holds A (with other info) and B.
        {
            QSqlDatabase old = QSqlDatabase::addDatabase("QSQLITE", "make-old");
            old.setDatabaseName(data.dataDir() + "/ov.db");
            QVERIFY(old.open());
            QSqlQuery q(old);
            QVERIFY(q.exec("CREATE TABLE courses (lid BLOB, cid BLOB, info TEXT, path TEXT, extra INTEGER, "
                           "PRIMARY KEY (lid, cid))"));
            for (const auto &row : {std::make_tuple(lidA, cidA, QString("{\"name\":\"old\"}"), QString("/old")),
                                    std::make_tuple(lidB, cidB, QString("{\"name\":\"new\"}"), QString("/new"))}) {
                q.prepare("INSERT INTO courses (lid, cid, info, path, extra) VALUES (?, ?, ?, ?, 7)");
                q.addBindValue(std::get<0>(row));
                q.addBindValue(std::get<1>(row));
                q.addBindValue(std::get<2>(row));
                q.addBindValue(std::get<3>(row));
                QVERIFY(q.exec());
            }
            old.close();
        }
        QSqlDatabase::removeDatabase("make-old");

        const QDateTime before = QDateTime::currentDateTime();
        QVERIFY(TestDb::Start(false));
        const QDateTime after = QDateTime::currentDateTime();

        QSqlQuery rows("SELECT lid, cid, info, path, last FROM courses ORDER BY lid");
        QVERIFY(rows.next());
        QCOMPARE(rows.value(0).toByteArray(), lidA);
        QCOMPARE(rows.value(2).toString(), QString("{\"name\":\"kept\"}"));
        QCOMPARE(rows.value(3).toString(), QString("/kept"));
        QCOMPARE(rows.value(4).toInt(), 42);
        QVERIFY(rows.next());
        QCOMPARE(rows.value(0).toByteArray(), lidB);
        QCOMPARE(rows.value(1).toByteArray(), cidB);
        QCOMPARE(rows.value(2).toString(), QString("{\"name\":\"new\"}"));
        QCOMPARE(rows.value(3).toString(), QString("/new"));
        QVERIFY(rows.value(4).isNull());
        QVERIFY(!rows.next());

        QVERIFY(!QFile::exists(data.dataDir() + "/ov.db"));
        const QStringList renamed = QDir(data.dataDir()).entryList({"ov4@*.db"});
        QCOMPARE(renamed.size(), 1);
        const QString fmt = "yyyy-MM-dd-hh-mm";
        QVERIFY2(renamed.first() == "ov4@" + before.toString(fmt) + ".db" ||
                     renamed.first() == "ov4@" + after.toString(fmt) + ".db",
                 qPrintable(renamed.first()));
    }

    void unreadableOldDatabaseStaysForNextStart()
    {
        TestData data;
        QDir().mkpath(data.dataDir() + "/ov.db");  // a folder: SQLite cannot open it
        QVERIFY(TestDb::Start(false));
        QVERIFY(QFileInfo(data.dataDir() + "/ov.db").isDir());
        QCOMPARE(TestDb::Count("SELECT * FROM courses"), 0);
    }

    void unknownVersionIsLeftAlone()
    {
        TestData data;
        QDir().mkpath(data.dataDir());
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "make-v2");
            db.setDatabaseName(data.dataDir() + "/ov5.db");
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec("CREATE TABLE configs (key TEXT PRIMARY KEY, val BLOB)"));
            QVERIFY(q.exec("INSERT INTO configs (key, val) VALUES ('ver', '2')"));
            db.close();
        }
        QSqlDatabase::removeDatabase("make-v2");
        QFile old(data.dataDir() + "/ov.db");
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.close();

        QVERIFY(TestDb::Start(false));
        QCOMPARE(TestDb::Count("SELECT name FROM sqlite_master WHERE type='table'"), 1);
        QVERIFY(QFile::exists(data.dataDir() + "/ov.db"));
    }

    void errorDialogShowsTypeAndDriverText()
    {
        TestData data;
        QVERIFY(TestDb::Start());
        Win win;
        QVERIFY(!win.DbError(QSqlError()));
        QVERIFY(win.findChildren<QDialog *>().isEmpty());

        QSqlQuery bad;
        QVERIFY(!bad.exec("SELECT * FROM nowhere"));
        QVERIFY(win.DbError(bad.lastError()));
        const auto dialogs = win.findChildren<QDialog *>();
        QCOMPARE(dialogs.size(), 1);
        QVERIFY(dialogs.first()->isVisible());
        const auto buttons = dialogs.first()->findChildren<QPushButton *>();
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons.first()->text(), QString("Reset APP"));
        bool found = false;
        for (QLabel *label : dialogs.first()->findChildren<QLabel *>()) {
            if (label->text().contains("DB 2 Error.") && label->text().contains(bad.lastError().driverText()))
                found = true;
        }
        QVERIFY(found);
        // Escape closes it without resetting anything.
        QTest::keyClick(dialogs.first(), Qt::Key_Escape);
        QVERIFY(!dialogs.first()->isVisible());
        QVERIFY(QFile::exists(data.dataDir() + "/ov5.db"));
    }

    void removeDeletesTheDatabaseFile()
    {
        TestData data;
        QVERIFY(TestDb::Start(false));
        QVERIFY(QFile::exists(Database::File()));
        Database::Remove();
        QVERIFY(!QFile::exists(Database::File()));
    }
};

QTEST_MAIN(TestDatabase)
#include "tst_database.moc"
