#include "Database.h"

#include "base/WriteQueue.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryFile>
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
    // 2: the learner's bookmarks and notes at a second of a lesson, and the
    // spans of each lesson watched on this machine (the records sent to the
    // service are gone once it took them). Both are keyed by the course,
    // not by its row, so a course added again or refreshed (its row
    // updated in place) keeps them; deleting the course's row takes them
    // along.
    {
        "CREATE TABLE notes (id INTEGER PRIMARY KEY AUTOINCREMENT, lid BLOB, cid BLOB, item BLOB, "
        "second INTEGER, kind INTEGER, text TEXT)",
        "CREATE INDEX notes_course ON notes (lid, cid)",
        "CREATE TABLE watched (lid BLOB, cid BLOB, item BLOB, spans TEXT, last INTEGER, "
        "PRIMARY KEY (lid, cid, item))",
        "CREATE TRIGGER course_gone AFTER DELETE ON courses BEGIN "
        "DELETE FROM notes WHERE lid = old.lid AND cid = old.cid; "
        "DELETE FROM watched WHERE lid = old.lid AND cid = old.cid; END",
    },
};

const QString kOldConnection = QStringLiteral("ov4");
const QString kReferenceConnection = QStringLiteral("schema");

// SQLite's primary result codes that start-up tells apart.
constexpr int kSqlitePermission = 3;
constexpr int kSqliteReadOnly = 8;
constexpr int kSqliteIo = 10;
constexpr int kSqliteFull = 13;
constexpr int kSqliteCantOpen = 14;

// The file's header says it keeps a write-ahead log (read and write
// versions 2), which needs files beside it to be read at all.
bool LogMode(const QString &file)
{
    QFile header(file);
    if (!header.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = header.read(20);
    return bytes.size() == 20 && bytes[18] == 2 && bytes[19] == 2;
}

// What a failed read at start-up means: a lock held elsewhere, a file the
// folder or disk will not let SQLite use (a log-mode file whose index
// cannot be made there: no reason to offer a new library), or damage.
Database::Health ReadFailure(const QSqlError &error)
{
    if (WriteQueue::Busy(error))
        return Database::Health::Locked;
    const int code = error.nativeErrorCode().toInt() & 0xff;  // extended codes carry the primary one in their low byte
    if (code == kSqlitePermission || code == kSqliteReadOnly || code == kSqliteFull || code == kSqliteCantOpen ||
        (code == kSqliteIo && LogMode(Database::File())))
        return Database::Health::Unwritable;
    return Database::Health::Damaged;
}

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

// The tables and indexes of a database, in the order they were made, and
// the columns of each table; required are those an insert must fill (NOT
// NULL without a default, and not the row's key).
struct Shape
{
    QVector<QPair<QString, QString>> objects;  // name, statement that made it
    QHash<QString, QStringList> columns;
    QHash<QString, QStringList> required;
};

Shape ShapeOf(const QSqlDatabase &db)
{
    Shape shape;
    QSqlQuery objects(db);
    objects.exec(QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' "
                                "AND sql IS NOT NULL ORDER BY rowid"));
    QStringList tables;
    while (objects.next()) {
        shape.objects.append({objects.value(1).toString(), objects.value(2).toString()});
        if (objects.value(0).toString() == QLatin1String("table"))
            tables << objects.value(1).toString();
    }
    for (const QString &table : tables) {
        QSqlQuery info(db);
        QString quoted = table;
        quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        info.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(quoted));
        while (info.next()) {
            const QString column = info.value(1).toString();
            shape.columns[table] << column;
            if (info.value(3).toInt() != 0 && info.value(4).isNull() && info.value(5).toInt() == 0)
                shape.required[table] << column;
        }
    }
    return shape;
}

// What the steps make, built in a database of its own in memory.
Shape Reference()
{
    Shape shape;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kReferenceConnection);
        db.setDatabaseName(QStringLiteral(":memory:"));
        if (db.open()) {
            QSqlQuery query(db);
            for (const Step &step : kSteps)
                for (const char *statement : step)
                    query.exec(QString::fromLatin1(statement));
            shape = ShapeOf(db);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(kReferenceConnection);
    return shape;
}

// Compares the file with what the steps make. A table or index it lacks
// (deleted by another program, or lost with a cut file) is made again; a
// table that lacks one of the steps' columns, or has one that this build's
// inserts cannot fill, is not the library this build knows: false with
// what differs in *detail.
bool Complete(QString *detail)
{
    const Shape reference = Reference();
    const Shape file = ShapeOf(QSqlDatabase::database());
    QStringList names;
    for (const auto &object : file.objects)
        names << object.first;
    Step missing;
    QVector<QByteArray> statements;  // kept alive for the Step's pointers
    QStringList made;
    QStringList problems;
    for (const auto &object : reference.objects) {
        if (!names.contains(object.first)) {
            statements.append(object.second.toUtf8());
            made << object.first;
            continue;
        }
        const QStringList have = file.columns.value(object.first);
        for (const QString &column : reference.columns.value(object.first))
            if (!have.contains(column))
                problems << QStringLiteral("table %1 has no column %2").arg(object.first, column);
        for (const QString &column : file.required.value(object.first))
            if (!reference.columns.value(object.first).contains(column))
                problems << QStringLiteral("column %1.%2 must be filled and this version cannot fill it")
                                .arg(object.first, column);
    }
    if (!problems.isEmpty()) {
        *detail = problems.join(QStringLiteral("; "));
        return false;
    }
    if (made.isEmpty())
        return true;
    for (const QByteArray &statement : statements)
        missing.push_back(statement.constData());
    int version = 0;
    if (!ReadUserVersion(&version, detail) || !Apply(missing, version, detail))
        return false;
    qWarning("library: %s was missing and has been made again", qPrintable(made.join(QStringLiteral(", "))));
    return true;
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
    WriteQueue::Instance().Clear();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    QDir().mkpath(Folder());
    db.setDatabaseName(File());
    // The driver's own default waits 5 s for a lock, on the GUI thread:
    // writes go through WriteQueue, which tries again later instead.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(WriteQueue::kBusyMs));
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
            return ReadFailure(check.lastError());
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
    {
        QSqlQuery header;
        if (!header.exec(QStringLiteral("PRAGMA user_version")) || !header.next()) {
            *detail = header.lastError().databaseText();
            return ReadFailure(header.lastError());
        }
        value = header.value(0).toInt();
    }
    // The write lock is taken first, so that another program writing shows
    // as such. The write goes as far as the journal, where a full disk
    // shows, and is rolled back: the file keeps every byte, even its change
    // counter, so a file that start-up then refuses is left exactly as it was.
    QSqlQuery control;
    if (!control.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        *detail = control.lastError().databaseText();
        return WriteQueue::Busy(control.lastError()) ? Health::Locked : Health::Unwritable;
    }
    QSqlQuery write;
    const bool written = write.exec(QStringLiteral("PRAGMA user_version = %1").arg(value));
    if (!written)
        *detail = write.lastError().databaseText();
    control.exec(QStringLiteral("ROLLBACK"));
    if (written)
        return Health::Sound;
    return WriteQueue::Busy(write.lastError()) ? Health::Locked : Health::Unwritable;
}

QString Database::SetAside()
{
    {
        QSqlDatabase db = QSqlDatabase::database(QSqlDatabase::defaultConnection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
    WriteQueue::Instance().Clear();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss"));
    const QString name = Folder() + QStringLiteral("/ov5@") + stamp + QStringLiteral(".damaged");
    if (!QFile::rename(File(), name))
        return QString();
    // The log holds what was committed last and belongs to the file; the
    // index is rebuilt from it. Left under the old names they would be
    // taken for the new library's.
    if (QFile::exists(LogOf(File())) && !QFile::rename(LogOf(File()), LogOf(name)))
        QFile::remove(LogOf(File()));
    QFile::remove(IndexOf(File()));
    return name;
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
    // The first builds' 'ver' row stays '1' whatever version the header
    // carries; another number there was written by a build this one does
    // not know.
    const int row = VersionRow();
    schema.version = stamped != 0 ? stamped : row;
    if (schema.version >= 0 && row > kVersion)
        schema.version = qMax(schema.version, row);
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
    if (!Complete(&schema.detail)) {
        schema.outcome = Schema::Failed;
        return schema;
    }
    Migrate();
    Journal();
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
    WriteQueue::Instance().Clear();
    QSqlDatabase::database(QSqlDatabase::defaultConnection, false).close();
    QFile::remove(File());
    QFile::remove(LogOf(File()));
    QFile::remove(IndexOf(File()));
}

QString Database::Journal()
{
    QSqlQuery mode;
    const auto current = [&mode] {
        return mode.exec(QStringLiteral("PRAGMA journal_mode")) && mode.next() ? mode.value(0).toString() : QString();
    };
    if (current() == QLatin1String("wal"))
        return QStringLiteral("wal");
    // The log and its index are new files beside the library: a folder
    // that takes none would leave a file in log mode that nothing can read.
    {
        QTemporaryFile probe(Folder() + QStringLiteral("/ov5.db-probe-XXXXXX"));
        if (!probe.open()) {
            qWarning("library: the folder %s takes no new file; the write-ahead log is not used, so other "
                     "programs reading the library hold up saves",
                     qPrintable(Folder()));
            return current();
        }
    }
    if (!mode.exec(QStringLiteral("PRAGMA journal_mode = WAL")) || !mode.next() ||
        mode.value(0).toString() != QLatin1String("wal")) {
        // Most often another program reads the file just now; the next
        // start tries again.
        qWarning("library: the write-ahead log could not be turned on (%s); other programs reading the "
                 "library hold up saves",
                 qPrintable(mode.lastError().isValid() ? mode.lastError().databaseText() : mode.value(0).toString()));
        mode.finish();
        return current();
    }
    return QStringLiteral("wal");
}
