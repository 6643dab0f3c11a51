#include "Database.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

#include <iterator>
#include <vector>

namespace {

// The schema's history, oldest first: step n brings a file of version n - 1
// to version n, in one transaction with the version stamp. A new table is
// one more step at the end (kVersion is the count). A step that has shipped
// never changes: users' files were made by it.
using Step = std::vector<const char *>;
const Step kSteps[] = {
    // 1: the library of the first builds. They know a file's version only by
    // its 'ver' row, which therefore stays at '1' whatever version follows.
    {
        "CREATE TABLE courses (lid BLOB, cid BLOB, data BLOB, info TEXT, path TEXT, sync INTEGER, "
        "star INTEGER, last INTEGER, PRIMARY KEY (lid, cid))",
        "CREATE TABLE downloads (id INTEGER PRIMARY KEY AUTOINCREMENT, lid BLOB, cid BLOB, mid BLOB, "
        "low INTEGER, size INTEGER, name TEXT)",
        "CREATE UNIQUE INDEX uniq ON downloads (lid, cid, mid, low)",
        "CREATE TABLE uploads (id INTEGER PRIMARY KEY AUTOINCREMENT, body BLOB)",
        "CREATE TABLE metas (id BLOB, key INTEGER, num INTEGER, buf BLOB, PRIMARY KEY (id, key))",
        "CREATE TABLE configs (key TEXT PRIMARY KEY, val BLOB)",
        "INSERT INTO configs (key, val) VALUES ('ver', '1')",
    },
};

const QString kOldConnection = QStringLiteral("ov4");

// The version in the file's header (0 for a new file and for the first
// builds' files); false with the driver's text in *detail.
bool ReadUserVersion(int *version, QString *detail)
{
    QSqlQuery header;
    if (!header.exec(QStringLiteral("PRAGMA user_version")) || !header.next()) {
        *detail = header.lastError().databaseText();
        return false;
    }
    *version = header.value(0).toInt();
    return true;
}

// The version by the first builds' 'ver' row; 0 without one.
int VersionRow()
{
    QSqlQuery ver(QStringLiteral("SELECT val FROM configs WHERE key='ver'"));
    return ver.next() ? ver.value(0).toString().toInt() : 0;  // not a number reads as 0
}

// Runs one statement; false with the driver's text in *detail.
bool Run(const QString &statement, QString *detail)
{
    QSqlQuery query;
    if (query.exec(statement))
        return true;
    *detail = query.lastError().databaseText();
    return false;
}

bool SetUserVersion(int version, QString *detail)
{
    return Run(QStringLiteral("PRAGMA user_version = %1").arg(version), detail);
}

// Runs the statements and sets the user version to version, all or nothing:
// a failure rolls everything back and leaves the driver's text in *detail.
bool Apply(const Step &statements, int version, QString *detail)
{
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction()) {
        *detail = db.lastError().databaseText();
        return false;
    }
    for (const char *statement : statements) {
        if (!Run(QString::fromLatin1(statement), detail)) {
            db.rollback();
            return false;
        }
    }
    if (!SetUserVersion(version, detail)) {
        db.rollback();
        return false;
    }
    if (db.commit())
        return true;
    *detail = db.lastError().databaseText();
    db.rollback();  // a commit that failed writing may leave the transaction open
    return false;
}

} // namespace

QString Database::Folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

QString Database::File()
{
    return Folder() + QStringLiteral("/ov5.db");
}

bool Database::Open()
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    QDir().mkpath(Folder());
    db.setDatabaseName(File());
    return db.open();
}

Database::Health Database::Check(QString *detail)
{
    // Reading every page's structure finds a cut file (pages missing) and
    // a file that is not a database at all; SQLite itself only notices on
    // the first query that reaches the damage.
    {
        QSqlQuery check;
        if (!check.exec(QStringLiteral("PRAGMA quick_check(1)")) || !check.next()) {
            *detail = check.lastError().databaseText();
            return Health::Damaged;
        }
        const QString verdict = check.value(0).toString();
        if (verdict != QLatin1String("ok")) {
            *detail = verdict;
            return Health::Damaged;
        }
    }
    // A file on a read-only file system is opened read-only without a word,
    // and a full disk takes no journal: both show only when writing, and
    // every later write (positions, uploads, settings) would be lost quietly.
    int value = 0;
    if (!ReadUserVersion(&value, detail))
        return Health::Damaged;
    // The write goes as far as the journal, where a full disk shows, and is
    // rolled back: the file keeps every byte, even its change counter, so a
    // file that start-up then refuses is left exactly as it was.
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction()) {
        *detail = db.lastError().databaseText();
        return Health::Unwritable;
    }
    const bool written = SetUserVersion(value, detail);
    db.rollback();
    return written ? Health::Sound : Health::Unwritable;
}

QString Database::SetAside()
{
    {
        QSqlDatabase db = QSqlDatabase::database(QSqlDatabase::defaultConnection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss"));
    const QString name = Folder() + QStringLiteral("/ov5@") + stamp + QStringLiteral(".damaged");
    return QFile::rename(File(), name) ? name : QString();
}

const int Database::kVersion = int(std::size(kSteps));

Database::Schema Database::Prepare()
{
    Schema schema;
    int stamped = 0;
    if (!ReadUserVersion(&stamped, &schema.detail)) {
        schema.outcome = Schema::Failed;
        return schema;
    }
    schema.version = stamped != 0 ? stamped : VersionRow();
    if (schema.version < 0 || schema.version > kVersion) {
        // Not this build's to change, nor to import into: a newer build
        // finds the file exactly as it left it.
        schema.outcome = Schema::Newer;
        return schema;
    }
    // A first build's file: its version moves into the header, where the
    // steps keep it from now on.
    if (stamped != schema.version && !Apply({}, schema.version, &schema.detail)) {
        schema.outcome = Schema::Failed;
        return schema;
    }
    for (int step = schema.version + 1; step <= kVersion; ++step) {
        if (!Apply(kSteps[step - 1], step, &schema.detail)) {
            schema.outcome = Schema::Failed;
            return schema;
        }
        schema.version = step;
    }
    Migrate();
    return schema;
}

void Database::Migrate()
{
    const QString folder = Folder();
    const QString oldFile = folder + QStringLiteral("/ov.db");
    if (!QFile::exists(oldFile))
        return;
    {
        QSqlDatabase old = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kOldConnection);
        old.setDatabaseName(oldFile);
        if (!old.open()) {
            old = QSqlDatabase();
            QSqlDatabase::removeDatabase(kOldConnection);
            return;  // tried again at the next start
        }
        QSqlQuery rows(QStringLiteral("SELECT * FROM courses"), old);
        QSqlQuery insert;
        insert.prepare(QStringLiteral("INSERT INTO courses (lid, cid, info, path) VALUES (?, ?, ?, ?)"));
        while (rows.next()) {
            insert.addBindValue(rows.value(QStringLiteral("lid")));
            insert.addBindValue(rows.value(QStringLiteral("cid")));
            insert.addBindValue(rows.value(QStringLiteral("info")));
            insert.addBindValue(rows.value(QStringLiteral("path")));
            insert.exec();  // a course already in the library fails on its key
        }
        rows.finish();
        old.close();
    }
    QSqlDatabase::removeDatabase(kOldConnection);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-hh-mm"));
    QFile::rename(oldFile, folder + QStringLiteral("/ov4@") + stamp + QStringLiteral(".db"));
}

void Database::Remove()
{
    QSqlDatabase::database(QSqlDatabase::defaultConnection, false).close();
    QFile::remove(File());
}
