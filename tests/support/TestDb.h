#pragma once

#include <QString>

// Opens and closes the library database the way start-up does, inside the
// private data folder a TestData gives. Also owns the CONFS record while open.
namespace TestDb {

// Database::Open() + Database::Prepare() (+ a loaded CONFS when withConfigs).
bool Start(bool withConfigs = true);
// Frees CONFS and removes the default connection so the next test starts clean.
void Stop();
// Number of rows a query returns on the default connection.
int Count(const QString &sql);

} // namespace TestDb
