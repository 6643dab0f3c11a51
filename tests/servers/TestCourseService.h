#pragma once

#include "TestServer.h"

#include <QDir>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <functional>

// The course service as the tests (and the testservice program) run it,
// behind a TestServer under the product's course-service host name:
//   POST "/" + the endpoint query, content type application/octet-stream,
//     a framed record whose first byte says what it is:
//       0x31 descriptor refresh: 0x31, 2, lid (12), cid (12), sync (8,
//         big-endian) -> {"crs": {"info", "data"}, "sync"} when the course
//         held here has a greater stamp, an empty 200 otherwise;
//       110 viewing record, 111 exam result: an upload, stored in uploads
//         and answered with an empty 200;
//       0x32 online exam check: 0x32, 2, lid (12), exam id (12) -> an
//         empty 200 with the header "x-wait" set to examWait (left out
//         when it is negative);
//     other record types answer 400.
//   GET "player/" + the endpoint query: the update answer, updateAnswer
//     as plain text ("minimum-latest").
//   GET "img/" + name + the endpoint query: the file name from the picture
//     folder, 404 when missing.
// Every request must carry the endpoint query (p, v, u); one without it
// answers 400. Faults can be switched on per kind of request.
class TestCourseService : public QObject, public TestHost
{
    Q_OBJECT
public:
    explicit TestCourseService(TestServer *server, const QString &host = QStringLiteral(TP_SERVICE_HOST));

    static constexpr quint8 kRefresh = 0x31;  // record type of a descriptor refresh
    static constexpr quint8 kViewing = 110;   // record type of an upload of kind -1
    static constexpr quint8 kExamResult = 111; // record type of an upload of kind -2
    static constexpr quint8 kExamCheck = 0x32;  // record type of the online exam check

    struct Course
    {
        QJsonObject info;
        QJsonArray data;
        qint64 sync = 0;
    };
    // The course the refresh hands out for (lid, cid).
    void SetCourse(const QByteArray &lid, const QByteArray &cid, const Course &course);
    // Reads a course package folder ("course.json" with lid, cid, info,
    // data, sync; pictures in its "data/"): the course is served, and so
    // are its pictures when no picture folder is set. Answers an error
    // message, empty on success.
    QString LoadPackage(const QString &folder);

    // What one kind of request does instead of its normal answer.
    struct Fault
    {
        int status = 0;     // answer this HTTP status with body
        QByteArray body;
        QByteArray contentType;  // of that answer; none when empty
        bool drop = false;  // end the connection without an answer
        bool hang = false;  // never answer
        int delay = 0;      // ms before the (normal or faulty) answer
        qint64 huge = -1;   // a 200 whose body is this many bytes (streamed, never held here)
        bool undeclared = false;  // the huge body's length is not in its header: it ends with the line
        bool endlessHeader = false;  // a status line, then header lines without end
    };
    Fault refreshFault;
    Fault pictureFault;
    Fault uploadFault;
    Fault updateFault;
    Fault examCheckFault;   // drop = the check sees a refused connection
    QSet<QString> failPictures;  // names that answer 500 whatever pictureFault says

    QDir pictures;          // where "img/" names are read from
    bool picturesSet = false;
    void SetPictures(const QString &folder);

    // Answered refreshes: (lid, cid, sync) as the product sent them.
    struct RefreshCall
    {
        QByteArray lid;
        QByteArray cid;
        qint64 sync = 0;
    };
    QList<RefreshCall> refreshes;
    // Accepted upload records, whole as posted, in arrival order.
    QList<QByteArray> uploads;
    // Answered online exam checks: (lid, exam id) as the product sent them.
    struct ExamCheckCall
    {
        QByteArray lid;
        QByteArray exam;
    };
    QList<ExamCheckCall> examChecks;
    // The "x-wait" seconds the check answers; negative leaves the header out.
    int examWait = 0;
    // The body of the update answer.
    QByteArray updateAnswer = "33-33";

    void Handle(TestReply *reply) override;

private:
    // Answers a request with fault in force; false when there is none.
    bool Faulty(TestReply *reply, const Fault &fault, const std::function<void(TestReply *)> &normal);
    void Refresh(TestReply *reply);
    void ExamCheck(TestReply *reply);
    void Picture(TestReply *reply, const QString &name);

    QHash<QByteArray, Course> courses;  // key: lid + cid
};
