#pragma once

#include <QString>

// The library database "ov5.db" on the default connection: opening it in the
// per-user data folder, preparing its schema, the one-time import of an older
// "ov.db", and deleting it for a reset. GUI thread only.
class Database
{
public:
    // The per-user data folder (created by Open when missing).
    static QString Folder();
    static QString File();

    // Creates the default QSQLITE connection and opens "ov5.db" in Folder().
    // A lock held by another program is waited for no longer than
    // WriteQueue::kBusyMs on each statement; writes still waiting for the
    // previous connection are dropped.
    static bool Open();

    // What start-up finds when it tries the opened file before using it.
    enum class Health {
        Sound,       // every page reads and the file takes a write
        Damaged,     // not a database, or pages missing or malformed (a cut or damaged file)
        Unwritable,  // reads, but a write fails: a read-only folder or file system, or a full disk
        Locked,      // another program holds a lock that keeps this one from reading or writing
    };
    // Checks the open database: SQLite's quick check, then a write that
    // changes nothing (the header's user version rewritten with its own
    // value in a transaction that takes the write lock and is rolled back,
    // so the file keeps every byte). *detail gets the driver's text of a
    // failure.
    static Health Check(QString *detail);
    // Closes the default connection and renames a damaged "ov5.db" to
    // "ov5@<yyyy-MM-dd-hh-mm-ss>.damaged" beside it, so that a new library can
    // start while the old file stays for the user; its write-ahead log (what
    // was committed last) goes along under the name SQLite looks for beside
    // it, its shared-memory index (rebuilt from the log) is deleted. Answers
    // the new name, or an empty string when the rename failed.
    static QString SetAside();

    // What Prepare found and did.
    struct Schema {
        enum Outcome {
            Ready,   // at this build's version (upgraded when it was older)
            Newer,   // made by a newer build (or a version no build has): left exactly as it was
            Failed,  // an upgrade step failed and was rolled back: the file stays at version,
                     // or its tables are not what the steps make and cannot be made so
        };
        Outcome outcome = Ready;
        int version = 0;  // the file's version when Prepare returns (Newer: the one it carries)
        QString detail;   // Failed: the driver's text of the failing statement
    };
    // Brings the schema up to kVersion one numbered step at a time, each in
    // a transaction of its own that also sets the file's user version,
    // checks the tables and indexes against what the steps make (missing
    // ones are made; a missing column, or one this build cannot fill, fails),
    // runs the migration check and turns on the write-ahead log. A newer
    // file gets no statement at all.
    static Schema Prepare();

    // Turns on the write-ahead log (readers of other programs then never
    // keep a save from committing). Where it cannot be (the folder takes no
    // new file, or another program reads the file just now) the file keeps
    // its rollback journal, and a log line says so. Answers the journal
    // mode in use.
    static QString Journal();

    // Imports the courses of "ov.db" and renames it with the current minute.
    static void Migrate();

    // Closes the default connection and deletes "ov5.db" with its
    // write-ahead log and shared-memory index.
    static void Remove();

    // The files SQLite keeps beside a database in write-ahead-log mode.
    static QString LogOf(const QString &database) { return database + QStringLiteral("-wal"); }
    static QString IndexOf(const QString &database) { return database + QStringLiteral("-shm"); }

    // The schema version this build makes: the number of steps it knows.
    static const int kVersion;
};
