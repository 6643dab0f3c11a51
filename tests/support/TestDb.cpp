/*
 * Opens the default connection and CONFS for a test, and takes both down again.
 */
#include "TestDb.h"

#include "base/Configs.h"
#include "base/Database.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace TestDb {

bool Start(bool withConfigs)
{
    if (!Database::Open())
        return false;
    Database::Prepare();
    if (withConfigs) {
        CONFS = new Configs();
        CONFS->Load();
    }
    return true;
}

void Stop()
{
    delete CONFS;
    CONFS = nullptr;
    {
        // This handle must be gone before removeDatabase, or the connection still counts as in
        // use; false keeps database() from reopening it.
        QSqlDatabase db = QSqlDatabase::database(QSqlDatabase::defaultConnection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
}

int Count(const QString &sql)
{
    // A query that fails also counts as 0 rows.
    QSqlQuery query(sql);
    int rows = 0;
    while (query.next())
        ++rows;
    return rows;
}

} // namespace TestDb
