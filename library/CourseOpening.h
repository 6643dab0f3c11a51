#pragma once

#include "library/SRefresh.h"

#include <QByteArray>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>

#include <functional>

class QNetworkAccessManager;
class QSqlError;

// Opening a course of the library: its row is read, its descriptor
// refreshed with the course service, its pictures fetched into the image
// store and the opening time written. A course imported from a folder
// (CourseStore::Imported) opens as stored, without a word to the service.
// The window shows what the signals say. Every opening carries its number
// and its own course (lid, cid, folder), captured when it begins: answers
// of an earlier opening are dropped. GUI thread.
class CourseOpening : public QObject
{
    Q_OBJECT
public:
    // The course as it opened.
    struct Course
    {
        QByteArray lid;
        QByteArray cid;
        QDir folder;       // storage folder
        QJsonObject info;  // info object, stored or refreshed
        QJsonArray data;   // descriptor, stored or refreshed
        QJsonObject user;  // user record of lid
    };

    explicit CourseOpening(QNetworkAccessManager *network, QObject *parent = nullptr);

    // Begins an opening; false while a course is open or opening.
    bool Open(const QByteArray &lid, const QByteArray &cid);
    // The open course is closed (or its opening failed): the next Open may
    // begin, and pictures still under way are no longer shown.
    void Close();
    bool IsOpen() const { return open; }
    // Takes course as the open one without an exchange with the service,
    // as tools and tests that build a page from what they hold do.
    void Adopt(const Course &course);
    // The course of the last opening that loaded.
    const Course &Current() const { return current; }

    // Makes sure the picture name is in folder's image store (a name that is
    // not a plain file name is never fetched), then calls done.
    void Image(const QDir &folder, const QString &name, const std::function<void()> &done);
    // Fetches every picture the descriptor names; the requests run at once.
    void Images(const QDir &folder, const QJsonArray &descriptor);

    // bytes; a picture answer is ended once it passes this: no course
    // picture comes near it, and it is held whole in memory until written.
    static constexpr qint64 kMaxPicture = 16 * 1024 * 1024;

    // Codes of a failed opening that are not course-service statuses.
    static constexpr int kCourseGone = 2;         // the row vanished or names no storage folder
    static constexpr int kRefreshUnreadable = 3;  // the refresh answer could not be read

signals:
    // An opening began: the window turns busy.
    void Busy();
    // The row could not be read; the opening ended and changed nothing.
    void DatabaseFailed(const QSqlError &error);
    // The opening failed with (code, subcode, text): no course is open.
    void Failed(int code, int subcode, const QString &text);
    // The course is ready for its page.
    void Loaded(const CourseOpening::Course &course);
    // The course picture is in the image store (name may be empty);
    // unreadable tells that the refresh answer could not be read.
    void Picture(const QString &name, const QDir &store, bool unreadable);

private:
    void Answered(quint64 opening, const Course &stored, const QString &path, const SRefresh::Answer &answer);

    QNetworkAccessManager *network;
    bool open = false;       // from the start of an opening until the course closes
    quint64 openings = 0;    // number of the latest opening
    Course current;
};
