#pragma once

#include <QString>
#include <QTemporaryDir>

// Gives each test a private home and data folder so that nothing touches the
// real user's files: Qt's test mode puts AppLocalDataLocation under
// $HOME/.qttest, and HOME points into a temporary folder for the test's life.
class TestData
{
public:
    TestData();
    ~TestData();

    QString home() const { return dir.path(); }
    // The folder start-up opens "ov5.db" in (not created yet).
    QString dataDir() const;

    // Path of a test input under the source tree (tests/...).
    static QString source(const QString &relative);

private:
    QTemporaryDir dir;
    QByteArray oldHome;
};
