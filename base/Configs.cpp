/*
 * Keeps the settings record in memory and its table rows in step. Load lays the stored rows over
 * the field defaults, so it needs the default database connection open. Setters such as Quality
 * change the field first and then call Update; the text and number forms of Update end in the
 * byte-array one, which queues Store. Rows written that way hold local 8-bit text, which text and
 * number decode at the next Load.
 */
#include "Configs.h"

#include "base/Database.h"
#include "base/WriteQueue.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

// Null until start-up publishes the record; CourseStore::Low tests for that and then picks the
// normal file.
Configs *CONFS = nullptr;

namespace {

// Stored values are local 8-bit text; rows written by SQL literals come back
// as text instead of bytes.
QString text(const QVariant &value)
{
    if (value.type() == QVariant::ByteArray)
        return QString::fromLocal8Bit(value.toByteArray());
    return value.toString();
}

// Going through text lets the bytes "75" and an integer 75 both read as 75.
int number(const QVariant &value)
{
    return text(value).trimmed().toInt();  // non-numbers give 0
}

} // namespace

Configs::Configs() = default;

void Configs::Load()
{
    QSqlQuery query(QStringLiteral("SELECT * FROM configs"));
    // SELECT * leaves the column order to the table, so both columns are found by name.
    const int keyField = query.record().indexOf(QStringLiteral("key"));
    const int valField = query.record().indexOf(QStringLiteral("val"));
    // A key without a row keeps its default. For pcache, a stored "500" reads as 100, and "abc"
    // gives 0 and is raised to 1.
    while (query.next()) {
        const QString key = query.value(keyField).toString();
        const QVariant val = query.value(valField);
        if (key == QLatin1String("plang"))
            plang = text(val);
        else if (key == QLatin1String("ppause"))
            ppause = number(val) != 0;
        else if (key == QLatin1String("pcont"))
            pcont = number(val) != 0;
        else if (key == QLatin1String("pnext"))
            pnext = number(val) != 0;
        else if (key == QLatin1String("prate"))
            prate = number(val);
        else if (key == QLatin1String("pratea"))
            pratea = number(val) != 0;
        else if (key == QLatin1String("pgain"))
            pgain = number(val);
        else if (key == QLatin1String("pcache"))
            pcache = qBound(1, number(val), 100);
        else if (key == QLatin1String("precs"))
            precs = val.toByteArray();
        else if (key == QLatin1String("dlfrom"))
            dlfrom = number(val);
        else if (key == QLatin1String("dltill"))
            dltill = number(val);
        else if (key == QLatin1String("vlow"))
            vlow = number(val) != 0;
        else if (key == QLatin1String("vhwd"))
            vhwd = number(val) != 0;
        else if (key == QLatin1String("vgpu"))
            vgpu = number(val) != 0;
        else if (key == QLatin1String("vapi"))
            vapi = text(val);
        else if (key == QLatin1String("vquality"))
            vquality = qBound(1, number(val), 3);
        else if (key == QLatin1String("adevice"))
            adevice = text(val);
        else if (key == QLatin1String("arate"))
            arate = number(val);
        else if (key == QLatin1String("asample"))
            asample = text(val);
        else if (key == QLatin1String("amono"))
            amono = number(val);
        else if (key == QLatin1String("aamp"))
            aamp = number(val);
    }
}

PlaySettings Configs::Play() const
{
    // Copied field by field, so a setting changed later does not reach a copy already taken.
    PlaySettings play;
    play.vgpu = vgpu;
    play.vquality = vquality;
    play.pcache = pcache;
    play.aamp = aamp;
    play.amono = amono;
    play.arate = arate;
    play.adevice = adevice;
    play.asample = asample;
    return play;
}

void Configs::Update(const QString &key, const QByteArray &value)
{
    // The newest value of a key replaces one still waiting for the library.
    WriteQueue::Instance().Put(QStringLiteral("configs ") + key, [key, value] {
        // Key and value are captured by copy because the job may run after Update has returned;
        // the connection is looked up only then.
        return Store(QSqlDatabase::database(), key, value);
    }, value);
}

QSqlError Configs::Store(const QSqlDatabase &library, const QString &key, const QByteArray &value)
{
    QSqlQuery query(library);
    // REPLACE drops the old row only where the table keeps key unique.
    query.prepare(QStringLiteral("REPLACE INTO configs (key, val) VALUES (?, ?)"));
    query.addBindValue(key);
    query.addBindValue(value);
    query.exec();
    // The result of exec needs no test of its own: a failure shows up in lastError, which the
    // caller gets.
    return query.lastError();
}

void Configs::Update(const QString &key, const QString &value)
{
    Update(key, value.toLocal8Bit());
}

void Configs::Update(const QString &key, int value)
{
    Update(key, QString::number(value).toLocal8Bit());
}

void Configs::Lang(QString language)
{
    // The field changes at once, so readers see the new language even while the row still waits in
    // the queue.
    plang = language;
    Update(QStringLiteral("plang"), language);
}

void Configs::Quality(int quality)
{
    vquality = quality;
    Update(QStringLiteral("vquality"), quality);
}

void Configs::DlTill(int hour)
{
    dltill = hour;
    Update(QStringLiteral("dltill"), hour);
}

void Configs::Reset()
{
    // Removal comes before the new process starts, so that it does not open the old library. The
    // start is detached because the new player must outlive this one.
    Database::Remove();
    QProcess::startDetached(QCoreApplication::applicationFilePath(), QStringList());
    QCoreApplication::quit();
}
