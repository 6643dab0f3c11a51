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

    // Schema preparation by the version row, then the migration check.
    static void Prepare();

    // Imports the courses of "ov.db" and renames it with the current minute.
    static void Migrate();

    // Closes the default connection and deletes "ov5.db".
    static void Remove();

    static constexpr int kVersion = 1;
};
