#include "CourseOpening.h"

#include "base/Build.h"
#include "base/CourseStore.h"
#include "base/PictureReader.h"
#include "library/SRefresh.h"
#include "base/UserRecord.h"
#include "playback/ReplyGuard.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSet>
#include <QUrl>

CourseOpening::CourseOpening(QNetworkAccessManager *network, QObject *parent) : QObject(parent), network(network)
{
}

bool CourseOpening::Open(const QByteArray &lid, const QByteArray &cid)
{
    // One opening at a time; clicks while it runs are turned away here.
    if (open)
        return false;
    open = true;
    const quint64 opening = ++openings;
    emit Busy();

    QSqlQuery query;
    query.prepare(QStringLiteral("SELECT * FROM courses WHERE lid = ? AND cid = ?"));
    query.addBindValue(lid);
    query.addBindValue(cid);
    query.exec();
    if (query.lastError().type() != QSqlError::NoError) {
        open = false;
        emit DatabaseFailed(query.lastError());
        return true;
    }
    if (!query.next()) {
        open = false;
        emit Failed(kCourseGone, 0, tr("Course Missing."));
        return true;
    }
    const QSqlRecord row = query.record();
    const QString path = row.value(QStringLiteral("path")).toString();
    // An empty or relative path would put the course's files wherever the
    // process happens to run.
    if (path.isEmpty() || !QDir::isAbsolutePath(path)) {
        open = false;
        emit Failed(kCourseGone, 0, tr("Course Folder."));
        return true;
    }
    Course stored;
    stored.lid = lid;
    stored.cid = cid;
    stored.info = QJsonDocument::fromJson(row.value(QStringLiteral("info")).toString().toUtf8()).object();
    stored.data = QJsonDocument::fromJson(row.value(QStringLiteral("data")).toByteArray()).array();

    // A course imported from a folder has no service to ask: it opens as
    // stored, after this call as every opening does.
    if (CourseStore::Imported(stored.info)) {
        SRefresh::Answer current;
        current.kind = SRefresh::Answer::Current;
        QMetaObject::invokeMethod(
            this, [this, opening, stored, path, current] { Answered(opening, stored, path, current); },
            Qt::QueuedConnection);
        return true;
    }
    // The rest runs when the service answered the refresh.
    QNetworkReply *reply = SRefresh::Post(*network, lid, cid, row.value(QStringLiteral("sync")).toLongLong());
    connect(reply, &QNetworkReply::finished, this,
            [this, opening, stored, path, reply] { Answered(opening, stored, path, SRefresh::Read(reply)); });
    return true;
}

void CourseOpening::Answered(quint64 opening, const Course &stored, const QString &path, const SRefresh::Answer &answer)
{
    if (opening != openings || !open)
        return;  // an earlier opening, or closed meanwhile
    const qint64 answered = QDateTime::currentMSecsSinceEpoch();
    if (answer.kind == SRefresh::Answer::Refused) {
        open = false;
        emit Failed(answer.status, 0, QString());
        return;
    }

    // The course as stored, or as the service now has it.
    Course course = stored;
    if (answer.kind == SRefresh::Answer::Newer) {
        course.info = answer.info;
        course.data = answer.data;
        const QString info = QString::fromUtf8(QJsonDocument(course.info).toJson(QJsonDocument::Compact));
        const QByteArray data = QJsonDocument(course.data).toJson(QJsonDocument::Compact);
        const qint64 sync = answer.sync;
        CourseStore::Update(QStringLiteral("course "), course.lid, course.cid,
                            {{"info", info}, {"data", data}, {"sync", sync}});
    }
    course.user = UserRecord::Load(course.lid);
    course.folder = QDir(path);
    course.folder.mkpath(QStringLiteral("data"));
    current = course;
    emit Loaded(course);
    if (opening != openings || !open)
        return;  // the page's building let the user leave already

    // The course picture, once it is in the image store; then every other.
    // An imported course brought its pictures along: none is fetched.
    const QString picture = course.info.value(QLatin1String("img")).toString();
    const bool unreadable = answer.kind == SRefresh::Answer::Unreadable;
    const QDir store(course.folder.absoluteFilePath(QStringLiteral("data")));
    if (CourseStore::Imported(course.info)) {
        emit Picture(picture, store, unreadable);
    } else {
        Image(course.folder, picture, [this, opening, picture, store, unreadable] {
            if (opening == openings && open)
                emit Picture(picture, store, unreadable);
        });
        Images(course.folder, course.data);
    }

    // The course list puts it first from now on.
    CourseStore::Update(QStringLiteral("course opened "), course.lid, course.cid, {{"last", answered}});
}

void CourseOpening::Adopt(const Course &course)
{
    ++openings;
    open = true;
    current = course;
}

void CourseOpening::Close()
{
    open = false;
}

void CourseOpening::Image(const QDir &folder, const QString &name, const std::function<void()> &done)
{
    // A name from the service that is not a plain file name could lead
    // outside the image store: it is neither fetched nor written.
    if (name.isEmpty() || !CourseStore::PictureName(name)) {
        done();
        return;
    }
    const QString path = CourseStore::PictureFile(folder, name);
    if (path.isEmpty() || QFile::exists(path)) {
        done();
        return;
    }
    const QString address = QString(API).replace(
        QStringLiteral("?"), QStringLiteral("img/") + QString::fromLatin1(QUrl::toPercentEncoding(name)) +
                                 QStringLiteral("?"));
    QNetworkReply *reply = network->get(QNetworkRequest{QUrl(address)});
    ReplyGuard::Watch(reply, kMaxPicture);
    connect(reply, &QNetworkReply::finished, this, [reply, path, done] {
        // Only a picture is kept: a redirect's page or a portal's 200 would
        // otherwise count as the picture for good.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (ReplyGuard::Complete(reply) && status == 200) {
            const QByteArray body = reply->readAll();
            // Written whole or not at all: a partial picture would count as
            // present and never be fetched again.
            QSaveFile file(path);
            if (!PictureReader::Decode(body).isNull() && file.open(QIODevice::WriteOnly) && file.write(body) == body.size())
                file.commit();
        }
        done();
    });
}

void CourseOpening::Images(const QDir &folder, const QJsonArray &descriptor)
{
    // A large course names the same few pictures on hundreds of items, and
    // each look into the store is several file checks: a name found there
    // is not looked for again. A missing one is requested as often as it
    // is named.
    QSet<QString> present;
    for (const QString &name : CourseStore::Pictures(descriptor)) {
        if (present.contains(name))
            continue;
        const QString path = CourseStore::PictureFile(folder, name);
        if (!path.isEmpty() && QFile::exists(path)) {
            present.insert(name);
            continue;
        }
        Image(folder, name, [] {});
    }
}
