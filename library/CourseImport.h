#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// Brings a course package into the library. A package is a folder holding
// "course.json" — {"lid": 24 hex digits, "cid": 24 hex digits, "info": {...},
// "data": [...], "sync": number} — beside its "data/" pictures and any
// lesson files; the folder becomes the course's storage folder. Every fault
// of the file gets its own message and leaves the library untouched; adding
// a course that is already there replaces its info, descriptor, version
// stamp and storage folder. GUI thread only (default connection).
class CourseImport
{
    Q_DECLARE_TR_FUNCTIONS(CourseImport)
public:
    struct Package
    {
        QByteArray lid;
        QByteArray cid;
        QJsonObject info;
        QJsonArray data;
        qint64 sync = 0;
        QString path;  // absolute, cleaned
    };

    // folder holds a "course.json" (readable or not): it is meant as a
    // package, not as a folder of media to import.
    static bool IsPackage(const QString &folder);
    // The package file of folder ("course.json" in it).
    static QString File(const QString &folder);
    // Reads and checks the package in folder. On a fault answers false and
    // sets *error to a translated message naming the fault.
    static bool Read(const QString &folder, Package *package, QString *error);
    // Checks a course's info object and descriptor, wherever they came from
    // (a package file, the course service's refresh): info has a "name"
    // text and "desc"/"img" texts at most, a picture that is a plain file
    // name; every entry is an object; every item has a 24-digit id and
    // lesson sizes that are non-negative numbers. On a fault answers false
    // with the message naming source.
    static bool Check(const QJsonValue &info, const QJsonValue &data, const QString &source, QString *error);
    // The checks of Read on the text of a "course.json" (file names it in
    // messages); leaves package->path alone.
    static bool Parse(const QByteArray &text, const QString &file, Package *package, QString *error);
    // Read, then insert or update the course row (a new row gets last =
    // now, so it leads the course list). Answers an empty string on success,
    // else the message; *updated tells whether the course was there before,
    // *added what was added.
    static QString Add(const QString &folder, bool *updated = nullptr, Package *added = nullptr);

    static constexpr qint64 kMaxFile = 64LL * 1024 * 1024;  // bytes; larger files are not read
};
