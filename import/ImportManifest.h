#pragma once

#include <QJsonObject>
#include <QString>

// The manifest "import.json" in an imported course's storage folder: what
// each file of the learner's folder was (size, modification time) when it
// was last imported and what was made of it, keyed by its relative path:
//
//   {"folder": <learner's folder>, "files": {<relative path>: {
//       "kind": "lesson" | "file", "size": <bytes>, "modified": <ms>,
//       "made": [<paths in the storage folder>],
//       lessons also "id": <24 hex>, "item": <its course.json item>,
//       "subtitles": {<relative path>: <modified ms>},
//       "probe": {"video": <bool>, "title": <title tag>, "convert": <bool>}}}}
//
// A later import packs and probes only what changed. Nothing else reads it.
class ImportManifest
{
public:
    static QString File(const QString &storage);
    // The "files" object of the manifest in storage; empty when there is none.
    static QJsonObject Files(const QString &storage);
    static bool Write(const QString &folder, const QString &learnerFolder, const QJsonObject &files);
    // The entry when it still describes a file of this size and modification time.
    static bool Same(const QJsonObject &entry, qint64 size, qint64 modified);
};
