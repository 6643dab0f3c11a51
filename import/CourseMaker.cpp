#include "CourseMaker.h"

#include "base/CourseStore.h"
#include "base/PictureReader.h"
#include "library/CourseImport.h"
#include "import/FolderScan.h"
#include "import/ImportManifest.h"
#include "playback/LessonPacker.h"

#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextDocument>
#include <QUrl>

namespace {

const QString kFilesFolder = QStringLiteral("files");  // other files, inside the image store
constexpr int kWordsPerMinute = 200;                   // a page's reading time
constexpr double kStillAt = 0.1;                       // of the first video, for the course picture

QString Key(const char *key)
{
    return QString::fromLatin1(key);
}

// What lies between <body> and </body>, or the whole text when there is no body.
QString Body(const QString &html)
{
    static const QRegularExpression body(QStringLiteral("<body[^>]*>(.*)</body>"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = body.match(html);
    return match.hasMatch() ? match.captured(1).trimmed() : html;
}

int ReadingMinutes(const QString &html)
{
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    const int words = QString(html).remove(tags).split(QRegularExpression(QStringLiteral("\\s+")),
                                                      Qt::SkipEmptyParts).size();
    return std::max(1, (words + kWordsPerMinute - 1) / kWordsPerMinute);
}

// A relative path as the link of a "Files" page: "file:///img/files/..."
// with every part percent-encoded. The page builder turns "/img" into the
// image store's path; an "img" part of the file's own path must not look
// like it, so its first letter is written encoded.
QString FileLink(const QString &relative)
{
    QStringList parts;
    for (const QString &part : relative.split('/'))
        parts << QString::fromLatin1(QUrl::toPercentEncoding(part));
    QString path = QStringLiteral("/") + kFilesFolder + '/' + parts.join('/');
    path.replace(QStringLiteral("/img"), QStringLiteral("/%69mg"));
    return QStringLiteral("file:///img") + path;
}

bool WriteJson(const QString &path, const QJsonObject &object)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(object).toJson(QJsonDocument::Compact)) >= 0 &&
           file.commit();
}

// Moves every file under from to the same place under to, replacing what is there.
bool MoveInto(const QString &from, const QString &to)
{
    const QDir source(from);
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + '/' + source.relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).path());
        QFile::remove(target);
        if (!QFile::rename(file, target))
            return false;
    }
    return true;
}

// A file as it was when the plan was made; a file still being written is not.
bool Same(const QString &path, qint64 size, qint64 modified)
{
    const QFileInfo info(path);
    return info.size() == size && info.lastModified().toMSecsSinceEpoch() == modified;
}

// The subtitles of a lesson with their modification times, as the manifest keeps them.
QJsonObject Subtitles(const QString &folder, const QStringList &subtitles)
{
    QJsonObject out;
    for (const QString &subtitle : subtitles)
        out.insert(subtitle, double(QFileInfo(folder + '/' + subtitle).lastModified().toMSecsSinceEpoch()));
    return out;
}

// "Intro.en.srt" beside "Intro.mp4" becomes "<id>.en.srt".
QString SubtitleName(const QByteArray &id, const QString &media, const QString &subtitle)
{
    const QString base = QFileInfo(subtitle).completeBaseName();
    const QString mediaBase = QFileInfo(media).completeBaseName();
    QString language = base.size() > mediaBase.size() ? base.mid(mediaBase.size() + 1) : QString();
    language.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")));
    return CourseStore::Hex(id) + (language.isEmpty() ? QString() : '.' + language) + '.' +
           QFileInfo(subtitle).suffix().toLower();
}

// The manifest entry of a lesson whose files in storage are still those of
// the same source file.
bool Unchanged(const ImportEntry &entry, const QJsonObject &old, const QString &folder, const QString &storage)
{
    if (old.value(Key("kind")).toString() != Key("lesson") || !old.value(Key("item")).isObject() ||
        CourseStore::Id(old.value(Key("id"))) != entry.id || !ImportManifest::Same(old, entry.size, entry.modified) ||
        old.value(Key("subtitles")).toObject() != Subtitles(folder, entry.subtitles))
        return false;
    for (const QJsonValue &made : old.value(Key("made")).toArray())
        if (!QFileInfo(storage + '/' + made.toString()).isFile())
            return false;
    return true;
}

// The course picture when nothing else gives one: a plain colour of the course.
bool Placeholder(const QByteArray &cid, const QString &path)
{
    QImage image(640, 360, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(cid.isEmpty() ? 200 : quint8(cid.at(0)) * 359 / 255, 90, 110));
    return image.save(path, "JPG");
}

// The text viewer lays pages out right to left unless a page says
// otherwise; a page made here reads in the direction of its own text.
QString Directed(const QString &html)
{
    // The letters outside the markup decide (a document would be the
    // exact way, but it reads the application's palette: GUI thread only).
    static const QRegularExpression markup(QStringLiteral("<[^>]*>"));
    const bool rtl = QString(html).remove(markup).isRightToLeft();
    return QStringLiteral("<div dir=\"%1\">").arg(rtl ? QLatin1String("rtl") : QLatin1String("ltr")) + html +
           QStringLiteral("</div>");
}

// The course list and the player screen show a course picture in a square:
// a picture of another shape is centred on a clear square (so it is not
// stretched), and a large one is made smaller. Writes a PNG at to; false
// when from is no picture.
bool Square(const QString &from, const QString &to)
{
    constexpr int kSide = 1024;  // px at most
    QImage image = PictureReader::Read(from);
    if (image.isNull())
        return false;
    image = image.scaled(kSide, kSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const int side = qMax(image.width(), image.height());
    QImage square(side, side, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    QPainter painter(&square);
    painter.drawImage((side - image.width()) / 2, (side - image.height()) / 2, image);
    painter.end();
    return square.save(to, "PNG");
}

} // namespace

QString CourseMaker::Staging(const QString &storage)
{
    return storage + QStringLiteral(".part");
}

QString CourseMaker::PageHtml(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = tr("Make Unreadable.");
        return QString();
    }
    const QString text = QString::fromUtf8(file.read(FolderScan::kMaxPage));
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("txt"))
        return QStringLiteral("<p style=\"white-space: pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
    if (suffix == QLatin1String("md") || suffix == QLatin1String("markdown")) {
        QTextDocument document;
        // Headings are sized from the default font's pixel size; a font
        // given in points has none (and the reader warns for each).
        QFont font = document.defaultFont();
        font.setPixelSize(16);
        document.setDefaultFont(font);
        document.setMarkdown(text);
        return Body(document.toHtml());
    }
    return Body(text);
}

ImportOutcome CourseMaker::Make(const ImportPlan &plan, const std::atomic_bool &cancel, const Report &report,
                                bool *first)
{
    ImportOutcome out;
    out.lid = plan.lid;
    out.cid = plan.cid;
    *first = false;
    if (!plan.error.isEmpty()) {
        out.error = plan.error;
        return out;
    }
    const QString storage = CourseStore::ImportedFolder(plan.cid);
    const QString staging = Staging(storage);
    QDir(staging).removeRecursively();  // left by a run that did not end
    *first = !QFileInfo::exists(storage);
    if (!QDir().mkpath(CourseStore::ImageStore(QDir(staging)) + QLatin1Char('/') + kFilesFolder)) {
        out.error = tr("Make Folder.").arg(staging);
        return out;
    }
    const QJsonObject oldFiles = ImportManifest::Files(storage);
    QJsonObject newFiles;
    QJsonArray data;
    auto fail = [&](const QString &relative, const QString &reason) { out.failures << relative + ": " + reason; };
    // A lesson whose file fails now keeps the copy an earlier import made, in its place.
    auto keepEarlier = [&](const ImportEntry &entry) {
        const QJsonObject old = oldFiles.value(entry.source).toObject();
        if (old.value(Key("kind")).toString() != Key("lesson") || !old.value(Key("item")).isObject())
            return;
        for (const QJsonValue &made : old.value(Key("made")).toArray())
            if (!QFileInfo(storage + '/' + made.toString()).isFile())
                return;
        data.append(old.value(Key("item")));
        newFiles.insert(entry.source, old);
    };
    auto media = [](const ImportEntry &e) {
        return e.role == ImportEntry::Role::Video || e.role == ImportEntry::Role::Audio;
    };

    // What is to be packed, for the progress and the time left.
    int files = 0;
    qint64 total = 0;
    for (const ImportEntry &entry : plan.entries) {
        if (media(entry) && entry.skipped.isEmpty() &&
            !Unchanged(entry, oldFiles.value(entry.source).toObject(), plan.folder, storage)) {
            ++files;
            total += entry.size;
        }
    }
    QElapsedTimer clock, sinceReport;
    clock.start();
    sinceReport.start();
    qint64 done = 0;
    int index = 0;
    int lessons = 0;
    QString firstVideo, firstAudio;  // sources of the course picture
    bool firstPacked = false;        // the first video is new or changed: its picture too
    auto progress = [&](const ImportEntry &entry, double fraction, bool force) {
        if (!report || (!force && sinceReport.elapsed() < kProgressMs))
            return;
        sinceReport.restart();
        ImportProgress p;
        p.file = index;
        p.files = files;
        p.name = entry.title;
        p.fileFraction = fraction;
        p.overall = total > 0 ? std::min(1.0, (done + fraction * entry.size) / double(total)) : 1.0;
        if (p.overall > 0.001)
            p.secondsLeft = int(clock.elapsed() / 1000.0 / p.overall * (1 - p.overall) + 0.5);
        report(p);
    };

    for (const ImportEntry &entry : plan.entries) {
        if (cancel.load())
            break;
        const QString source = plan.folder + '/' + entry.source;
        const QString hex = CourseStore::Hex(entry.id);
        switch (entry.role) {
        case ImportEntry::Role::Section:
            data.append(QJsonObject{{"type", "seg"}, {"stat", 1}, {"name", entry.title}});
            break;
        case ImportEntry::Role::Page: {
            if (!entry.skipped.isEmpty()) {
                fail(entry.source, entry.skipped);
                break;
            }
            QString error;
            const QString html = PageHtml(source, &error);
            if (!error.isEmpty()) {
                fail(entry.source, error);
                break;
            }
            data.append(QJsonObject{{"type", "txt"}, {"_id", hex}, {"stat", 1}, {"name", entry.title},
                                    {"time", ReadingMinutes(html)}, {"text", Directed(html)}});
            ++out.imported;
            break;
        }
        case ImportEntry::Role::Files: {
            QString html = QStringLiteral("<ul>");
            for (const QString &relative : entry.files) {
                const QString from = plan.folder + '/' + relative;
                const QString stored = QStringLiteral("data/") + kFilesFolder + '/' + relative;
                const QFileInfo info(from);
                const QJsonObject old = oldFiles.value(relative).toObject();
                const bool kept = ImportManifest::Same(old, info.size(), info.lastModified().toMSecsSinceEpoch()) &&
                                  QFileInfo(storage + '/' + stored).isFile();
                if (!kept) {
                    QDir().mkpath(QFileInfo(staging + '/' + stored).path());
                    if (!QFile::copy(from, staging + '/' + stored)) {
                        fail(relative, tr("Make Copy."));
                        continue;
                    }
                }
                newFiles.insert(relative, QJsonObject{{"kind", "file"}, {"size", double(info.size())},
                                                      {"modified", double(info.lastModified().toMSecsSinceEpoch())},
                                                      {"made", QJsonArray{stored}}});
                html += QStringLiteral("<li><a href=\"%1\">%2</a></li>")
                            .arg(FileLink(relative), QFileInfo(relative).fileName().toHtmlEscaped());
            }
            html += QStringLiteral("</ul>");
            data.append(QJsonObject{{"type", "dls"}, {"_id", hex}, {"stat", 1}, {"name", entry.title},
                                    {"time", 1}, {"text", Directed(html)}});
            ++out.imported;
            break;
        }
        case ImportEntry::Role::Video:
        case ImportEntry::Role::Audio: {
            if (!entry.skipped.isEmpty()) {
                fail(entry.source, entry.skipped);
                keepEarlier(entry);
                break;
            }
            const QJsonObject old = oldFiles.value(entry.source).toObject();
            if (Unchanged(entry, old, plan.folder, storage)) {
                QJsonObject item = old.value(Key("item")).toObject();
                item.insert(Key("name"), entry.title);
                data.append(item);
                newFiles.insert(entry.source, old);
                ++lessons;
                ++out.imported;
                QString &firstOfKind = item.value(Key("type")).toString() == Key("vid") ? firstVideo : firstAudio;
                if (firstOfKind.isEmpty())
                    firstOfKind = source;
                break;
            }
            ++index;
            progress(entry, 0, true);
            // A file that changed since the scan may still be written.
            if (!Same(source, entry.size, entry.modified)) {
                fail(entry.source, tr("Make Changed."));
                keepEarlier(entry);
                done += entry.size;
                break;
            }
            LessonPacker::Options options;
            options.cancel = &cancel;
            options.progress = [&](double fraction) { progress(entry, fraction, false); };
            const QString mediaName = CourseStore::MediaName(entry.id, false);
            const LessonPacker::Result packed = LessonPacker::Pack(source, staging + '/' + mediaName, options);
            done += entry.size;
            if (packed.cancelled)
                break;
            if (!packed.ok) {
                fail(entry.source, packed.error);
                keepEarlier(entry);
                break;
            }
            if (!Same(source, entry.size, entry.modified)) {
                QFile::remove(staging + '/' + mediaName);
                fail(entry.source, tr("Make Changed."));
                keepEarlier(entry);
                break;
            }
            const PackProbe probe = LessonPacker::Probe(source);
            QJsonArray chapters;
            for (const PackChapter &chapter : probe.chapters)
                chapters.append(QJsonObject{{"name", chapter.name}, {"time", double(chapter.startMs / 1000)}});
            QJsonArray made{mediaName};
            for (const QString &subtitle : entry.subtitles) {
                const QString name = SubtitleName(entry.id, entry.source, subtitle);
                QFile::remove(staging + '/' + name);
                if (QFile::copy(plan.folder + '/' + subtitle, staging + '/' + name))
                    made.append(name);
                else
                    fail(subtitle, tr("Make Copy."));
            }
            const QJsonObject item{{"type", packed.hasVideo ? "vid" : "aud"}, {"_id", hex}, {"stat", 1},
                                   {"name", entry.title}, {"time", double(packed.durationMs)},
                                   {"size", QJsonArray{double(packed.bytes), 0}}, {"cdn", QJsonArray()},
                                   {"items", chapters}};
            newFiles.insert(entry.source,
                            QJsonObject{{"kind", "lesson"}, {"id", hex}, {"size", double(entry.size)},
                                        {"modified", double(entry.modified)}, {"made", made}, {"item", item},
                                        {"subtitles", Subtitles(plan.folder, entry.subtitles)},
                                        {"probe", QJsonObject{{"video", packed.hasVideo}, {"title", probe.title},
                                                              {"convert", entry.needsConversion}}}});
            data.append(item);
            ++lessons;
            ++out.imported;
            QString &firstOfKind = packed.hasVideo ? firstVideo : firstAudio;
            if (firstOfKind.isEmpty()) {
                firstOfKind = source;
                firstPacked = firstPacked || packed.hasVideo;
            }
            break;
        }
        }
    }
    if (cancel.load()) {
        QDir(staging).removeRecursively();
        out.cancelled = true;
        out.error = tr("Make Cancelled.");
        return out;
    }
    if (lessons == 0) {
        QDir(staging).removeRecursively();
        out.error = tr("Make Nothing.").arg(plan.folder);
        return out;
    }

    // Lessons whose files left the folder stay playable, marked as gone.
    QJsonArray removed;
    for (auto it = oldFiles.begin(); it != oldFiles.end(); ++it) {
        const QJsonObject old = it.value().toObject();
        if (newFiles.contains(it.key()) || old.value(Key("kind")).toString() != Key("lesson") ||
            QFileInfo::exists(plan.folder + '/' + it.key()))
            continue;
        bool present = true;
        for (const QJsonValue &made : old.value(Key("made")).toArray())
            present = present && QFileInfo(storage + '/' + made.toString()).isFile();
        if (!present)
            continue;
        QJsonObject item = old.value(Key("item")).toObject();
        item.insert(Key("desc"), tr("Make Gone.").arg(it.key()));
        removed.append(item);
        newFiles.insert(it.key(), old);
    }
    if (!removed.isEmpty()) {
        data.append(QJsonObject{{"type", "seg"}, {"stat", 1}, {"name", tr("Make Gone Section.")}});
        for (const QJsonValue &item : qAsConst(removed))
            data.append(item);
    }

    // The course picture: the folder's own, else a frame of the first
    // video, else an audio file's cover, else a plain colour; made square.
    const QString picture = QStringLiteral("cover.png");
    const QString pictures = CourseStore::ImageStore(QDir(staging)) + QLatin1Char('/');
    const QString taken = pictures + QStringLiteral("taken");
    QString error;
    // A picture taken from a video that did not change is still right.
    const bool kept = plan.cover.isEmpty() && !firstVideo.isEmpty() && !firstPacked &&
                      QFileInfo(CourseStore::PicturePath(QDir(storage), picture)).isFile();
    if (!kept) {
        const bool got = (!plan.cover.isEmpty() && QFile::copy(plan.folder + '/' + plan.cover, taken)) ||
                         (!firstVideo.isEmpty() && LessonPacker::Still(firstVideo, kStillAt, taken, &error)) ||
                         (!firstAudio.isEmpty() && LessonPacker::Still(firstAudio, kStillAt, taken, &error));
        if (!got || !Square(taken, pictures + picture)) {
            Placeholder(plan.cid, taken);
            Square(taken, pictures + picture);
        }
        QFile::remove(taken);
    }

    const QJsonObject info{{"name", plan.name}, {"img", picture},
                           {"desc", QStringLiteral("<p>%1</p>").arg(plan.Summary().toHtmlEscaped())},
                           {"source", plan.folder}};
    const QJsonObject course{{"lid", CourseStore::Hex(plan.lid)}, {"cid", CourseStore::Hex(plan.cid)},
                             {"sync", 0}, {"info", info}, {"data", data}};
    if (!WriteJson(CourseImport::File(staging), course) ||
        !ImportManifest::Write(staging, plan.folder, newFiles)) {
        QDir(staging).removeRecursively();
        out.error = tr("Make Write.").arg(staging);
        return out;
    }
    if (cancel.load()) {
        QDir(staging).removeRecursively();
        out.cancelled = true;
        out.error = tr("Make Cancelled.");
        return out;
    }

    // In: a new course's staging folder becomes its storage folder at once;
    // an update moves its files over the old ones.
    const bool moved = *first ? QDir().mkpath(QFileInfo(storage).path()) && QDir().rename(staging, storage)
                              : MoveInto(staging, storage);
    QDir(staging).removeRecursively();
    if (!moved) {
        out.error = tr("Make Write.").arg(storage);
        return out;
    }
    out.ok = true;
    return out;
}
