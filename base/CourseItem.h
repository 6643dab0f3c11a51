#pragma once

#include <QByteArray>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QPair>
#include <QString>
#include <QVector>

// A named part of a lesson and the second it starts at (the "items" of a
// media entry in the course descriptor).
struct Chapter
{
    QString name;
    int time = 0;
};
using Chapters = QVector<Chapter>;

// The rules and questions of an exam entry ("exm"), read once.
struct ExamDefinition
{
    QString title;         // "name" as written, for the exam screen's head
    bool validId = false;  // "_id" is 24 hexadecimal digits; only then is the exam reported or stored
    bool prerequisite = false;
    bool online = false;
    int mark = 0;
    int wait = 0;          // minutes before a failed exam may be taken again
    int minutes = 0;       // time limit
    int questionCount = 0;
    QJsonArray questions;
};

// One entry of a course descriptor as a value: what the course page shows,
// what the session plays, what the exam screen runs and what the download
// queue fetches. Built once when a course opens; copies are cheap (the
// strings and arrays are implicitly shared). Within a course an item is
// known by its id.
struct CourseItem
{
    // The entry kinds of the descriptor's "type"; Kind::Other is any other
    // value, which takes a number and shows nothing.
    enum class Kind { Segment, Video, Audio, Text, Files, Exam, Other };
    // The one place a "type" string becomes a kind.
    static Kind ParseKind(const QString &type);

    // The item of one descriptor entry of the course (lid, cid) stored in
    // folder. passedExams is the "exams" list of the user record of lid:
    // an exam listed there starts passed. local: the course was imported
    // from a folder (CourseStore::Imported of its info object).
    static CourseItem Parse(const QJsonObject &entry, const QByteArray &lid, const QByteArray &cid,
                            const QDir &folder, const QJsonArray &passedExams, bool local);

    bool IsLesson() const { return kind == Kind::Video || kind == Kind::Audio; }
    bool IsPage() const { return kind == Kind::Text || kind == Kind::Files; }
    bool IsNull() const { return id.isEmpty() && kind == Kind::Other && name.isEmpty(); }
    // Shown on the page: "stat" is not 0, and a lesson has a download host
    // or, in a local course, needs none.
    bool Listed() const { return stat != 0 && (!IsLesson() || hasHosts || local); }

    // The search keys of an item: "name" and "desc" lower-cased, markup
    // included. The text viewer heads a page with the name key too.
    QString NameKey() const { return name.toLower(); }
    QString DescriptionKey() const { return description.toLower(); }
    // A lesson's file variant (the settings' choice, when it has a
    // low-complexity file) and that file in the storage folder.
    bool Low() const;
    QString File() const;
    // A page's text with its image sources pointing into the image store.
    QString Body() const;

    Kind kind = Kind::Other;
    QString type;          // "type" as written; the kind icon is looked up by it
    QByteArray id;         // raw 12 bytes of "_id"; empty when it is not an identifier
    QString name;          // "name" as written
    QString description;   // "desc"
    qint64 stat = 0;
    // Seconds the page shows: a lesson's "time" is in milliseconds, a page's
    // and an exam's in minutes (an exam's own limit is exam.minutes).
    int duration = 0;

    // The course the item belongs to.
    QByteArray lid;
    QByteArray cid;
    QDir folder;           // the course's storage folder
    // The course was imported from a folder: its files are all in the
    // storage folder, it has no hosts, and nothing of it is sent or fetched.
    bool local = false;

    // Lessons.
    qint64 sizes[2] = {0, 0};  // bytes of the normal and the low-complexity file
    int hosts[2] = {0, 0};     // host-group masks of the two files
    bool hasHosts = false;     // "cdn" is a non-empty array
    QString picture;           // "img": shown while an audio lesson plays
    Chapters chapters;
    // "subs": caption files of the package as (language, plain file name
    // in the storage folder); names that are not plain are left out.
    QVector<QPair<QString, QString>> captions;

    // Pages: "text" as written (image sources not yet pointed at the store).
    QString text;

    // Exams, and whether the learner passed this one.
    ExamDefinition exam;
    bool passed = false;
};
