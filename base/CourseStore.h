#pragma once

#include <QByteArray>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QPair>
#include <QVariant>
#include <QVector>
#include <QString>
#include <QStringList>

// How a course's identifiers, descriptor values and files meet on disk: the
// lower-case hexadecimal names, the lenient reading of descriptor values,
// the lesson-file variant rule and the picture names the course service
// hands out. Everything that turns descriptor text into a path goes through
// here, so a name never reaches the file system unchecked.
class CourseStore
{
public:
    // 24 lower-case hexadecimal digits of a 12-byte identifier.
    static QString Hex(const QByteArray &id);
    // The bytes of an identifier written as hexadecimal text in JSON;
    // upper and lower case name the same identifier.
    static QByteArray Id(const QJsonValue &value);
    // True when text is exactly 24 hexadecimal digits.
    static bool IsId(const QString &text);

    // A descriptor integer read leniently: a missing or non-numeric value
    // reads as 0, a fraction is truncated, values beyond the range clamp.
    static qint64 Number(const QJsonValue &value);
    static int Int(const QJsonValue &value);
    // Element index of a 2-element integer pair such as "size" or "cdn";
    // a missing element reads as 0.
    static qint64 Pair(const QJsonValue &pair, int index);

    // A course imported from a folder on this machine: its info object
    // names that folder under "source". Such a course has no course service
    // and no download hosts: its files are all in its storage folder, and
    // nothing of it is fetched, refreshed or reported. The one test of it.
    static bool Imported(const QJsonObject &info);
    // The storage folder of an imported course is its source folder or
    // lies inside it (the storage location was changed to it): the
    // learner's own files are there, and the player removes nothing.
    static bool InSource(const QString &folder, const QJsonObject &info);

    // The low-complexity variant is used when the settings prefer it and
    // the lesson has one (its low size is not 0).
    static bool Low(qint64 lowSize);
    // File name of a lesson's media file: identifier, "L" for the
    // low-complexity variant, ".orvi".
    static QString MediaName(const QByteArray &id, bool low);
    static QString MediaFile(const QDir &folder, const QByteArray &id, bool low);

    // One variant of a lesson's media file as everything that plays,
    // fetches or queues it names it.
    struct LessonFile
    {
        bool low = false;  // the low-complexity variant
        QString name;      // MediaName
        QString path;      // LessonPath: where it may be written; empty when the store refuses
        // Download server n, with %1 standing for n: "https://dl%1".
        QString server;
        // What follows the server's name: "." + content host + "/" + lid +
        // "/" + cid + "/" + name, identifiers in lower-case hexadecimal.
        QString remote;
        // The file's address on download server n.
        QString Address(int n) const;
    };
    // Variant low of lesson id of the course lid/cid stored in folder: the
    // one place a lesson file's name, local path and remote address are
    // made. Callers pick the variant with Low, or keep the one they stored.
    static LessonFile Lesson(const QString &folder, const QByteArray &lid, const QByteArray &cid,
                             const QByteArray &id, bool low);
    // Where a lesson file may be written: MediaName inside the canonical
    // form of the storage folder. Empty when the folder does not exist, when
    // the folder as given or the file is a symbolic link, or when the
    // canonical file would lie outside the canonical folder; a caller then
    // writes nothing.
    static QString LessonPath(const QString &folder, const QByteArray &id, bool low);

    // A picture name from the course service is used only when it is a
    // plain file name inside the image store: not empty, not "." or "..",
    // without a path separator or a NUL. Others are never fetched, written
    // or shown.
    static bool PictureName(const QString &name);
    // Every picture the descriptor names, in the order the walk meets them
    // (an element's "items" first, then its "img", then its "imgs"),
    // duplicates kept; names that are not plain file names are left out.
    static QStringList Pictures(const QJsonArray &descriptor);
    // The image store of a course: "data" inside its storage folder.
    static QString ImageStore(const QDir &folder);
    // Path of a picture in the image store, or an empty string when the
    // name is not a plain file name.
    static QString PicturePath(const QDir &folder, const QString &name);
    // Where a picture may be written: PicturePath, unless the image store or
    // the file is a symbolic link, the store is not a folder of its own, or
    // the canonical file would lie outside it; then empty, and nothing is
    // written.
    static QString PictureFile(const QDir &folder, const QString &name);

    // The storage folder of a course imported from a folder on this
    // machine: "imported/<cid hex>" inside the player's data folder.
    static QString ImportedFolder(const QByteArray &cid);

    // Queues a change of the course row lid/cid in WriteQueue under the key
    // what + the ids in hex (a later change of the same kind replaces one
    // still waiting). The column names are this program's own, never text
    // from outside.
    using Columns = QVector<QPair<const char *, QVariant>>;
    static void Update(const QString &what, const QByteArray &lid, const QByteArray &cid, const Columns &columns);

    // A page body with every "/img" (case-sensitive) turned into the
    // absolute path of the image store, so image sources load from disk.
    static QString PageBody(const QString &text, const QDir &folder);
};
