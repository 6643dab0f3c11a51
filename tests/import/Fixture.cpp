/*
 * Encodes three one-second clips with ffmpeg and builds test folders by copying them, so laying
 * out a folder costs no encoding. Make has to succeed before Lay gets a v, a or g spec, because
 * Lay copies from the paths Make stored. Lay ends each ordinary file with Age but leaves links as
 * they are. Snapshot needs neither: two snapshots of one folder are equal as long as the names,
 * sizes, times and contents below it are.
 */
#include "Fixture.h"

#include "support/TestMedia.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

bool Encode(const QString &path, const QStringList &args)
{
    // A clip with any bytes in it counts as done; a missing or empty one is encoded, and -y lets
    // ffmpeg replace the empty file without asking.
    if (QFileInfo(path).size() > 0)
        return true;
    QByteArray err;
    const QStringList all = QStringList{"-hide_banner", "-loglevel", "error", "-y"} + args + QStringList{path};
    if (TestMedia::Run("ffmpeg", all, nullptr, &err) != 0) {
        qWarning("Fixture: ffmpeg failed: %s", err.constData());
        return false;
    }
    return true;
}

// 25 frames at 25 a second with -g 25. The options end before the output path, so Make can append
// -metadata for the tagged clip.
const QStringList kVideo = {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=1",
                            "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=1",
                            "-map", "0:v", "-map", "1:a", "-c:v", "libx264", "-preset", "veryfast",
                            "-pix_fmt", "yuv420p", "-g", "25", "-c:a", "aac", "-b:a", "64k"};

} // namespace

bool Fixture::Make(const QString &dir)
{
    QDir().mkpath(dir);
    video = dir + "/clip.mp4";
    audio = dir + "/clip.m4a";
    tagged = dir + "/tagged.mp4";
    return Encode(video, kVideo) && Encode(tagged, kVideo + QStringList{"-metadata", "title=Tagged Title"}) &&
           Encode(audio, {"-f", "lavfi", "-i", "sine=frequency=330:sample_rate=44100:duration=1", "-c:a", "aac",
                          "-b:a", "64k"});
}

bool Fixture::Age(const QString &path)
{
    // setFileTime works only on an open file.
    QFile file(path);
    return file.open(QIODevice::ReadWrite) &&
           file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
}

bool Fixture::Lay(const QString &folder, const QStringList &specs) const
{
    for (const QString &spec : specs) {
        // "v:1 Intro.mp4" gives kind v and path "1 Intro.mp4".
        const QChar kind = spec.at(0);
        QString relative = spec.mid(2);
        if (kind == 'l') {
            const QStringList parts = relative.split("=>");
            const QString link = folder + '/' + parts[0];
            QDir().mkpath(QFileInfo(link).path());
            if (!QFile::link(parts[1].startsWith('/') ? parts[1] : folder + '/' + parts[1], link))
                return false;
            continue;
        }
        const QString path = folder + '/' + relative;
        QDir().mkpath(QFileInfo(path).path());
        // QFile::copy refuses to overwrite, so a second Lay over the same folder depends on this
        // removal.
        QFile::remove(path);
        bool ok = true;
        if (kind == 'v' || kind == 'a' || kind == 'g') {
            ok = QFile::copy(kind == 'v' ? video : kind == 'a' ? audio : tagged, path);
        } else {
            // Closed at the end of this block, before Age, so no late write renews the time. Kind
            // e writes nothing.
            QFile file(path);
            ok = file.open(QIODevice::WriteOnly);
            if (kind == 't')
                file.write("Read <this> first.\nThen the rest.\n");
            else if (kind == 'm')
                file.write("# Notes\n\nSome *emphasis* and a list:\n\n- one\n- two\n");
            else if (kind == 'f')
                file.write("%PDF-1.4 not really\n");
            else if (kind == 'd')
                file.write(QByteArray(4096, '\x5a'));
        }
        if (!ok || !Age(path))
            return false;
    }
    return true;
}

QMap<QString, QString> Fixture::Snapshot(const QString &folder)
{
    QMap<QString, QString> out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        QString digest;
        QFile file(path);
        // Folders and links keep an empty digest; only their size and time are compared.
        if (info.isFile() && !info.isSymLink() && file.open(QIODevice::ReadOnly))
            digest = QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
        out.insert(QDir(folder).relativeFilePath(path),
                   QString("%1 %2 %3").arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch()).arg(digest));
    }
    return out;
}
