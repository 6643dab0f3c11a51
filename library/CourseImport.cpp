/*
 * Takes a folder's "course.json" from disk to a row of the courses table. Add calls Read, which
 * settles the path and the size limit, then Parse turns the bytes into JSON, and Check walks info
 * and the descriptor entry by entry. The first fault ends the walk with false and a message in
 * *error. The output package is filled only after the last check, and Add touches the database
 * only after Read succeeded, so a refused file changes neither.
 */
#include "CourseImport.h"

#include "base/CourseLimits.h"
#include "base/CourseStore.h"
#include "playback/CaptionFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {
const QString kFileName = QStringLiteral("course.json");
// Entries of these types must pass the id, captions and size checks in Check; entries of other
// types are let through without them.
const QStringList kItemTypes = {QStringLiteral("vid"), QStringLiteral("aud"), QStringLiteral("txt"),
                                QStringLiteral("dls"), QStringLiteral("exm")};
constexpr double kMaxSize = 1e12;  // bytes; no lesson file comes near a terabyte

// A lesson's "size": an array of non-negative numbers (normal and
// low-complexity file).
bool SizesFit(const QJsonValue &size)
{
    if (!size.isArray())
        return false;
    // An empty array passes. The test is written as a negated >= so that NaN, which compares false
    // with everything, would be refused as well.
    for (const QJsonValue &value : size.toArray())
        if (!value.isDouble() || !(value.toDouble() >= 0) || value.toDouble() > kMaxSize)
            return false;
    return true;
}

// A lesson's optional "subs": [{"lang": "fa", "file": "<name>"}], each file
// a plain caption file name inside the course's folder.
bool SubsFit(const QJsonValue &subs)
{
    // Absent is fine, but an explicit null is not undefined and fails the array test below.
    if (subs.isUndefined())
        return true;
    if (!subs.isArray())
        return false;
    for (const QJsonValue &value : subs.toArray()) {
        const QJsonObject sub = value.toObject();
        const QString file = sub.value(QLatin1String("file")).toString();
        if (!value.isObject() || !sub.value(QLatin1String("lang")).isString() ||
            !CourseStore::PictureName(file) || !CaptionFile::IsCaption(file))
            return false;
    }
    return true;
}
} // namespace

bool CourseImport::IsPackage(const QString &folder)
{
    // Only existence is asked, so a directory of that name counts too; Read then refuses it with
    // its own message.
    return QFileInfo::exists(File(folder));
}

QString CourseImport::File(const QString &folder)
{
    return QDir(folder).filePath(kFileName);
}

bool CourseImport::Read(const QString &folder, Package *package, QString *error)
{
    const QFileInfo dir(folder);
    if (folder.isEmpty() || !dir.isDir()) {
        *error = tr("Import Folder.").arg(folder);
        return false;
    }
    // The path is stored with the course, and CourseOpening refuses a relative one, so it is made
    // absolute here.
    const QString path = QDir::cleanPath(dir.absoluteFilePath());
    const QString file = path + QLatin1Char('/') + kFileName;
    const QFileInfo fileInfo(file);
    if (!fileInfo.exists()) {
        *error = tr("Import Missing.").arg(path);
        return false;
    }
    // Only a regular file: a pipe or a device would block or never end.
    QFile input(file);
    if (!fileInfo.isFile() || !input.open(QIODevice::ReadOnly)) {
        *error = tr("Import Unreadable.").arg(file);
        return false;
    }
    if (input.size() > kMaxFile) {
        *error = tr("Import Too Large.").arg(file).arg(kMaxFile / (1024 * 1024));
        return false;
    }
    // The read is capped as well, so a file that grows after the size check cannot fill memory.
    if (!Parse(input.read(kMaxFile + 1), file, package, error))
        return false;
    package->path = path;
    return true;
}

bool CourseImport::Parse(const QByteArray &text, const QString &file, Package *package, QString *error)
{
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parse);
    if (parse.error != QJsonParseError::NoError) {
        *error = tr("Import JSON.").arg(file, parse.errorString()).arg(parse.offset);
        return false;
    }
    if (!document.isObject()) {
        *error = tr("Import Object.").arg(file);
        return false;
    }
    const QJsonObject root = document.object();

    for (const char *key : {"lid", "cid"}) {
        const QJsonValue id = root.value(QLatin1String(key));
        if (!id.isString() || !CourseStore::IsId(id.toString())) {
            *error = tr("Import Id.").arg(QLatin1String(key), file);
            return false;
        }
    }

    // A missing key gives an undefined value, which Check refuses as neither object nor array.
    const QJsonValue info = root.value(QLatin1String("info"));
    const QJsonValue data = root.value(QLatin1String("data"));
    if (!Check(info, data, file, error))
        return false;
    const QJsonArray entries = data.toArray();

    // The stamp may be missing, but a null or a text is refused.
    const QJsonValue sync = root.value(QLatin1String("sync"));
    if (!sync.isUndefined() && !sync.isDouble()) {
        *error = tr("Import Sync.").arg(file);
        return false;
    }

    package->lid = CourseStore::Id(root.value(QLatin1String("lid")));
    package->cid = CourseStore::Id(root.value(QLatin1String("cid")));
    package->info = info.toObject();
    package->data = entries;
    package->sync = CourseStore::Number(sync);
    return true;
}

bool CourseImport::Check(const QJsonValue &info, const QJsonValue &data, const QString &source, QString *error)
{
    if (!info.isObject() || !info.toObject().value(QLatin1String("name")).isString()) {
        *error = tr("Import Info.").arg(source);
        return false;
    }
    // Either key may be absent; a null counts as present and is refused.
    for (const char *key : {"desc", "img"}) {
        const QJsonValue value = info.toObject().value(QLatin1String(key));
        if (!value.isUndefined() && !value.isString()) {
            *error = tr("Import Info Key.").arg(QLatin1String(key), source);
            return false;
        }
    }
    const QString picture = info.toObject().value(QLatin1String("img")).toString();
    if (!picture.isEmpty() && !CourseStore::PictureName(picture)) {
        *error = tr("Import Picture.").arg(picture, source);
        return false;
    }

    if (!data.isArray()) {
        *error = tr("Import Data.").arg(source);
        return false;
    }
    const QJsonArray entries = data.toArray();
    // Counts no course comes near: refused before anything is built of it.
    if (entries.size() > CourseLimits::kEntries) {
        *error = tr("Import Too Many Entries.").arg(source).arg(entries.size()).arg(CourseLimits::kEntries);
        return false;
    }
    // These two follow the current section. With entries seg, vid, vid, seg, txt the count runs 0,
    // 1, 2, 0, 1 and sectionStart goes from 0 to 3, which a message would show as entry 4. Items
    // ahead of the first "seg" are counted as a section of their own, reported as starting at
    // entry 1.
    int sectionStart = 0;  // entry (from 0) of the section's "seg", or 0 before the first
    int sectionItems = 0;
    for (int i = 0; i < entries.size(); ++i) {
        if (!entries.at(i).isObject()) {
            *error = tr("Import Data.").arg(source);
            return false;
        }
        // Item identifiers name the lesson files, so each must be one.
        const QJsonObject entry = entries.at(i).toObject();
        const QString type = entry.value(QLatin1String("type")).toString();
        // The count is raised before the comparison, so exactly kSection items fit and the next
        // one is refused. An entry of unknown type, or with no type at all, counts as an item too.
        if (type == QLatin1String("seg")) {
            sectionStart = i;
            sectionItems = 0;
        } else if (++sectionItems > CourseLimits::kSection) {
            *error = tr("Import Too Many Items.").arg(sectionStart + 1).arg(source).arg(CourseLimits::kSection);
            return false;
        }
        if (!kItemTypes.contains(type))
            continue;
        // Without an "items" array this is 0, so an exam lacking one passes the limit.
        const int questions = entry.value(QLatin1String("items")).toArray().size();
        if (type == QLatin1String("exm") && questions > CourseLimits::kQuestions) {
            *error = tr("Import Too Many Questions.").arg(i + 1).arg(source).arg(questions).arg(CourseLimits::kQuestions);
            return false;
        }
        const QJsonValue id = entry.value(QLatin1String("_id"));
        if (!id.isString() || !CourseStore::IsId(id.toString())) {
            *error = tr("Import Item.").arg(i + 1).arg(source);
            return false;
        }
        if (!SubsFit(entry.value(QLatin1String("subs")))) {
            *error = tr("Import Captions.").arg(i + 1).arg(source);
            return false;
        }
        // Sizes decide how much is fetched and when a file is complete.
        const QJsonValue size = entry.value(QLatin1String("size"));
        if (!size.isUndefined() && !SizesFit(size)) {
            *error = tr("Import Item.").arg(i + 1).arg(source);
            return false;
        }
    }
    return true;
}

QString CourseImport::Add(const QString &folder, bool *updated, Package *added)
{
    Package package;
    QString error;
    if (!Read(folder, &package, &error))
        return error;

    // The upsert below does not tell an insert from an update, so presence is looked up first.
    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT 1 FROM courses WHERE lid=? AND cid=?"));
    query.addBindValue(package.lid);
    query.addBindValue(package.cid);
    if (!query.exec())
        return tr("Import Database.").arg(query.lastError().text());
    const bool present = query.next();

    // The update part does not set last, so a course imported again keeps its opening time while a
    // new row gets the current one. The conflict clause needs a unique key on (lid, cid).
    query.prepare(QStringLiteral(
        "INSERT INTO courses (lid, cid, info, data, path, sync, last) VALUES (?, ?, ?, ?, ?, ?, ?) "
        "ON CONFLICT (lid, cid) DO UPDATE SET info=excluded.info, data=excluded.data, path=excluded.path, "
        "sync=excluded.sync"));
    query.addBindValue(package.lid);
    query.addBindValue(package.cid);
    // info is bound as text and data as bytes, the forms in which CourseOpening::Open reads the
    // two columns back.
    query.addBindValue(QString::fromUtf8(QJsonDocument(package.info).toJson(QJsonDocument::Compact)));
    query.addBindValue(QJsonDocument(package.data).toJson(QJsonDocument::Compact));
    query.addBindValue(package.path);
    query.addBindValue(package.sync);
    query.addBindValue(QDateTime::currentMSecsSinceEpoch());
    if (!query.exec())
        return tr("Import Database.").arg(query.lastError().text());
    // Both outputs are written only after the row is in, so on an error they keep the caller's
    // values.
    if (updated)
        *updated = present;
    if (added)
        *added = package;
    return QString();
}
