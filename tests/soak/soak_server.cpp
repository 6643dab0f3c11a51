// The test servers of the fault soak, on 127.0.0.1 until killed:
//   soak_server PROXY_PORT CA_DIR FILES_DIR ACK_LOG SEED [--calm]
// The download servers serve FILES_DIR under "/<lid>/<cid>/" (the soak's
// course, see soak_player); the course service takes uploads. Unless calm,
// every download request meets a random fault (drops, stalls, redirects,
// 400, 404, 500, 503, cut bodies, trickles, and misbehaving servers: the
// file from byte 0 whatever the offset, more bytes than asked, a header
// without end, a huge body with a refusal) about half of the time, and the
// uploads' fault (among them a huge answer and a header without end)
// changes at random every 300 ms. Every upload the service
// acknowledges (an empty 200) is appended to ACK_LOG as one line of hex.
#include "TestCourseService.h"
#include "TestDownloadHost.h"
#include "TestServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTimer>

namespace {
constexpr int kServers = 4;          // dl0 ... dl3; the player's hosts are 0 and 1 (two servers each)
constexpr int kScriptLength = 4000;  // faults scripted per server; the standing fault after them is none

TestDownloadHost::Fault RandomFault(QRandomGenerator &random)
{
    switch (random.bounded(26)) {
    case 0: return TestDownloadHost::Fault{0, false, true, -1, 0};   // drop
    case 1: return TestDownloadHost::Stall();
    case 2: return TestDownloadHost::Status(302);
    case 3: return TestDownloadHost::Status(400);
    case 4: return TestDownloadHost::Status(404);
    case 5: return TestDownloadHost::Status(500);
    case 6: return TestDownloadHost::Status(503);
    case 7:
    case 8: return TestDownloadHost::Cut(random.bounded(1, 200000));
    case 9:
    case 10: return TestDownloadHost::Trickle(random.bounded(20000, 400000));
    case 11: return TestDownloadHost::FromZero();
    case 12: return TestDownloadHost::Extra(random.bounded(1, 100000));
    case 13: return TestDownloadHost::EndlessHeader();
    case 14: return TestDownloadHost::Huge(500, 64 * 1024 * 1024);
    case 15: return TestDownloadHost::Status(301);
    default: return TestDownloadHost::Fault();
    }
}

TestCourseService::Fault RandomUploadFault(QRandomGenerator &random)
{
    TestCourseService::Fault fault;
    switch (random.bounded(12)) {
    case 0: fault.status = 503; break;
    case 1: fault.status = 302; break;
    case 2: fault.status = 404; break;
    case 3: fault.status = 200; fault.body = "<html>portal</html>"; fault.contentType = "text/html"; break;
    case 4: fault.drop = true; break;
    case 5: fault.hang = true; break;
    case 6: fault.delay = 400; break;
    case 7: fault.huge = 8 * 1024 * 1024; fault.undeclared = true; break;
    case 8: fault.endlessHeader = true; break;
    default: break;
    }
    return fault;
}
}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 6)
        return 2;
    const QStringList hosts = {QStringLiteral(TP_SERVICE_HOST), QStringLiteral(TP_CONTENT_HOST),
                               QStringLiteral("*.") + QStringLiteral(TP_CONTENT_HOST)};
    TestServer server(hosts, QString::fromLocal8Bit(argv[2]));
    TestCourseService service(&server);
    server.SetFallback(&service);
    TestDownloadHost files(&server, QStringLiteral(TP_CONTENT_HOST), kServers);
    files.Serve(QStringLiteral("/7e5a0000000000000000d0ff/7e5a0000000000000000c0ff/"), QString::fromLocal8Bit(argv[3]));
    QString error;
    if (!server.Listen(quint16(QByteArray(argv[1]).toInt()), &error)) {
        qCritical("soak_server: %s", qPrintable(error));
        return 1;
    }
    const bool calm = argc > 6 && QByteArray(argv[6]) == "--calm";
    QRandomGenerator random(quint32(QByteArray(argv[5]).toUInt()));
    if (!calm) {
        for (int s = 0; s < kServers; ++s) {
            QList<TestDownloadHost::Fault> script;
            for (int i = 0; i < kScriptLength; ++i)
                script << RandomFault(random);
            files.Script(s, script);
        }
    }
    QTimer changes;
    QObject::connect(&changes, &QTimer::timeout, &app,
                     [&] { service.uploadFault = calm ? TestCourseService::Fault() : RandomUploadFault(random); });
    changes.start(300);

    QFile acks(QString::fromLocal8Bit(argv[4]));
    if (!acks.open(QIODevice::Append))
        return 3;
    int logged = 0;
    QTimer flush;
    QObject::connect(&flush, &QTimer::timeout, &app, [&] {
        for (; logged < service.uploads.size(); ++logged)
            acks.write(service.uploads.at(logged).toHex() + '\n');
        acks.flush();
    });
    flush.start(20);
    // The script stops the servers by making ACK_LOG.stop: the log is
    // complete when this process ends.
    const QString stop = acks.fileName() + QStringLiteral(".stop");
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &app, [&] {
        if (QFile::exists(stop))
            QCoreApplication::quit();
    });
    watch.start(100);
    const int code = app.exec();
    for (; logged < service.uploads.size(); ++logged)
        acks.write(service.uploads.at(logged).toHex() + '\n');
    return code;
}
