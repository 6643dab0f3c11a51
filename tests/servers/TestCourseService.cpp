#include "TestCourseService.h"

#include <QFile>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>
#include <QtEndian>

namespace {
constexpr int kIdBytes = 12;
constexpr int kRefreshSize = 2 + 2 * kIdBytes + 8;  // bytes of a refresh record
constexpr int kExamCheckSize = 2 + 2 * kIdBytes;    // bytes of an online exam check
constexpr quint8 kVersion = 2;                      // record format version
} // namespace

TestCourseService::TestCourseService(TestServer *server, const QString &host) : QObject(server)
{
    server->Route(host, this);
}

void TestCourseService::SetCourse(const QByteArray &lid, const QByteArray &cid, const Course &course)
{
    courses.insert(lid + cid, course);
}

void TestCourseService::SetPictures(const QString &folder)
{
    pictures = QDir(folder);
    picturesSet = true;
}

QString TestCourseService::LoadPackage(const QString &folder)
{
    QFile file(QDir(folder).absoluteFilePath(QStringLiteral("course.json")));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read ") + file.fileName();
    QJsonParseError error;
    const QJsonObject root = QJsonDocument::fromJson(file.readAll(), &error).object();
    if (error.error != QJsonParseError::NoError)
        return file.fileName() + QStringLiteral(": ") + error.errorString();
    const QByteArray lid = QByteArray::fromHex(root.value(QLatin1String("lid")).toString().toLatin1());
    const QByteArray cid = QByteArray::fromHex(root.value(QLatin1String("cid")).toString().toLatin1());
    if (lid.size() != kIdBytes || cid.size() != kIdBytes)
        return file.fileName() + QStringLiteral(": lid and cid must be 24 hexadecimal digits");
    Course course;
    course.info = root.value(QLatin1String("info")).toObject();
    course.data = root.value(QLatin1String("data")).toArray();
    course.sync = qint64(root.value(QLatin1String("sync")).toDouble());
    SetCourse(lid, cid, course);
    if (!picturesSet)
        SetPictures(QDir(folder).absoluteFilePath(QStringLiteral("data")));
    return QString();
}

bool TestCourseService::Faulty(TestReply *reply, const Fault &fault, const std::function<void(TestReply *)> &normal)
{
    const bool faulty = fault.status || fault.drop || fault.hang || fault.huge >= 0 || fault.endlessHeader;
    if (!faulty && fault.delay <= 0)
        return false;
    QPointer<TestReply> target(reply);
    auto answer = [target, fault, normal] {
        if (!target)
            return;
        if (fault.drop)
            target->Drop();
        else if (fault.endlessHeader)
            target->EndlessHeader();
        else if (fault.huge >= 0)
            target->Flood("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n" +
                              (fault.undeclared ? QByteArray("Connection: close\r\n")
                                                : "Content-Length: " + QByteArray::number(fault.huge) + "\r\n") +
                              "\r\n",
                          QByteArray(64 * 1024, ' '), fault.huge);
        else if (fault.status && !fault.contentType.isEmpty())
            target->Send(fault.status, fault.body, {{"Content-Type", fault.contentType}});
        else if (fault.status)
            target->Send(fault.status, fault.body);
        else if (!fault.hang)
            normal(target);
    };
    if (fault.delay > 0)
        QTimer::singleShot(fault.delay, reply, answer);
    else
        answer();
    return true;
}

void TestCourseService::Handle(TestReply *reply)
{
    const TestRequest &request = reply->request;
    // The endpoint's own query travels with every request.
    if (request.query.queryItemValue(QStringLiteral("p")) != QLatin1String("2") ||
        request.query.queryItemValue(QStringLiteral("v")) != QLatin1String("33") ||
        request.query.queryItemValue(QStringLiteral("u")).size() != 2 * kIdBytes) {
        reply->Send(400, "endpoint query missing");
        return;
    }
    if (request.method == QLatin1String("GET") && request.path.startsWith(QLatin1String("/img/"))) {
        const QString name = request.path.mid(5);
        if (failPictures.contains(name)) {
            reply->Send(500);
            return;
        }
        if (!Faulty(reply, pictureFault, [this, name](TestReply *r) { Picture(r, name); }))
            Picture(reply, name);
        return;
    }
    if (request.method == QLatin1String("GET") && request.path == QLatin1String("/player/")) {
        auto answer = [this](TestReply *r) { r->Send(200, updateAnswer, {{"Content-Type", "text/plain"}}); };
        if (!Faulty(reply, updateFault, answer))
            answer(reply);
        return;
    }
    if (request.method == QLatin1String("POST") && request.path == QLatin1String("/")) {
        if (request.header("content-type") != "application/octet-stream" || request.body.size() < 2 ||
            quint8(request.body[1]) != kVersion) {
            reply->Send(400, "not a framed record");
            return;
        }
        switch (quint8(request.body[0])) {
        case kRefresh:
            if (!Faulty(reply, refreshFault, [this](TestReply *r) { Refresh(r); }))
                Refresh(reply);
            return;
        case kExamCheck:
            if (!Faulty(reply, examCheckFault, [this](TestReply *r) { ExamCheck(r); }))
                ExamCheck(reply);
            return;
        case kViewing:
        case kExamResult: {
            auto accept = [this](TestReply *r) {
                uploads.append(r->request.body);
                r->Send(200);
            };
            if (!Faulty(reply, uploadFault, accept))
                accept(reply);
            return;
        }
        default:
            reply->Send(400, "unknown record type");
            return;
        }
    }
    reply->Send(404);
}

void TestCourseService::Refresh(TestReply *reply)
{
    const QByteArray &body = reply->request.body;
    if (body.size() != kRefreshSize) {
        reply->Send(400, "refresh record of the wrong size");
        return;
    }
    RefreshCall call;
    call.lid = body.mid(2, kIdBytes);
    call.cid = body.mid(2 + kIdBytes, kIdBytes);
    call.sync = qFromBigEndian<qint64>(body.constData() + 2 + 2 * kIdBytes);
    refreshes.append(call);
    const auto it = courses.constFind(call.lid + call.cid);
    if (it == courses.cend() || it->sync <= call.sync) {
        reply->Send(200);  // nothing newer
        return;
    }
    QJsonObject crs;
    crs.insert(QStringLiteral("info"), it->info);
    crs.insert(QStringLiteral("data"), it->data);
    QJsonObject answer;
    answer.insert(QStringLiteral("crs"), crs);
    answer.insert(QStringLiteral("sync"), double(it->sync));
    reply->Send(200, QJsonDocument(answer).toJson(QJsonDocument::Compact), {{"Content-Type", "application/json"}});
}

void TestCourseService::ExamCheck(TestReply *reply)
{
    const QByteArray &body = reply->request.body;
    if (body.size() != kExamCheckSize) {
        reply->Send(400, "exam check of the wrong size");
        return;
    }
    examChecks.append({body.mid(2, kIdBytes), body.mid(2 + kIdBytes, kIdBytes)});
    QMap<QByteArray, QByteArray> headers;
    if (examWait >= 0)
        headers.insert("x-wait", QByteArray::number(examWait));
    reply->Send(200, QByteArray(), headers);
}

void TestCourseService::Picture(TestReply *reply, const QString &name)
{
    // Only plain names of the picture folder are served.
    if (!picturesSet || name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String("..")) {
        reply->Send(404);
        return;
    }
    QFile file(pictures.absoluteFilePath(name));
    if (!file.open(QIODevice::ReadOnly)) {
        reply->Send(404);
        return;
    }
    reply->Send(200, file.readAll(), {{"Content-Type", "application/octet-stream"}});
}
