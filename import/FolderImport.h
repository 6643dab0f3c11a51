#pragma once
// STUB until the folder import lands (dropped at merge).
#include "import/ImportPlan.h"

#include <QObject>

struct ImportProgress
{
    int file = 0, files = 0;
    QString name;
    double fileFraction = 0, overall = 0;
    int secondsLeft = -1;
};
Q_DECLARE_METATYPE(ImportProgress)

struct ImportOutcome
{
    bool ok = false;
    bool cancelled = false;
    QByteArray lid, cid;
    int imported = 0;
    QStringList failures;
    QString error;
};
Q_DECLARE_METATYPE(ImportOutcome)

class FolderImport : public QObject
{
    Q_OBJECT
public:
    explicit FolderImport(QObject *parent = nullptr) : QObject(parent) {}
    int Scan(const QString &folder);
    int Import(const ImportPlan &plan);
    void Cancel() {}
    bool Busy() const { return false; }
signals:
    void Scanned(int run, const ImportPlan &plan);
    void Progress(int run, const ImportProgress &progress);
    void Finished(int run, const ImportOutcome &outcome);
private:
    int run = 0;
};
