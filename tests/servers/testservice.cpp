// Runs the test course service on 127.0.0.1 until interrupted, so that the
// player can be tried against it by hand (see scripts/testservice.sh):
//   testservice [--proxy-port N] [--tls-port N] [--ca DIR] [--pictures DIR]
//               [--refresh-status N] [--picture-status N] [--delay MS] [COURSE_FOLDER...]
// A course folder holds "course.json" ({"lid", "cid", "info", "data",
// "sync"}) and its pictures in "data/". Every request is printed.
#include "TestCourseService.h"
#include "TestServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("testservice"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The test course service of TesraPlayer, on 127.0.0.1."));
    parser.addHelpOption();
    QCommandLineOption proxyPort(QStringLiteral("proxy-port"), QStringLiteral("HTTP proxy port (CONNECT included)."),
                                 QStringLiteral("port"), QStringLiteral("8080"));
    QCommandLineOption tlsPort(QStringLiteral("tls-port"), QStringLiteral("Direct HTTPS port."), QStringLiteral("port"),
                               QStringLiteral("8443"));
    QCommandLineOption caDir(QStringLiteral("ca"), QStringLiteral("Folder of the test certificate authority."),
                             QStringLiteral("dir"),
                             QDir::home().absoluteFilePath(QStringLiteral(".cache/tesra-testservice")));
    QCommandLineOption pictures(QStringLiteral("pictures"), QStringLiteral("Folder the pictures are served from."),
                                QStringLiteral("dir"));
    QCommandLineOption refreshStatus(QStringLiteral("refresh-status"),
                                     QStringLiteral("Answer every descriptor refresh with this HTTP status."),
                                     QStringLiteral("status"));
    QCommandLineOption pictureStatus(QStringLiteral("picture-status"),
                                     QStringLiteral("Answer every picture request with this HTTP status."),
                                     QStringLiteral("status"));
    QCommandLineOption delay(QStringLiteral("delay"), QStringLiteral("Answer every request this late."),
                             QStringLiteral("ms"));
    parser.addOptions({proxyPort, tlsPort, caDir, pictures, refreshStatus, pictureStatus, delay});
    parser.addPositionalArgument(QStringLiteral("course"), QStringLiteral("Course folders to serve."),
                                 QStringLiteral("[course...]"));
    parser.process(app);

    const QStringList hosts = {QStringLiteral(TP_SERVICE_HOST), QStringLiteral(TP_CONTENT_HOST),
                               QStringLiteral("*.") + QStringLiteral(TP_CONTENT_HOST)};
    TestServer server(hosts, parser.value(caDir));
    TestCourseService service(&server);
    // Direct HTTPS requests name 127.0.0.1 or localhost: they are the course service's.
    server.SetFallback(&service);
    if (parser.isSet(pictures))
        service.SetPictures(parser.value(pictures));
    service.refreshFault.status = parser.value(refreshStatus).toInt();
    service.pictureFault.status = parser.value(pictureStatus).toInt();
    service.refreshFault.delay = service.pictureFault.delay = parser.value(delay).toInt();
    for (const QString &folder : parser.positionalArguments()) {
        const QString problem = service.LoadPackage(folder);
        if (!problem.isEmpty()) {
            err << problem << Qt::endl;
            return 2;
        }
    }

    QString problem;
    if (!server.Listen(quint16(parser.value(proxyPort).toUInt()), &problem) ||
        !server.ListenTls(quint16(parser.value(tlsPort).toUInt()), &problem)) {
        err << "testservice: " << problem << Qt::endl;
        return 1;
    }
    QObject::connect(&server, &TestServer::Requested, [&out](const TestRequest &request) {
        out << request.method << ' ' << request.host << request.path << " (" << request.body.size() << " bytes)"
            << Qt::endl;
    });
    out << "course service " << TP_SERVICE_HOST << " on 127.0.0.1" << Qt::endl
        << "  proxy:  127.0.0.1:" << server.proxyPort() << Qt::endl
        << "  https:  127.0.0.1:" << server.tlsPort() << Qt::endl
        << "  authority: " << server.ca.caFile() << Qt::endl;
    return app.exec();
}
