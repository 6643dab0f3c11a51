#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// Learner's folders made at test time from a few short clips encoded once
// with the ffmpeg tool (kept in a folder of their own and copied).
class Fixture
{
public:
    // Encodes the clips into dir; false with a warning when ffmpeg failed.
    bool Make(const QString &dir);

    // Lays out a folder from specs "<kind>:<relative path>": v a video
    // (H.264 + AAC MP4), a an audio file (AAC in M4A), g a video whose title
    // tag is "Tagged Title", t a text page, m a Markdown page, f any other
    // file, e an empty file, d a damaged media file (bytes that are no
    // media), l a symbolic link "<path>=><target>" (a target starting with
    // "/" is absolute). Every file's modification time is an hour ago, as
    // a finished download's would be.
    bool Lay(const QString &folder, const QStringList &specs) const;

    // Every file and folder under folder (hidden ones too) with its size,
    // modification time (ms) and a digest of its bytes.
    static QMap<QString, QString> Snapshot(const QString &folder);
    // Sets a file's modification time to an hour ago.
    static bool Age(const QString &path);

    QString video, audio, tagged;
};
