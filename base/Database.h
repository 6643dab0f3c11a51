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
    static bool Open();

    // What start-up finds when it tries the opened file before using it.
    enum class Health {
        Sound,       // every page reads and the file takes a write
        Damaged,     // not a database, or pages missing or malformed (a cut or damaged file)
        Unwritable,  // reads, but a write fails: a read-only folder or file system, or a full disk
    };
    // Checks the open database: SQLite's quick check, then a write that
    // changes nothing (the header's user version rewritten with its own
    // value in a transaction that is rolled back, so the file keeps every
    // byte). *detail gets the driver's text of a failure.
    static Health Check(QString *detail);
    // Closes the default connection and renames a damaged "ov5.db" to
    // "ov5@<yyyy-MM-dd-hh-mm-ss>.damaged" beside it, so that a new library can
    // start while the old file stays for the user. Answers the new name, or
    // an empty string when the rename failed.
    static QString SetAside();

    // What Prepare found and did.
    struct Schema {
        enum Outcome {
            Ready,   // at this build's version (upgraded when it was older)
            Newer,   // made by a newer build (or a version no build has): left exactly as it was
            Failed,  // an upgrade step failed and was rolled back: the file stays at version
        };
        Outcome outcome = Ready;
        int version = 0;  // the file's version when Prepare returns (Newer: the one it carries)
        QString detail;   // Failed: the driver's text of the failing statement
    };
    // Brings the schema up to kVersion one numbered step at a time, each in
    // a transaction of its own that also sets the file's user version, then
    // runs the migration check. A newer file gets no statement at all.
    static Schema Prepare();

    // Imports the courses of "ov.db" and renames it with the current minute.
    static void Migrate();

    // Closes the default connection and deletes "ov5.db".
    static void Remove();

    // The schema version this build makes: the number of steps it knows.
    static const int kVersion;
};
