// The library database: first-run schema, versioning and upgrades, the
// one-time import of "ov.db" and the error dialog.
#include "support/TestData.h"
#include "support/TestDb.h"

#include "base/Database.h"
#include "base/MetaKeys.h"
#include "base/Metas.h"
#include "base/WriteQueue.h"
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
#include <QSqlRecord>
#include <QtTest>

namespace {

// A connection of the test's own to a file, apart from the default one the
// code under test uses.
class Side
{
public:
    // Opens the file, which SQLite creates if it is missing. The local handle ends with the
    // constructor while the connection stays registered under kName, and a failed open is
    // remembered for Run to report.
    explicit Side(const QString &path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", kName);
        db.setDatabaseName(path);
        opened = db.open();
    }
    ~Side()
    {
        // The false keeps database() from opening the connection again. The handle is a temporary
        // that ends with the statement, so removeDatabase finds no copy still in use.
        QSqlDatabase::database(kName, false).close();
        QSqlDatabase::removeDatabase(kName);
    }
    // Runs the statements in order and stops at the first that fails. No transaction surrounds
    // them, so the earlier ones stay in the file.
    bool Run(const QStringList &statements)
    {
        QSqlQuery q(QSqlDatabase::database(kName, false));
        for (const QString &statement : statements) {
            if (!q.exec(statement)) {
                qWarning() << statement << q.lastError().text();
                return false;
            }
        }
        // With an empty list no statement could fail, so the result of opening is what counts.
        return opened;
    }

private:
    // The name is fixed and addDatabase replaces a connection of the same name, so only one Side
    // may exist at a time.
    static constexpr const char *kName = "side";
    bool opened = false;
};

// The first builds' library as they left it: their statements, no user
// version, and rows in every table with every column filled, blobs holding
// bytes text would not survive.
bool MakeFirstBuildsFile(const QString &path)
{
    // The connection closes when this function returns, so callers can read the file's bytes or
    // open it as the library straight away.
    Side side(path);
    // The values are chosen to show losses. 9007199254740993 is 2^53 + 1, which a double cannot
    // hold, so a detour through floating point would change it. The second course leaves columns
    // NULL, and vlow is a blob while plang is text.
    return side.Run({
        "CREATE TABLE courses (lid BLOB, cid BLOB, data BLOB, info TEXT, path TEXT, sync INTEGER, "
        "star INTEGER, last INTEGER, PRIMARY KEY (lid, cid))",
        "CREATE TABLE downloads (id INTEGER PRIMARY KEY AUTOINCREMENT, lid BLOB, cid BLOB, mid BLOB, "
        "low INTEGER, size INTEGER, name TEXT)",
        "CREATE UNIQUE INDEX uniq ON downloads (lid, cid, mid, low)",
        "CREATE TABLE uploads (id INTEGER PRIMARY KEY AUTOINCREMENT, body BLOB)",
        "CREATE TABLE metas (id BLOB, key INTEGER, num INTEGER, buf BLOB, PRIMARY KEY (id, key))",
        "CREATE TABLE configs (key TEXT PRIMARY KEY, val BLOB)",
        "INSERT INTO configs (key, val) VALUES ('ver', '1')",
        "INSERT INTO courses VALUES (x'00ff0102030405060708090a', x'0b0c0d0e0f10111213141516', "
        "x'5b7b7d5d00ff', '{\"name\":\"\u0641\u0627\"}', '/courses/one', 1700000000, 3, 1700000000123)",
        "INSERT INTO courses (lid, cid, info, path) VALUES (x'01', x'02', NULL, '/courses/imported')",
        "INSERT INTO downloads (lid, cid, mid, low, size, name) VALUES "
        "(x'00ff0102030405060708090a', x'0b0c0d0e0f10111213141516', x'ffffffffffffffffffffffff', 1, "
        "9007199254740993, 'Lesson \u00e9')",
        "INSERT INTO uploads (body) VALUES (x'ff00fe01')",
        "INSERT INTO metas VALUES (x'ffffffffffffffffffffffff', 0, -5, x'00')",
        "INSERT INTO configs (key, val) VALUES ('plang', 'Farsi')",
        "INSERT INTO configs (key, val) VALUES ('vlow', x'31')",
    });
}

// Returns the raw bytes for comparing a file before and after. A file that cannot be opened gives
// a marker text, to tell it from an empty one.
QByteArray Read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Every row of every table on the default connection, each value as its
// SQL literal: a value that changes type or by one byte reads differently.
QStringList Rows()
{
    QStringList rows;
    const QSqlDatabase db = QSqlDatabase::database();
    for (const QString &table : db.tables()) {
        const QSqlRecord record = db.record(table);
        QStringList columns;
        // quote() keeps the storage class visible: the text 1 reads as '1' in quotes, a blob
        // holding the same character as X'31', and a missing value as NULL.
        for (int i = 0; i < record.count(); ++i)
            columns << "quote(" + record.fieldName(i) + ")";
        QSqlQuery q("SELECT " + columns.join(", ") + " FROM " + table);
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < record.count(); ++i)
                values << q.value(i).toString();
            // A row reads like configs: 'ver', '1', the form some tests search for literally.
            rows << table + ": " + values.join(", ");
        }
    }
    return rows;
}

// Tables, indexes and their SQL as the file holds them.
QStringList Objects()
{
    QStringList objects;
    // Sorting by name makes two files comparable even when their objects were created in a
    // different order. The SQL text is included, so a table of the right name but other columns
    // shows up as different.
    QSqlQuery q("SELECT type, name, sql FROM sqlite_master ORDER BY name");
    while (q.next())
        objects << q.value(0).toString() + " " + q.value(1).toString() + ": " + q.value(2).toString();
    return objects;
}

int UserVersion()
{
    // SQLite reports 0 for a file whose user version was never set; -1 here means the query gave
    // no row.
    QSqlQuery q("PRAGMA user_version");
    return q.next() ? q.value(0).toInt() : -1;
}

} // namespace

// Checks how the library file is created, upgraded, refused, repaired, moved aside and removed.
// Tests about versions and damage prepare the file through Side, then call Database::Open and
// Database::Prepare themselves, so they can take Rows between the two and look at the returned
// outcome; the rest start through TestDb. Raw bytes are compared only after TestDb::Stop, because
// an open connection may still hold changes outside the main file.
class TestDatabase : public QObject
{
    Q_OBJECT
private slots:
    // Several tests have already stopped the database, and one never opens it, so Stop has to cope
    // with having nothing to stop.
    void cleanup() { TestDb::Stop(); }

    void firstRunCreatesSchema()
    {
        TestData data;
        // The data folder must not exist yet, which shows that the start below creates it along
        // with the file.
        QVERIFY(!QFile::exists(data.dataDir()));
        QVERIFY(TestDb::Start(false));
        QVERIFY(QFile::exists(data.dataDir() + "/ov5.db"));

        // The name filter leaves out SQLite's own tables, such as sqlite_sequence, which comes
        // with AUTOINCREMENT.
        QSqlQuery tables("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY name");
        QStringList names;
        while (tables.next())
            names << tables.value(0).toString();
        QCOMPARE(names, QStringList({"configs", "courses", "downloads", "metas", "notes", "uploads", "watched"}));
        QCOMPARE(TestDb::Count("SELECT name FROM sqlite_master WHERE type='index' AND name='uniq'"), 1);

        // A new library holds this one row and nothing else. It keeps the value 1 whatever the
        // build's version is, since that is kept in user_version.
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
        // Still one row: the second start does not add its version row again.
        QCOMPARE(TestDb::Count("SELECT * FROM configs"), 1);
    }

    void downloadsListAFileOncePerVariant()
    {
        TestData data;
        QVERIFY(TestDb::Start(false));
        const QByteArray lid(12, '\1'), cid(12, '\2'), mid(12, '\3');
        // The second pass repeats the first and breaks the unique index over lid, cid, mid and
        // low. The third differs only in low and is accepted, which makes two rows.
        for (int low : {0, 0, 1}) {
            QSqlQuery insert;
            insert.prepare("INSERT INTO downloads (lid, cid, mid, low, size, name) VALUES (?, ?, ?, ?, ?, ?)");
            for (const QVariant &v : {QVariant(lid), QVariant(cid), QVariant(mid), QVariant(low), QVariant(100), QVariant("x")})
                insert.addBindValue(v);
            // The result is not checked because the repeated row is expected to be refused.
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
        // The import belongs to starting up, so the library is stopped before the old file is made
        // and started again afterwards.
        TestDb::Stop();

        // The old file holds A (with other info) and B.
        {
            // The inner block ends the handle and the query before removeDatabase is called, which
            // needs all copies of the connection gone.
            QSqlDatabase old = QSqlDatabase::addDatabase("QSQLITE", "make-old");
            old.setDatabaseName(data.dataDir() + "/ov.db");
            QVERIFY(old.open());
            QSqlQuery q(old);
            // The old table has a column the new one lacks, so the import can only work by naming
            // the columns it takes.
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

        // The renamed file carries the minute of the import. The minute may change during the
        // start, so the times on both sides of it are accepted below.
        const QDateTime before = QDateTime::currentDateTime();
        QVERIFY(TestDb::Start(false));
        const QDateTime after = QDateTime::currentDateTime();

        QSqlQuery rows("SELECT lid, cid, info, path, last FROM courses ORDER BY lid");
        QVERIFY(rows.next());
        QCOMPARE(rows.value(0).toByteArray(), lidA);
        QCOMPARE(rows.value(2).toString(), QString("{\"name\":\"kept\"}"));
        QCOMPARE(rows.value(3).toString(), QString("/kept"));
        // The row already in the library wins as a whole: info, path and last all stay as they
        // were.
        QCOMPARE(rows.value(4).toInt(), 42);
        QVERIFY(rows.next());
        QCOMPARE(rows.value(0).toByteArray(), lidB);
        QCOMPARE(rows.value(1).toByteArray(), cidB);
        QCOMPARE(rows.value(2).toString(), QString("{\"name\":\"new\"}"));
        QCOMPARE(rows.value(3).toString(), QString("/new"));
        // The old table has no such column, so an imported course is left without a value.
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
        // A failed import does not fail the start; the library comes up with no courses in it.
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
            // The user version stays 0 in this file, so only the ver row tells that it belongs to
            // a later build.
            QVERIFY(q.exec(QString("INSERT INTO configs (key, val) VALUES ('ver', '%1')").arg(Database::kVersion + 1)));
            db.close();
        }
        QSqlDatabase::removeDatabase("make-v2");
        QFile old(data.dataDir() + "/ov.db");
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.close();

        QVERIFY(TestDb::Start(false));
        // Only the configs table made above is there, so no statement of the schema has run.
        QCOMPARE(TestDb::Count("SELECT name FROM sqlite_master WHERE type='table'"), 1);
        QVERIFY(QFile::exists(data.dataDir() + "/ov.db"));
    }

    void upgradesFromEveryOlderVersion_data()
    {
        QTest::addColumn<bool>("firstBuilds");
        QTest::newRow("new empty file") << false;
        QTest::newRow("version 1 as the first builds made it") << true;
    }

    // Every older file ends at this build's version with the schema a new
    // file gets, keeps each row as it was and still takes the "ov.db" import;
    // preparing it once more changes no byte.
    void upgradesFromEveryOlderVersion()
    {
        QFETCH(bool, firstBuilds);
        QStringList reference;
        {
            // The reference comes from a library made by this build in a data folder of its own,
            // which ends with this block before the next one is made.
            TestData fresh;
            QVERIFY(TestDb::Start(false));
            reference = Objects();
            TestDb::Stop();
        }

        TestData data;
        QVERIFY(QDir().mkpath(data.dataDir()));
        const QString file = data.dataDir() + "/ov5.db";
        // Both starting points have user version 0. Opening for writing makes a file of zero
        // bytes, which SQLite takes as an empty database.
        if (firstBuilds)
            QVERIFY(MakeFirstBuildsFile(file));
        else
            QVERIFY(QFile(file).open(QIODevice::WriteOnly));
        // The Side is a temporary, so the old file is complete and closed before the library is
        // opened.
        QVERIFY(Side(data.dataDir() + "/ov.db").Run({"CREATE TABLE courses (lid BLOB, cid BLOB, info TEXT, path TEXT)",
                                                      "INSERT INTO courses VALUES (x'aa', x'bb', '{}', '/old')"}));
        // Open and Prepare are called one by one so the rows and the version can be taken before
        // any step has run.
        QVERIFY(Database::Open());
        const QStringList before = Rows();
        QCOMPARE(UserVersion(), 0);

        const Database::Schema schema = Database::Prepare();
        QCOMPARE(schema.outcome, Database::Schema::Ready);
        QCOMPARE(schema.version, Database::kVersion);
        QCOMPARE(UserVersion(), Database::kVersion);
        QCOMPARE(Objects(), reference);
        const QStringList after = Rows();
        // Checks that each earlier row is still there and not that the lists are equal, because
        // the import adds a row, and so does the ver row in an empty file.
        for (const QString &row : before)
            QVERIFY2(after.contains(row), qPrintable(row));
        QVERIFY(after.contains("configs: 'ver', '1'"));
        // The values follow the column order lid, cid, data, info, path, sync, star, last. Those
        // the old table did not have are NULL.
        QVERIFY(after.contains("courses: X'AA', X'BB', NULL, '{}', '/old', NULL, NULL, NULL"));
        QVERIFY(!QFile::exists(data.dataDir() + "/ov.db"));
        TestDb::Stop();

        // Closing the last connection makes SQLite fold the write-ahead log into the file, so the
        // bytes read here are complete.
        const QByteArray upgraded = Read(file);
        QVERIFY(Database::Open());
        QCOMPARE(Database::Prepare().outcome, Database::Schema::Ready);
        TestDb::Stop();
        QCOMPARE(Read(file), upgraded);
    }

    void newerVersionIsLeftAsItWas_data()
    {
        QTest::addColumn<int>("userVersion");
        QTest::addColumn<QString>("ver");
        QTest::addColumn<int>("version");  // what Prepare reports
        QTest::newRow("user version one ahead") << Database::kVersion + 1 << "1" << Database::kVersion + 1;
        // With user version 0 the ver row decides, and its number is the one reported.
        QTest::newRow("first builds' row of a later version")
            << 0 << QString::number(Database::kVersion + 1) << Database::kVersion + 1;
        // A negative number is smaller than the build's version but must not be taken for an older
        // file that can be upgraded.
        QTest::newRow("negative user version") << -1 << "1" << -1;
    }

    // A file this build does not know gets no statement: no step, no version
    // stamp, no import, not one byte changed.
    void newerVersionIsLeftAsItWas()
    {
        QFETCH(int, userVersion);
        QFETCH(QString, ver);
        QFETCH(int, version);
        TestData data;
        QVERIFY(QDir().mkpath(data.dataDir()));
        const QString file = data.dataDir() + "/ov5.db";
        QVERIFY(MakeFirstBuildsFile(file));
        QVERIFY(Side(file).Run({QString("PRAGMA user_version = %1").arg(userVersion),
                                QString("UPDATE configs SET val = '%1' WHERE key = 'ver'").arg(ver)}));
        // An import would rename this file, so its presence at the end shows that none was tried.
        QVERIFY(QFile(data.dataDir() + "/ov.db").open(QIODevice::WriteOnly));
        const QByteArray bytes = Read(file);

        QVERIFY(Database::Open());
        const Database::Schema schema = Database::Prepare();
        TestDb::Stop();
        QCOMPARE(schema.outcome, Database::Schema::Newer);
        QCOMPARE(schema.version, version);
        // Write-ahead logging is recorded in the file's header, so equal bytes also mean that the
        // journal mode was not switched for a file that is refused.
        QCOMPARE(Read(file), bytes);
        QVERIFY(QFile::exists(data.dataDir() + "/ov.db"));
    }

    void failedStepIsRolledBack_data()
    {
        QTest::addColumn<QStringList>("planted");
        QTest::addColumn<QString>("detail");
        // The planted table shares its name with one the schema creates, so CREATE TABLE fails on
        // it.
        QTest::newRow("a table in the way") << QStringList{"CREATE TABLE uploads (x)"}
                                            << "table uploads already exists";
        // Index names are unique across the whole database, so an index on another table still
        // blocks the one for downloads.
        QTest::newRow("an index name in the way")
            << QStringList{"CREATE TABLE notes (x)", "CREATE INDEX uniq ON notes (x)"} << "index uniq already exists";
    }

    // An object in the way of a step fails it after some of its statements
    // ran: none of them stays, the user version stays, and nothing is
    // imported into a file that is not ready.
    void failedStepIsRolledBack()
    {
        QFETCH(QStringList, planted);
        QFETCH(QString, detail);
        TestData data;
        QVERIFY(QDir().mkpath(data.dataDir()));
        const QString file = data.dataDir() + "/ov5.db";
        QVERIFY(Side(file).Run(planted));
        QVERIFY(QFile(data.dataDir() + "/ov.db").open(QIODevice::WriteOnly));
        // Taken with the planted objects in place, since these must survive as well.
        const QByteArray bytes = Read(file);

        QVERIFY(Database::Open());
        const Database::Schema schema = Database::Prepare();
        TestDb::Stop();
        QCOMPARE(schema.outcome, Database::Schema::Failed);
        // The version reported is the one the file still has, not the one the failed step was
        // leading to.
        QCOMPARE(schema.version, 0);
        // The detail must carry SQLite's own message, which names the object in the way.
        QVERIFY2(schema.detail.contains(detail), qPrintable(schema.detail));
        QCOMPARE(Read(file), bytes);
        QVERIFY(QFile::exists(data.dataDir() + "/ov.db"));
    }

    void errorDialogShowsTypeAndDriverText()
    {
        TestData data;
        QVERIFY(TestDb::Start());
        Win win;
        // A default QSqlError holds no error, so DbError returns false and opens nothing. Callers
        // can pass it the last error without testing it first.
        QVERIFY(!win.DbError(QSqlError()));
        QVERIFY(win.findChildren<QDialog *>().isEmpty());

        QSqlQuery bad;
        QVERIFY(!bad.exec("SELECT * FROM nowhere"));
        QVERIFY(win.DbError(bad.lastError()));
        const auto dialogs = win.findChildren<QDialog *>();
        QCOMPARE(dialogs.size(), 1);
        // DbError has already returned while the dialog is up, so it does not wait for the dialog
        // to be closed.
        QVERIFY(dialogs.first()->isVisible());
        const auto buttons = dialogs.first()->findChildren<QPushButton *>();
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons.first()->text(), QString("Reset APP"));
        bool found = false;
        for (QLabel *label : dialogs.first()->findChildren<QLabel *>()) {
            // The number is the error type: a query on a missing table gives
            // QSqlError::StatementError, whose value is 2.
            if (label->text().contains("DB 2 Error.") && label->text().contains(bad.lastError().driverText()))
                found = true;
        }
        QVERIFY(found);
        // Escape closes it without resetting anything.
        QTest::keyClick(dialogs.first(), Qt::Key_Escape);
        QVERIFY(!dialogs.first()->isVisible());
        // Reset APP is the only button, so closing the dialog by key has to leave the library file
        // in place.
        QVERIFY(QFile::exists(data.dataDir() + "/ov5.db"));
    }

    void removeDeletesTheDatabaseFile()
    {
        TestData data;
        QVERIFY(TestDb::Start(false));
        QVERIFY(QFile::exists(Database::File()));
        // An open library in log mode has its log and index beside it; a
        // new library must not find them.
        QSqlQuery().exec("INSERT INTO uploads (body) VALUES (x'01')");
        // The connection is still open, so the insert's log has not been folded in and removed
        // yet.
        QVERIFY(QFile::exists(Database::LogOf(Database::File())));
        Database::Remove();
        // The empty list covers the library file, its log and its index together.
        QCOMPARE(QDir(data.dataDir()).entryList(QDir::Files), QStringList());
    }

    // A log left beside a damaged file (SQLite could not fold it in) holds
    // what was committed last: it goes along under the name SQLite looks
    // for, and neither it nor the index is left for the new library.
    void setAsideTakesTheLogAlong()
    {
        TestData data;
        QVERIFY(QDir().mkpath(data.dataDir()));
        const QString file = data.dataDir() + "/ov5.db";
        // Each file gets its own path as content, so after the move the content tells which file
        // it was. No database is opened; these are plain files.
        for (const QString &path : {file, Database::LogOf(file), Database::IndexOf(file)}) {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(path.toUtf8());
        }
        // Returns the new path of the library file; an empty text would mean that it was not
        // moved.
        const QString kept = Database::SetAside();
        QVERIFY(!kept.isEmpty());
        QCOMPARE(Read(kept), file.toUtf8());
        QCOMPARE(Read(Database::LogOf(kept)), Database::LogOf(file).toUtf8());
        // Exactly two files remain, so the index is gone. The listing is sorted by name, and the
        // library file comes before its log, whose name is the same with a suffix.
        QCOMPARE(QDir(data.dataDir()).entryList(QDir::Files),
                 QStringList({QFileInfo(kept).fileName(), QFileInfo(Database::LogOf(kept)).fileName()}));
    }

    void libraryKeepsAWriteAheadLog()
    {
        TestData data;
        QVERIFY(TestDb::Start(false));
        QCOMPARE(Database::Journal(), QString("wal"));
        // The mode is also asked from SQLite itself, so the check does not rest on what Journal
        // reports.
        QSqlQuery mode("PRAGMA journal_mode");
        QVERIFY(mode.next());
        QCOMPARE(mode.value(0).toString(), QString("wal"));
    }

    void missingObjectsAreMadeAgain_data()
    {
        QTest::addColumn<QStringList>("drop");
        QTest::newRow("resume positions' table") << QStringList{"DROP TABLE metas"};
        // Here the table and its rows stay and just the index goes, so tables alone are not enough
        // to look for.
        QTest::newRow("the downloads' unique index") << QStringList{"DROP INDEX uniq"};
        QTest::newRow("two tables") << QStringList{"DROP TABLE uploads", "DROP TABLE metas"};
    }

    // A library at this version that lacks a table or an index the steps
    // make (another program dropped it) gets it back, keeps every row it
    // has, and stores resume positions again.
    void missingObjectsAreMadeAgain()
    {
        QFETCH(QStringList, drop);
        QStringList reference;
        {
            TestData fresh;
            QVERIFY(TestDb::Start(false));
            reference = Objects();
            TestDb::Stop();
        }
        TestData data;
        QVERIFY(QDir().mkpath(data.dataDir()));
        const QString file = data.dataDir() + "/ov5.db";
        QVERIFY(MakeFirstBuildsFile(file));
        // Version 1 says that the first builds' tables and index are in place, so the dropped ones
        // cannot come back by an upgrade from version 0.
        QVERIFY(Side(file).Run(QStringList{"PRAGMA user_version = 1"} + drop));
        QVERIFY(Database::Open());
        // Taken after the drop: rows of a dropped table are lost and are not expected back.
        const QStringList before = Rows();

        // Has to be set before Prepare runs. It also makes the warning a requirement, as Qt Test
        // fails the test if an expected message never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("library: .* was missing and has been made again"));
        const Database::Schema schema = Database::Prepare();
        QCOMPARE(schema.outcome, Database::Schema::Ready);
        // The SQL text is compared too, so an object made again must match the one in a new
        // library exactly.
        QCOMPARE(Objects(), reference);
        const QStringList after = Rows();
        for (const QString &row : before)
            QVERIFY2(after.contains(row), qPrintable(row));
        const QByteArray id(12, '\x42');
        Metas::SetNum(id, MetaKeys::kItem, 31);
        // An empty queue shows that the write went through and was not left waiting for a later
        // try.
        QCOMPARE(WriteQueue::Instance().Count(), 0);
        // Starts at 0, so the 31 checked below can only have been read by Num.
        qint64 num = 0;
        QVERIFY(Metas::Num(id, MetaKeys::kItem, &num));
        QCOMPARE(num, qint64(31));
    }

    void unusableTablesAreReported_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("detail");
        // The table exists under the right name, so looking for missing tables would not notice
        // it; the columns have to be checked as well.
        QTest::newRow("resume positions without their column")
            << QStringList{"DROP TABLE metas", "CREATE TABLE metas (id BLOB, key INTEGER, buf BLOB, PRIMARY KEY (id, key))"}
            << "table metas has no column num";
        // The extra column is NOT NULL and has no default, so an insert that names only body would
        // be refused by SQLite.
        QTest::newRow("records with a column that must be filled")
            << QStringList{"DROP TABLE uploads",
                           "CREATE TABLE uploads (id INTEGER PRIMARY KEY AUTOINCREMENT, body BLOB, sent INTEGER NOT NULL)"}
            << "column uploads.sent must be filled";
    }

    // Tables this build could not use are reported, the file untouched:
    // every save would otherwise fail in silence.
    void unusableTablesAreReported()
    {
        QFETCH(QStringList, statements);
        QFETCH(QString, detail);
        TestData data;
        QVERIFY(QDir().mkpath(data.dataDir()));
        const QString file = data.dataDir() + "/ov5.db";
        QVERIFY(MakeFirstBuildsFile(file));
        // At this build's version: no step runs before the tables are checked.
        QVERIFY(Side(file).Run(QStringList{QString("PRAGMA user_version = %1").arg(Database::kVersion)} + statements));
        // Taken after the version and the altered tables are written, so the comparison at the end
        // covers only what Open and Prepare do.
        const QByteArray bytes = Read(file);
        QVERIFY(Database::Open());
        const Database::Schema schema = Database::Prepare();
        TestDb::Stop();
        QCOMPARE(schema.outcome, Database::Schema::Failed);
        QVERIFY2(schema.detail.contains(detail), qPrintable(schema.detail));
        QCOMPARE(Read(file), bytes);
    }
};

// Win and its error dialog are widgets and need an application object, which this main creates
// before the tests run.
QTEST_MAIN(TestDatabase)
#include "tst_database.moc"
