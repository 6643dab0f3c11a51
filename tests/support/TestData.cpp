#include "TestData.h"

#include <QStandardPaths>

TestData::TestData() : oldHome(qgetenv("HOME"))
{
    QStandardPaths::setTestModeEnabled(true);
    qputenv("HOME", dir.path().toLocal8Bit());
}

TestData::~TestData()
{
    qputenv("HOME", oldHome);
}

QString TestData::dataDir() const
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

QString TestData::source(const QString &relative)
{
    return QString::fromLocal8Bit(qgetenv("TP_SOURCE_DIR")) + "/tests/" + relative;
}
