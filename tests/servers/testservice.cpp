// Runs the test course service on 127.0.0.1 until interrupted, so that the
// player can be tried against it by hand (see scripts/testservice.sh):
//   testservice [--proxy-port N] [--tls-port N] [--ca DIR] [--pictures DIR]
//               [--refresh-status N] [--picture-status N] [--delay MS]
//               [--update MIN-LATEST] [--upload-status N] [--trickle BYTES_PER_S]
//               [--exam-wait SECONDS] [--exam-refuse] [COURSE_FOLDER...]
// A course folder holds "course.json" ({"lid", "cid", "info", "data",
// "sync"}), its lesson files and its pictures in "data/". The download
// servers dl0 ... dl19 of the content host serve the lesson files under
// "/<lid>/<cid>/", from the "bytes" offset. Every request is printed.
#include "TestCourseService.h"
#include "TestDownloadHost.h"
#include "TestServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTextStream>

// Puts a proxy and a direct HTTPS port in front of one course service and one set of download
// servers, then runs the event loop until the process ends. The options become faults and settings
// on these objects, and each course folder is loaded into the service and offered by the download
// servers, before the ports open. A folder that doesn't load ends the run with 2, a port that
// can't be opened with 1. From then on the Requested signal prints a line for each request.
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
    // A fixed folder under the home directory, so that runs without this option name the same
    // authority folder.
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
    QCommandLineOption update(QStringLiteral("update"),
                              QStringLiteral("The update check's answer, minimum-latest build (default 33-33)."),
                              QStringLiteral("answer"), QStringLiteral("33-33"));
    QCommandLineOption uploadStatus(QStringLiteral("upload-status"),
                                    QStringLiteral("Answer every upload with this HTTP status."),
                                    QStringLiteral("status"));
    QCommandLineOption trickle(QStringLiteral("trickle"),
                               QStringLiteral("Send lesson files at this many bytes per second (default: at once)."),
                               QStringLiteral("bytes"), QStringLiteral("0"));
    QCommandLineOption examWait(QStringLiteral("exam-wait"),
                                QStringLiteral("The online exam check's x-wait seconds (default 0)."),
                                QStringLiteral("seconds"), QStringLiteral("0"));
    // No value name, so this is a plain switch: it is read with isSet below, not with value.
    QCommandLineOption examRefuse(QStringLiteral("exam-refuse"),
                                  QStringLiteral("End every online exam check's connection without an answer."));
    parser.addOptions({proxyPort, tlsPort, caDir, pictures, refreshStatus, pictureStatus, delay, update, uploadStatus,
                       trickle, examWait, examRefuse});
    parser.addPositionalArgument(QStringLiteral("course"), QStringLiteral("Course folders to serve."),
                                 QStringLiteral("[course...]"));
    // Prints the help or an error and exits the process by itself for --help or an unknown option,
    // so nothing below runs then.
    parser.process(app);

    // A certificate wildcard stands for one label and does not cover the bare name: the content
    // host is therefore listed both by itself and as "*.", which covers dl0 and its like.
    const QStringList hosts = {QStringLiteral(TP_SERVICE_HOST), QStringLiteral(TP_CONTENT_HOST),
                               QStringLiteral("*.") + QStringLiteral(TP_CONTENT_HOST)};
    // Declared before the service and the downloads, which hold on to it: locals go in reverse
    // order, so the server is destroyed after both.
    TestServer server(hosts, parser.value(caDir));
    TestCourseService service(&server);
    // Direct HTTPS requests name 127.0.0.1 or localhost: they are the course service's.
    server.SetFallback(&service);
    if (parser.isSet(pictures))
        service.SetPictures(parser.value(pictures));
    // toInt gives 0 for an option that was not given, and for text that is no number, so the
    // status then stays 0.
    service.refreshFault.status = parser.value(refreshStatus).toInt();
    service.pictureFault.status = parser.value(pictureStatus).toInt();
    service.refreshFault.delay = service.pictureFault.delay = parser.value(delay).toInt();
    service.uploadFault.status = parser.value(uploadStatus).toInt();
    service.updateAnswer = parser.value(update).toLatin1();
    service.examWait = parser.value(examWait).toInt();
    service.examCheckFault.drop = parser.isSet(examRefuse);
    TestDownloadHost downloads(&server);
    downloads.SetDefault(TestDownloadHost::Trickle(parser.value(trickle).toInt()));
    // The first folder with a problem ends the program, so later folders are not looked at and no
    // port has been opened yet.
    for (const QString &folder : parser.positionalArguments()) {
        const QString problem = service.LoadPackage(folder);
        if (!problem.isEmpty()) {
            err << problem << Qt::endl;
            return 2;
        }
        // Its lesson files, for the download servers.
        QFile descriptor(QDir(folder).absoluteFilePath(QStringLiteral("course.json")));
        // A descriptor that can't be read or parsed gives an empty object here, not an error.
        const QJsonObject course = descriptor.open(QIODevice::ReadOnly)
                                       ? QJsonDocument::fromJson(descriptor.readAll()).object()
                                       : QJsonObject();
        // Ids are put in lower case for the path: "00AB" and "CDEF" give "/00ab/cdef/". Both go
        // into one arg call, so a "%1" inside an id would not be replaced again.
        downloads.Serve(QStringLiteral("/%1/%2/").arg(course.value(QLatin1String("lid")).toString().toLower(),
                                                      course.value(QLatin1String("cid")).toString().toLower()),
                        folder);
    }

    QString problem;
    // The proxy comes first, and if it fails the HTTPS port is not tried, so problem holds the
    // message of the one that failed. A port of 0, also the result of text that is no number,
    // picks a free one.
    if (!server.Listen(quint16(parser.value(proxyPort).toUInt()), &problem) ||
        !server.ListenTls(quint16(parser.value(tlsPort).toUInt()), &problem)) {
        err << "testservice: " << problem << Qt::endl;
        return 1;
    }
    // The lambda keeps a reference to out. That holds because out is declared before server and so
    // outlives it and this connection.
    QObject::connect(&server, &TestServer::Requested, [&out](const TestRequest &request) {
        out << request.method << ' ' << request.host << request.path;
        // Number is 0 or more for a download server's host name. Only there is the query printed,
        // as it carries the "bytes" offset.
        if (TestDownloadHost::Number(request.host) >= 0)
            out << '?' << request.query.toString();
        out << " (" << request.body.size() << " bytes)";
        const QByteArray &body = request.body;
        // The size is tested before the first byte is read, so an empty body is never indexed. 26
        // bytes are 2 in front, 12 of lid from offset 2 and 12 of exam from offset 14. The cast
        // matters where char is signed: a byte of 0x80 or more would compare as negative.
        if (request.method == QLatin1String("POST") && body.size() == 26 &&
            quint8(body[0]) == TestCourseService::kExamCheck)
            out << " exam check: lid " << body.mid(2, 12).toHex() << ", exam " << body.mid(14, 12).toHex();
        // endl also flushes, so the line shows at once even when the output goes to a pipe or a
        // file.
        out << Qt::endl;
    });
    // The ports are asked of the server and not taken from the options, since an option of 0
    // leaves the choice to the system.
    out << "course service " << TP_SERVICE_HOST << " on 127.0.0.1" << Qt::endl
        << "  proxy:  127.0.0.1:" << server.proxyPort() << Qt::endl
        << "  https:  127.0.0.1:" << server.tlsPort() << Qt::endl
        << "  authority: " << server.ca.caFile() << Qt::endl
        << "  download servers: dl0-dl19." << TP_CONTENT_HOST << Qt::endl;
    return app.exec();
}
