/*
 * Turns identifiers, descriptor values and picture names into file paths, download addresses and
 * course row updates. MediaFile and PicturePath only compose text, while LessonPath and
 * PictureFile also look at the disk and answer with an empty string when a write must not happen.
 * Lesson gathers a file's name, checked path and remote address in one value. The methods are
 * static and keep no state of their own; the variant choice reads CONFS, and Update passes its
 * statement to WriteQueue.
 */
#include "CourseStore.h"

#include "base/Configs.h"
#include "base/Database.h"
#include "base/WriteQueue.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QSqlQuery>
#include <QStringList>

#include <cmath>
#include <limits>

namespace {
constexpr int kIdBytes = 12;
const QString kImageStore = QStringLiteral("data");
// The info object's key naming the folder a course was imported from.
const QString kSource = QStringLiteral("source");
// Download server n of the content delivery host is "dl<n>." + the host;
// lesson files travel over TLS on every attempt.
const QString kServer = QStringLiteral("https://dl%1");
// TP_CONTENT_HOST comes from the build and has to be a plain string literal, as QStringLiteral
// accepts nothing else.
const QString kContentHost = QStringLiteral(TP_CONTENT_HOST);
} // namespace

QString CourseStore::Hex(const QByteArray &id)
{
    // toHex writes lower case, which the passed-exam comparison in CourseItem.cpp relies on.
    return QString::fromLatin1(id.toHex());
}

QByteArray CourseStore::Id(const QJsonValue &value)
{
    // A value that is not a string gives an empty identifier, and fromHex skips characters that
    // are not hexadecimal digits. A result is therefore no proof of a well-formed identifier; IsId
    // on the text is.
    return QByteArray::fromHex(value.toString().toLatin1());
}

bool CourseStore::IsId(const QString &text)
{
    if (text.size() != kIdBytes * 2)
        return false;
    // Compared by ASCII range, as QChar::isDigit would also accept the digits of other scripts.
    for (const QChar c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

qint64 CourseStore::Number(const QJsonValue &value)
{
    // Numbers written as strings count as non-numeric: "12" reads as 0.
    if (!value.isDouble())
        return 0;
    const double d = value.toDouble();
    // NaN compares false with both bounds below and would otherwise reach the conversion.
    if (std::isnan(d))
        return 0;
    // Clamp before converting: a double beyond the range has no defined
    // conversion to an integer.
    constexpr double kMax = 9.0e18;
    // 9.0e18 lies just under the 64-bit limit of about 9.22e18, so the bound itself converts
    // without overflow; 1.0e19 becomes 9.0e18.
    if (d >= kMax)
        return qint64(kMax);
    if (d <= -kMax)
        return -qint64(kMax);
    return qint64(d);
}

int CourseStore::Int(const QJsonValue &value)
{
    const qint64 n = Number(value);
    // 3000000000 becomes 2147483647 instead of wrapping to a negative number.
    return int(qBound<qint64>(std::numeric_limits<int>::min(), n, std::numeric_limits<int>::max()));
}

qint64 CourseStore::Pair(const QJsonValue &pair, int index)
{
    // A value that is not an array turns into an empty one, and at() beyond the end gives an
    // undefined value, which Number reads as 0.
    return Number(pair.toArray().at(index));
}

bool CourseStore::Imported(const QJsonObject &info)
{
    // The key's presence decides, even when its value is empty; InSource deals with an empty
    // source itself.
    return info.contains(kSource);
}

bool CourseStore::InSource(const QString &folder, const QJsonObject &info)
{
    if (!Imported(info))
        return false;
    // Links resolved where the folders exist: two names of one folder are
    // one folder.
    const auto real = [](const QString &path) {
        // canonicalFilePath is empty for a path that does not exist; the cleaned absolute path
        // then stands in.
        const QString canonical = QFileInfo(path).canonicalFilePath();
        return canonical.isEmpty() ? QDir::cleanPath(QDir(path).absolutePath()) : canonical;
    };
    const QString source = info.value(kSource).toString();
    // QDir takes an empty path for the working directory, so an empty string would be compared as
    // that folder.
    if (source.isEmpty() || folder.isEmpty())
        return false;
    const QString inner = real(folder);
    const QString outer = real(source);
    // The slash keeps siblings apart: with the source /home/a, /home/a/x is inside and /home/ab is
    // not. A root folder already ends in a slash and gets no second one.
    return inner == outer || inner.startsWith(outer.endsWith(QLatin1Char('/')) ? outer : outer + QLatin1Char('/'));
}

bool CourseStore::Low(qint64 lowSize)
{
    return CONFS && CONFS->vlow && lowSize != 0;
}

QString CourseStore::MediaName(const QByteArray &id, bool low)
{
    return Hex(id) + (low ? QStringLiteral("L.orvi") : QStringLiteral(".orvi"));
}

QString CourseStore::MediaFile(const QDir &folder, const QByteArray &id, bool low)
{
    // Nothing on disk is looked at here; code about to write uses LessonPath.
    return folder.absoluteFilePath(MediaName(id, low));
}

QString CourseStore::LessonPath(const QString &folder, const QByteArray &id, bool low)
{
    // An empty folder would mean the working directory, and an empty identifier would give a file
    // named just ".orvi".
    if (folder.isEmpty() || id.isEmpty())
        return QString();
    const QFileInfo given(folder);
    // isDir follows links, so a link to a folder passes it and needs the separate test.
    if (given.isSymLink() || !given.isDir())
        return QString();
    const QString root = given.canonicalFilePath();
    if (root.isEmpty())
        return QString();
    const QFileInfo file(root + QLatin1Char('/') + MediaName(id, low));
    // A link, even a dangling one, could send the bytes anywhere.
    if (file.isSymLink())
        return QString();
    // Only an existing file has a canonical path to compare; a missing one is the usual case
    // before a download and is accepted.
    if (file.exists() && QFileInfo(file.canonicalFilePath()).path() != root)
        return QString();
    return file.absoluteFilePath();
}

bool CourseStore::PictureName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // The backslash is refused on every platform, though only some treat it as a separator.
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QChar(0));
}

namespace {
void Walk(const QJsonArray &array, QStringList *names)
{
    for (const QJsonValue &value : array) {
        // An element that is not an object becomes an empty one and adds no names.
        const QJsonObject element = value.toObject();
        if (element.contains(QLatin1String("items")))
            Walk(element.value(QLatin1String("items")).toArray(), names);
        if (element.contains(QLatin1String("img"))) {
            const QString name = element.value(QLatin1String("img")).toString();
            if (CourseStore::PictureName(name))
                names->append(name);
        }
        if (element.contains(QLatin1String("imgs")))
            for (const QJsonValue &each : element.value(QLatin1String("imgs")).toArray())
                if (CourseStore::PictureName(each.toString()))
                    names->append(each.toString());
    }
}
} // namespace

QStringList CourseStore::Pictures(const QJsonArray &descriptor)
{
    QStringList names;
    Walk(descriptor, &names);
    return names;
}

QString CourseStore::ImageStore(const QDir &folder)
{
    return folder.absoluteFilePath(kImageStore);
}

QString CourseStore::PicturePath(const QDir &folder, const QString &name)
{
    if (!PictureName(name))
        return QString();
    return ImageStore(folder) + QLatin1Char('/') + name;
}

QString CourseStore::PictureFile(const QDir &folder, const QString &name)
{
    const QString path = PicturePath(folder, name);
    if (path.isEmpty())
        return QString();
    const QFileInfo store(ImageStore(folder));
    // The store must already exist as a real folder, so it has to be created before the first
    // picture is written.
    if (store.isSymLink() || !store.isDir() || QFileInfo(folder.absolutePath()).isSymLink())
        return QString();
    const QFileInfo file(path);
    if (file.isSymLink())
        return QString();
    if (file.exists() && QFileInfo(file.canonicalFilePath()).path() != store.canonicalFilePath())
        return QString();
    return path;
}

QString CourseStore::PageBody(const QString &text, const QDir &folder)
{
    // replace works in place, hence the copy. With the folder /c, "/img/a.png" becomes
    // "/c/data/a.png".
    return QString(text).replace(QStringLiteral("/img"), ImageStore(folder));
}

CourseStore::LessonFile CourseStore::Lesson(const QString &folder, const QByteArray &lid, const QByteArray &cid,
                                            const QByteArray &id, bool low)
{
    LessonFile file;
    file.low = low;
    file.name = MediaName(id, low);
    // The path may be empty while the name and remote parts are still filled in, so callers test
    // it before writing.
    file.path = LessonPath(folder, id, low);
    file.server = kServer;
    file.remote = QLatin1Char('.') + kContentHost + QLatin1Char('/') + Hex(lid) + QLatin1Char('/') + Hex(cid) +
                  QLatin1Char('/') + file.name;
    return file;
}

QString CourseStore::LessonFile::Address(int n) const
{
    // The number goes in before remote is appended, so a percent sign there is not taken for a
    // placeholder; n = 2 gives a host starting with "dl2.".
    return server.arg(n) + remote;
}

QString CourseStore::ImportedFolder(const QByteArray &cid)
{
    return Database::Folder() + QStringLiteral("/imported/") + Hex(cid);
}

void CourseStore::Update(const QString &what, const QByteArray &lid, const QByteArray &cid, const Columns &columns)
{
    // Columns a and b give "a = ?, b = ?". At least one column is required, as SET cannot be
    // empty.
    QStringList sets;
    for (const auto &column : columns)
        sets << QString::fromLatin1(column.first) + QStringLiteral(" = ?");
    const QString statement =
        QStringLiteral("UPDATE courses SET %1 WHERE lid = ? AND cid = ?").arg(sets.join(QStringLiteral(", ")));
    // A waiting change is replaced whole, so calls sharing the same what should set the same
    // columns, or those of the earlier one are lost.
    WriteQueue::Instance().Put(what + QString::fromLatin1((lid + cid).toHex()), [statement, columns, lid, cid] {
        QSqlQuery update;
        update.prepare(statement);
        // Values are bound by position: the columns in the order of the statement, then lid and
        // cid for the WHERE part.
        for (const auto &column : columns)
            update.addBindValue(column.second);
        update.addBindValue(lid);
        update.addBindValue(cid);
        update.exec();
        // An UPDATE that matches no row is not an error, so a course missing from the table goes
        // unreported here.
        return update.lastError();
    });
}
