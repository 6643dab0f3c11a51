// The test course service itself, through the product's network stack: the
// proxy's TLS under the product's host name, picture answers and their
// fault switches, the refresh exchange from both ends, and that an
// untrusted authority is still refused.
#include "TestCourseService.h"
#include "TestServer.h"

#include "app/Main.h"
#include "library/SRefresh.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// What a test needs from a reply, copied out so that the reply can be deleted. status stays 0 when
// no status line arrived, as after a dropped connection.
struct Result
{
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray body;
    qint64 ms = 0;
};

// Runs the event loop until the reply ends or 20 seconds pass; the manager's transfer timeout of
// 10 seconds ends a stalled one sooner. ms counts from this call, so pass the reply right after
// sending the request. The reply is deleted here: do not use it afterwards.
Result finish(QNetworkReply *reply)
{
    QElapsedTimer clock;
    clock.start();
    QSignalSpy done(reply, &QNetworkReply::finished);
    if (!reply->isFinished())
        done.wait(20000);
    Result result;
    result.ms = clock.elapsed();
    result.error = reply->error();
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    reply->deleteLater();
    return result;
}

// Puts the picture's path in front of the query of API, which keeps its parameters: for a.png the
// service sees the path /img/a.png with p and u still there. API must hold a single question mark,
// as each one would be replaced.
QString picturePath(const QString &name)
{
    return QString(API).replace(QStringLiteral("?"), QStringLiteral("img/") + name + QStringLiteral("?"));
}

const QByteArray kLid = QByteArray::fromHex("0123456789abcdef01234567");
const QByteArray kCid = QByteArray::fromHex("89abcdef0123456789abcdef");

} // namespace

// The order of the slots matters, as Qt Test runs them in the order they are declared.
// untrustedAuthorityIsRefused needs a server that is not installed yet and installs it at its end;
// the tests after it that use the network rely on that, so they cannot be run by themselves.
class TestTestService : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    TestServer *server = nullptr;
    TestCourseService *service = nullptr;
    QNetworkAccessManager network;

    QNetworkReply *get(const QString &url) { return network.get(QNetworkRequest{QUrl(url)}); }

private slots:
    void initTestCase()
    {
        server = new TestServer({TP_SERVICE_HOST, TP_CONTENT_HOST, QStringLiteral("*.") + TP_CONTENT_HOST});
        QString error;
        QVERIFY2(server->Listen(0, &error), qPrintable(error));
        service = new TestCourseService(server);
        QFile file(dir.filePath("a.png"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("picture bytes");
        file.close();
        service->SetPictures(dir.path());
        network.setTransferTimeout(10000);
    }

    void cleanupTestCase()
    {
        TestServer::Uninstall();
        delete server;
    }

    void init()
    {
        service->pictureFault = {};
        service->refreshFault = {};
        server->Clear();
    }

    // Runs first: without the test authority the product's checks refuse it.
    void untrustedAuthorityIsRefused()
    {
        // Sets the route to the server without the trust that Install adds, so the request gets as
        // far as the TLS handshake and fails there.
        QNetworkProxy::setApplicationProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), server->proxyPort()));
        const Result result = finish(get(picturePath("a.png")));
        QCOMPARE(result.error, QNetworkReply::SslHandshakeFailedError);
        server->Install();
        // Drops connections kept by the manager so that the next test starts with a new handshake
        // under the installed authority.
        network.clearConnectionCache();
    }

    void picturesThroughTheProxy()
    {
        Result result = finish(get(picturePath("a.png")));
        QCOMPARE(result.error, QNetworkReply::NoError);
        QCOMPARE(result.body, QByteArray("picture bytes"));
        result = finish(get(picturePath("b.png")));
        QCOMPARE(result.status, 404);
        QCOMPARE(result.error, QNetworkReply::ContentNotFoundError);

        const QList<TestRequest> log = server->Requests(TP_SERVICE_HOST, "/img/");
        QCOMPARE(log.size(), 2);
        QVERIFY(log[0].tls);
        QCOMPARE(log[0].path, QStringLiteral("/img/a.png"));
        QCOMPARE(log[0].query.queryItemValue("p"), QStringLiteral("2"));
        QCOMPARE(log[0].query.queryItemValue("u"), QStringLiteral(TP_PUBLISHER));
    }

    void pictureFaults()
    {
        service->pictureFault.status = 503;
        QCOMPARE(finish(get(picturePath("a.png"))).status, 503);

        service->pictureFault = {};
        service->pictureFault.drop = true;
        const Result dropped = finish(get(picturePath("a.png")));
        QVERIFY(dropped.error != QNetworkReply::NoError);
        // 0 and not some error status: the connection went before a status line was sent.
        QCOMPARE(dropped.status, 0);

        service->pictureFault = {};
        service->pictureFault.delay = 400;
        const Result late = finish(get(picturePath("a.png")));
        QCOMPARE(late.body, QByteArray("picture bytes"));
        // The answer is held for 400 ms, but the clock starts in finish, after the request was
        // made; the 50 ms less allow for the difference.
        QVERIFY(late.ms >= 350);

        service->pictureFault = {};
        // The address is written out without the query that picturePath keeps, and the service
        // answers 400: a picture request has to carry its parameters.
        QCOMPARE(finish(network.get(QNetworkRequest{QUrl("https://" TP_SERVICE_HOST "/img/a.png")})).status, 400);
        QCOMPARE(server->inFlight, 0);
    }

    void refreshExchange()
    {
        TestCourseService::Course course;
        course.info = QJsonObject{{"name", "Course"}, {"img", "a.png"}};
        course.data = QJsonArray{QJsonObject{{"type", "seg"}, {"stat", 1}, {"name", "One"}}};
        // Too large for 32 bits but below 2 to the 53rd, so it passes through a JSON number
        // without loss, while a 32-bit step on the way would spoil it.
        course.sync = 1700000000123;
        service->SetCourse(kLid, kCid, course);

        SRefresh::Answer answer;
        // finish does not fit here: it reads the body itself, and SRefresh::Read needs the reply
        // with its body unread.
        auto refresh = [this](qint64 sync) {
            QNetworkReply *reply = SRefresh::Post(network, kLid, kCid, sync);
            QSignalSpy done(reply, &QNetworkReply::finished);
            if (!reply->isFinished())
                done.wait(20000);
            const SRefresh::Answer read = SRefresh::Read(reply);
            reply->deleteLater();
            return read;
        };
        // 5 is older than the course's sync, so the service sends the course; asked with the same
        // sync further down, it answers that nothing is newer.
        answer = refresh(5);
        QCOMPARE(answer.kind, SRefresh::Answer::Newer);
        QCOMPARE(answer.sync, course.sync);
        QCOMPARE(answer.info, course.info);
        QCOMPARE(answer.data, course.data);
        QCOMPARE(service->refreshes.last().sync, qint64(5));
        QCOMPARE(service->refreshes.last().lid, kLid);
        QCOMPARE(service->refreshes.last().cid, kCid);
        const TestRequest sent = server->log.last();
        QCOMPARE(sent.method, QStringLiteral("POST"));
        QCOMPARE(sent.body, SRefresh::Record(kLid, kCid, 5));
        // Pins the length by a number of its own, which the comparison with SRefresh::Record above
        // does not.
        QCOMPARE(sent.body.size(), 34);

        QCOMPARE(refresh(course.sync).kind, SRefresh::Answer::Current);
        service->refreshFault.status = 503;
        answer = refresh(0);
        QCOMPARE(answer.kind, SRefresh::Answer::Refused);
        QCOMPARE(answer.status, 503);
        service->refreshFault = {};
        service->refreshFault.drop = true;
        QCOMPARE(refresh(0).kind, SRefresh::Answer::Offline);
    }

    // Status and body go straight into SRefresh::Read, without a network. Status 0 stands for no
    // answer; the rows with 302 and 500 are refused whatever the body; with 200 the body decides
    // between Current, Newer and Unreadable.
    void refreshAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("kind");
        using A = SRefresh::Answer;
        QTest::newRow("no answer") << 0 << QByteArray() << int(A::Offline);
        QTest::newRow("empty body") << 200 << QByteArray() << int(A::Current);
        QTest::newRow("no content") << 204 << QByteArray() << int(A::Current);
        // Without crs there is no course to take, so the answer counts as Current even though it
        // carries a sync.
        QTest::newRow("object without a course") << 200 << QByteArray("{\"sync\": 4}") << int(A::Current);
        QTest::newRow("newer course") << 200 << QByteArray(R"({"crs":{"info":{"name":"C"},"data":[]},"sync":9})") << int(A::Newer);
        // A refreshed course is checked as an added package is.
        QTest::newRow("info without a name") << 200 << QByteArray(R"({"crs":{"info":{},"data":[]},"sync":9})")
                                             << int(A::Unreadable);
        // An _id must be 24 digits; this one would climb two folders up if it were used as a file
        // name.
        QTest::newRow("item id not 24 digits")
            << 200 << QByteArray(R"({"crs":{"info":{"name":"C"},"data":[{"type":"vid","_id":"../../x"}]},"sync":9})")
            << int(A::Unreadable);
        QTest::newRow("negative lesson size")
            << 200
            << QByteArray(R"({"crs":{"info":{"name":"C"},"data":[{"type":"vid","_id":"0123456789abcdef01234567","size":[-5,0]}]},"sync":9})")
            << int(A::Unreadable);
        QTest::newRow("picture with a path")
            << 200 << QByteArray(R"({"crs":{"info":{"name":"C","img":"../x.png"},"data":[]},"sync":9})")
            << int(A::Unreadable);
        QTest::newRow("redirect") << 302 << QByteArray() << int(A::Refused);
        QTest::newRow("server error") << 500 << QByteArray() << int(A::Refused);
        QTest::newRow("not json") << 200 << QByteArray("<html>portal</html>") << int(A::Unreadable);
        QTest::newRow("array") << 200 << QByteArray("[]") << int(A::Unreadable);
        QTest::newRow("data not an array") << 200 << QByteArray(R"({"crs":{"info":{},"data":{}},"sync":9})")
                                           << int(A::Unreadable);
        QTest::newRow("info missing") << 200 << QByteArray(R"({"crs":{"data":[]},"sync":9})") << int(A::Unreadable);
        QTest::newRow("sync missing") << 200 << QByteArray(R"({"crs":{"info":{},"data":[]}})") << int(A::Unreadable);
        QTest::newRow("sync a string") << 200 << QByteArray(R"({"crs":{"info":{},"data":[]},"sync":"9"})")
                                       << int(A::Unreadable);
        QTest::newRow("sync out of range") << 200 << QByteArray(R"({"crs":{"info":{},"data":[]},"sync":1e300})")
                                           << int(A::Unreadable);
    }

    void refreshAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, kind);
        QCOMPARE(int(SRefresh::Read(status, body).kind), kind);
    }
};

QTEST_MAIN(TestTestService)
#include "tst_testservice.moc"
