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

namespace {

const char *const kSchema[] = {
    "CREATE TABLE courses (lid BLOB, cid BLOB, data BLOB, info TEXT, path TEXT, sync INTEGER, "
    "star INTEGER, last INTEGER, PRIMARY KEY (lid, cid))",
    "CREATE TABLE downloads (id INTEGER PRIMARY KEY AUTOINCREMENT, lid BLOB, cid BLOB, mid BLOB, "
    "low INTEGER, size INTEGER, name TEXT)",
    "CREATE UNIQUE INDEX uniq ON downloads (lid, cid, mid, low)",
    "CREATE TABLE uploads (id INTEGER PRIMARY KEY AUTOINCREMENT, body BLOB)",
    "CREATE TABLE metas (id BLOB, key INTEGER, num INTEGER, buf BLOB, PRIMARY KEY (id, key))",
    "CREATE TABLE configs (key TEXT PRIMARY KEY, val BLOB)",
    "INSERT INTO configs (key, val) VALUES ('ver', '1')",
};

const QString kOldConnection = QStringLiteral("ov4");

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
    QSqlQuery version;
    if (!version.exec(QStringLiteral("PRAGMA user_version")) || !version.next()) {
        *detail = version.lastError().databaseText();
        return Health::Damaged;
    }
    const int value = version.value(0).toInt();
    version.finish();
    QSqlQuery write;
    if (!write.exec(QStringLiteral("PRAGMA user_version = %1").arg(value))) {
        *detail = write.lastError().databaseText();
        return Health::Unwritable;
    }
    return Health::Sound;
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

void Database::Prepare()
{
    int version = 0;
    QSqlQuery ver(QStringLiteral("SELECT val FROM configs WHERE key='ver'"));
    if (ver.next())
        version = ver.value(0).toString().toInt();  // not a number reads as 0
    ver.finish();

    if (version != 0 && version != kVersion)
        return;  // a schema this build does not know: leave it alone
    if (version == 0) {
        // A statement that fails (say, a table that already exists) is skipped
        // and keeps what is there.
        for (const char *statement : kSchema)
            QSqlQuery().exec(QString::fromLatin1(statement));
    }
    Migrate();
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
