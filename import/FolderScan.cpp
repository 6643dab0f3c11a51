/*
 * Turns a folder into an import plan: the tree is walked into one section for each folder, the
 * files of a section become entries by their suffix, and the sections are then joined into one
 * list with its totals. Media files are opened only when the manifest of an earlier import has no
 * probe for the same size and modification time. Identifiers are hashes of paths, so a later scan
 * of the same place finds that manifest again. A folder that cannot be imported gives a plan with
 * an error text, which the caller must test first.
 */
#include "FolderScan.h"

#include "base/CourseStore.h"
#include "library/CourseImport.h"
#include "import/ImportManifest.h"
#include "playback/CaptionFile.h"
#include "playback/LessonPacker.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

const QStringList kVideo = {"mp4", "m4v", "mkv", "webm", "mov", "avi", "wmv", "flv", "mpg", "mpeg",
                            "ts", "m2ts", "mts", "3gp", "ogv", "vob"};
const QStringList kAudio = {"mp3", "m4a", "aac", "wav", "flac", "ogg", "oga", "opus", "wma", "m4b"};
const QStringList kPages = {"txt", "md", "markdown", "html", "htm"};
// Course pictures, best first; any case.
const QStringList kCovers = {"cover.jpg", "cover.jpeg", "cover.png", "folder.jpg", "folder.jpeg", "folder.png",
                             "poster.png", "poster.jpg", "poster.jpeg"};
// Fixed tags make the identifiers of a folder differ from any other hash of
// the same path.
const QByteArray kCourseTag = "TesraPlayer imported course\n";
// The newline closes the tag, so no path appended to the course tag can spell this text.
const QByteArray kLocalTag = "TesraPlayer imported courses\n";

bool HasSuffix(const QString &fileName, const QStringList &suffixes)
{
    // The lists are in lower case, so "Clip.MP4" is found as "mp4"; only the part after the last
    // dot counts.
    return suffixes.contains(QFileInfo(fileName).suffix().toLower());
}

QByteArray Digest(const QByteArray &bytes)
{
    // Keeps 12 of the 32 bytes of the hash. Another length or tag would change every identifier,
    // and Scan would no longer find what earlier imports stored.
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).left(12);
}

// The files of one section: a folder's own files (relative paths).
struct Section
{
    QString relative;  // "" for the learner's folder itself
    QVector<QFileInfo> files;
};

// The walk over the learner's folder, depth first, subfolders in natural order.
class Walker
{
public:
    explicit Walker(const QString &canonical) : root(canonical) {}

    // Adds a folder's own section before going into its subfolders, so its files precede theirs.
    // When a limit is passed, sections is incomplete; callers must test tooMany and tooDeep before
    // using it.
    void Walk(const QString &path, const QString &relative, int depth)
    {
        if (!seen.contains(QFileInfo(path).canonicalFilePath()))
            seen.insert(QFileInfo(path).canonicalFilePath());
        else
            return;
        Section section{relative, {}};
        QVector<QFileInfo> folders;
        // No QDir::Hidden: hidden files and folders are not part of a course.
        const QFileInfoList list = QDir(path).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                                                            QDir::NoSort);
        for (const QFileInfo &info : list) {
            // One count for the whole walk, not for each folder; subfolders and links that are
            // skipped below count too.
            if (++count > FolderScan::kMaxFiles) {
                tooMany = true;
                return;
            }
            // A link is followed only to a target under the root. A broken one has an empty
            // canonical path, which Inside refuses.
            if (info.isSymLink() && !Inside(info.canonicalFilePath()))
                continue;
            if (info.isDir())
                folders.append(info);
            else if (info.isFile())
                section.files.append(info);
        }
        std::sort(section.files.begin(), section.files.end(), [](const QFileInfo &a, const QFileInfo &b) {
            return FolderScan::NaturalLess(a.fileName(), b.fileName());
        });
        sections.append(section);
        std::sort(folders.begin(), folders.end(), [](const QFileInfo &a, const QFileInfo &b) {
            return FolderScan::NaturalLess(a.fileName(), b.fileName());
        });
        for (const QFileInfo &folder : qAsConst(folders)) {
            // The learner's folder has depth 0, so kMaxDepth levels below it are walked and the
            // first folder beyond them ends the walk.
            if (depth + 1 > FolderScan::kMaxDepth) {
                tooDeep = true;
                return;
            }
            Walk(folder.filePath(), relative.isEmpty() ? folder.fileName() : relative + '/' + folder.fileName(),
                 depth + 1);
            if (tooMany || tooDeep)
                return;
        }
    }

    bool Inside(const QString &canonical) const
    {
        // The added slash keeps a sibling out: "/a/Course2" starts with "/a/Course" but not with
        // "/a/Course/".
        return !canonical.isEmpty() && (canonical == root || canonical.startsWith(root + '/'));
    }

    QString root;
    QSet<QString> seen;  // canonical folders walked: a link inside may point back up
    QVector<Section> sections;
    int count = 0;
    bool tooMany = false;
    bool tooDeep = false;
};

// The media base name a subtitle belongs to: "Intro.srt" and "Intro.en.srt"
// both to "Intro".
QStringList SubtitleBases(const QString &fileName)
{
    const QString base = QFileInfo(fileName).completeBaseName();
    // The full base comes along because a dot may belong to the title: "Part 1.5.srt" gives "Part
    // 1.5" and "Part 1". A dot in first place adds nothing, as it would leave an empty base.
    QStringList bases{base};
    const int dot = base.lastIndexOf('.');
    if (dot > 0)
        bases << base.left(dot);
    return bases;
}

// Takes the probe an earlier import stored for a file of the same size and
// modification time.
bool Known(const QJsonObject &old, ImportEntry *entry)
{
    // The entry must already have its size and modification time. It is changed only once both
    // agree; on false the caller probes the file itself.
    const QJsonObject probe = old.value(QLatin1String("probe")).toObject();
    if (probe.isEmpty() || !ImportManifest::Same(old, entry->size, entry->modified))
        return false;
    entry->role = probe.value(QLatin1String("video")).toBool() ? ImportEntry::Role::Video : ImportEntry::Role::Audio;
    entry->needsConversion = probe.value(QLatin1String("convert")).toBool();
    const QString title = probe.value(QLatin1String("title")).toString();
    if (!title.isEmpty())
        entry->title = title;
    return true;
}

} // namespace

bool FolderScan::IsVideo(const QString &fileName)
{
    return HasSuffix(fileName, kVideo);
}

bool FolderScan::IsAudio(const QString &fileName)
{
    return HasSuffix(fileName, kAudio);
}

bool FolderScan::IsPage(const QString &fileName)
{
    return HasSuffix(fileName, kPages);
}

bool FolderScan::IsSubtitle(const QString &fileName)
{
    // The kinds the player reads, so that every file it could show comes along.
    return CaptionFile::IsCaption(fileName);
}

QByteArray FolderScan::CourseId(const QString &canonicalFolder)
{
    // Takes the canonical path, so a folder reached through a link keeps its identifier, while a
    // moved or renamed folder becomes another course.
    return Digest(kCourseTag + canonicalFolder.toUtf8());
}

QByteArray FolderScan::ItemId(const QByteArray &cid, const QString &relative)
{
    // The identifier follows the path and not the content: an edited file keeps it, a renamed one
    // gets a new one. The course identifier in front separates equal names in different courses.
    return Digest(cid + relative.toUtf8());
}

QByteArray FolderScan::LocalId()
{
    return Digest(kLocalTag);
}

bool FolderScan::IsMediaFolder(const QString &folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir() || CourseImport::IsPackage(folder))
        return false;
    Walker walker(QFileInfo(folder).canonicalFilePath());
    // Judges by file names alone; no media file is opened, so a true answer does not promise that
    // Scan finds a playable lesson.
    walker.Walk(folder, QString(), 0);
    // A folder too large to walk is the scan's to refuse, with its reason.
    if (walker.tooMany || walker.tooDeep)
        return true;
    for (const Section &section : qAsConst(walker.sections))
        for (const QFileInfo &file : section.files)
            if (IsVideo(file.fileName()) || IsAudio(file.fileName()))
                return true;
    return false;
}

bool FolderScan::NaturalLess(const QString &a, const QString &b)
{
    // Compares whole code points, so a character made of two UTF-16 units is one step. digitValue
    // gives -1 for anything but a digit and the same value for Persian and Latin digits, so "۲"
    // sorts before "10".
    const QVector<uint> x = a.toUcs4(), y = b.toUcs4();
    int i = 0, j = 0;
    while (i < x.size() && j < y.size()) {
        const int dx = QChar::digitValue(x[i]), dy = QChar::digitValue(y[j]);
        if (dx >= 0 && dy >= 0) {
            // Runs of digits by value: skip leading zeros, then the longer
            // run is larger, then the first differing digit decides.
            while (i < x.size() && QChar::digitValue(x[i]) == 0)
                ++i;
            while (j < y.size() && QChar::digitValue(y[j]) == 0)
                ++j;
            // For "Lesson 2" and "Lesson 10" the runs are 1 and 2 digits long, so 2 comes first
            // without being turned into a number; a run of any length therefore cannot overflow.
            int ei = i, ej = j;
            while (ei < x.size() && QChar::digitValue(x[ei]) >= 0)
                ++ei;
            while (ej < y.size() && QChar::digitValue(y[ej]) >= 0)
                ++ej;
            if (ei - i != ej - j)
                return ei - i < ej - j;
            for (; i < ei; ++i, ++j)
                if (QChar::digitValue(x[i]) != QChar::digitValue(y[j]))
                    return QChar::digitValue(x[i]) < QChar::digitValue(y[j]);
            // Both indexes now stand just behind their runs, so the steps at the end of the loop
            // must not be taken.
            continue;
        }
        // Numbers before words.
        if ((dx >= 0) != (dy >= 0))
            return dx >= 0;
        const uint fx = QChar::toCaseFolded(x[i]), fy = QChar::toCaseFolded(y[j]);
        if (fx != fy)
            return fx < fy;
        ++i;
        ++j;
    }
    // At least one name is used up here, so the shorter rest is the empty one: "Intro" comes
    // before "Intro 2".
    if (x.size() - i != y.size() - j)
        return x.size() - i < y.size() - j;
    // Equal as read ("01" and "1", "A" and "a"): any fixed order will do.
    return a < b;
}

QString FolderScan::Title(const QString &fileName)
{
    // Leading numbering: "01 - ", "1. ", "03_", "1.2) ", "Lesson 3: ", "درس ۳: ".
    static const QRegularExpression numbering(
        QStringLiteral("^(?:(?:lesson|part|chapter|episode|session|lecture|درس|الدرس|جلسه|قسمت)\\s*)?"
                       "\\d+(?:[.,]\\d+)*(?:\\s*[-–—.:)\\]]+\\s*|\\s+)(?!\\d)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    QString name = QFileInfo(fileName).completeBaseName();
    if (name.isEmpty())
        name = fileName;
    // Underscores become spaces before the match, so "03_Intro" is read as "03 Intro" and gives
    // "Intro". The pattern refuses a digit after the separator, which leaves "2020-2021 Review"
    // whole.
    name.replace('_', ' ');
    name = name.simplified();
    const QRegularExpressionMatch match = numbering.match(name);
    // A name that is nothing but numbering, such as "3.", is kept, since cutting it would leave no
    // title.
    if (match.hasMatch() && match.capturedLength() < name.size())
        return name.mid(match.capturedLength()).trimmed();
    return name;
}

ImportPlan FolderScan::Scan(const QString &folder)
{
    ImportPlan plan;
    const QFileInfo info(folder);
    plan.folder = QDir::cleanPath(info.absoluteFilePath());
    plan.name = info.fileName().isEmpty() ? plan.folder : QFileInfo(plan.folder).fileName();
    if (folder.isEmpty() || !info.isDir()) {
        plan.error = tr("Scan Not Folder.").arg(folder);
        return plan;
    }
    // Listing a folder needs the read permission, reaching the files in it the execute permission.
    if (!info.isReadable() || !info.isExecutable()) {
        plan.error = tr("Scan Unreadable.").arg(plan.folder);
        return plan;
    }
    if (CourseImport::IsPackage(plan.folder)) {
        plan.error = tr("Scan Package.").arg(plan.folder);
        return plan;
    }
    // The canonical path serves the identifiers and the test of links; plan.folder keeps the path
    // as it was given, made absolute.
    const QString canonical = info.canonicalFilePath();
    plan.lid = LocalId();
    plan.cid = CourseId(canonical);

    // What an earlier import of this folder found in files that did not change.
    const QJsonObject known = ImportManifest::Files(CourseStore::ImportedFolder(plan.cid));

    Walker walker(canonical);
    walker.Walk(plan.folder, QString(), 0);
    if (walker.tooMany) {
        plan.error = tr("Scan Too Many.").arg(plan.folder).arg(kMaxFiles);
        return plan;
    }
    if (walker.tooDeep) {
        plan.error = tr("Scan Too Deep.").arg(plan.folder).arg(kMaxDepth);
        return plan;
    }

    // Taken once, so a slow probe of one file does not change how the age of the next is judged.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QVector<QVector<ImportEntry>> made;  // entries of each section
    for (const Section &section : qAsConst(walker.sections)) {
        QVector<ImportEntry> entries;
        QStringList others, subtitles;
        auto relative = [&](const QFileInfo &file) {
            return section.relative.isEmpty() ? file.fileName() : section.relative + '/' + file.fileName();
        };
        for (const QFileInfo &file : section.files) {
            const QString name = file.fileName();
            // Only the top folder gives a course picture; the same name in a subfolder is listed
            // among the other files.
            if (section.relative.isEmpty() && kCovers.contains(name.toLower())) {
                // A lower index wins: "cover.jpg" (0) replaces "folder.png" (5). The losing
                // picture is dropped and not listed as a file.
                const int rank = kCovers.indexOf(name.toLower());
                if (plan.cover.isEmpty() || rank < kCovers.indexOf(plan.cover.toLower()))
                    plan.cover = name;
                continue;
            }
            // Set aside until all entries of the section exist, because a subtitle may sort before
            // its lesson.
            if (IsSubtitle(name)) {
                subtitles << relative(file);
                continue;
            }
            const bool media = IsVideo(name) || IsAudio(name);
            // A page above kMaxPage becomes a file to open, as PageHtml would read only its first
            // kMaxPage bytes.
            if (!media && !(IsPage(name) && file.size() <= kMaxPage)) {
                others << relative(file);
                continue;
            }
            ImportEntry entry;
            entry.role = media ? (IsVideo(name) ? ImportEntry::Role::Video : ImportEntry::Role::Audio)
                               : ImportEntry::Role::Page;
            entry.source = relative(file);
            entry.id = ItemId(plan.cid, entry.source);
            entry.title = Title(name);
            entry.size = file.size();
            entry.modified = file.lastModified().toMSecsSinceEpoch();
            // A skipped entry stays in the plan, so that the import can report its reason. A
            // modification time in the future does not count as growing; its negative age would
            // otherwise keep the file out until that time had passed.
            if (entry.size == 0)
                entry.skipped = tr("Scan Empty.");
            else if (now - entry.modified < kSettleMs && now >= entry.modified)
                entry.skipped = tr("Scan Growing.");
            else if (media && !Known(known.value(entry.source).toObject(), &entry)) {
                const PackProbe probe = LessonPacker::Probe(file.filePath());
                if (!probe.media)
                    entry.skipped = probe.error;
                // The content overrules the suffix: an "mp4" with sound only becomes audio. When
                // the probe fails, the suffix decides again.
                entry.role = probe.hasVideo || (!probe.media && IsVideo(name)) ? ImportEntry::Role::Video
                                                                                 : ImportEntry::Role::Audio;
                entry.needsConversion = probe.needsConversion;
                if (!probe.title.isEmpty())
                    entry.title = probe.title;
            }
            entries.append(entry);
        }
        // Subtitles go beside their lesson; the rest are files to open.
        for (const QString &subtitle : qAsConst(subtitles)) {
            const QStringList bases = SubtitleBases(subtitle);
            // The first match in natural order gets the subtitle: with "Intro.mp3" and "Intro.mp4"
            // side by side it goes to "Intro.mp3". Lessons of other folders are not searched.
            auto owner = std::find_if(entries.begin(), entries.end(), [&](const ImportEntry &e) {
                return e.role != ImportEntry::Role::Page && bases.contains(QFileInfo(e.source).completeBaseName());
            });
            if (owner != entries.end())
                owner->subtitles << subtitle;
            else
                others << subtitle;
        }
        // Sorted again, since subtitles without a lesson were added behind the other files.
        std::sort(others.begin(), others.end(), [](const QString &a, const QString &b) { return NaturalLess(a, b); });
        if (!others.isEmpty()) {
            ImportEntry files;
            files.role = ImportEntry::Role::Files;
            files.title = tr("Scan Files.");
            files.files = others;
            // Made from the section's path and not from its files, so the page keeps its
            // identifier when files come or go. A file called ":files" has no suffix and so gets
            // no entry that could share it.
            files.id = ItemId(plan.cid, section.relative + QStringLiteral("/:files"));
            entries.append(files);
        }
        // A folder that holds only subfolders leaves no section, so it does not count below
        // either.
        if (!entries.isEmpty()) {
            ImportEntry head;
            head.role = ImportEntry::Role::Section;
            head.title = section.relative.isEmpty() ? plan.name : QString(section.relative).replace('/', " / ");
            entries.prepend(head);
            made.append(entries);
        }
    }

    plan.sections = made.size();
    // The first entry of every list is its heading; starting at 1 leaves it out when there is a
    // single section.
    for (const QVector<ImportEntry> &entries : qAsConst(made)) {
        // A course of one folder needs no section heading.
        for (int i = plan.sections > 1 ? 0 : 1; i < entries.size(); ++i) {
            const ImportEntry &entry = entries[i];
            plan.entries.append(entry);
            const bool media = entry.role == ImportEntry::Role::Video || entry.role == ImportEntry::Role::Audio;
            // Pages, file lists and skipped lessons are in the plan but not in its totals.
            if (!media || !entry.skipped.isEmpty())
                continue;
            (entry.role == ImportEntry::Role::Video ? plan.videos : plan.audios) += 1;
            plan.bytes += entry.size;
            if (!entry.needsConversion)
                plan.ready += 1;
        }
    }
    // Skipped lessons were not counted, so a folder whose media files were all skipped ends here
    // too. The entries stay in the plan beside the error.
    if (plan.videos + plan.audios == 0)
        plan.error = tr("Scan No Media.").arg(plan.folder);
    return plan;
}
