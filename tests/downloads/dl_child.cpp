// The player's download queue alone, for tst_downloads to kill in the
// middle of a file: it opens the test's database (same HOME, same
// application name), reaches the test servers through their proxy, trusts
// their authority, downloads inside an all-day window and quits once the
// list is empty.  Usage: dl_child PROXY_PORT CA_FILE
#include "support/TestDb.h"

#include "downloads/DownloadQueue.h"

#include <QApplication>
#include <QNetworkProxy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTimer>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tst_downloads"));
    QStandardPaths::setTestModeEnabled(true);
    if (argc < 3)
        return 2;
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(tls.caCertificates() + QSslCertificate::fromPath(QString::fromLocal8Bit(argv[2])));
    QSslConfiguration::setDefaultConfiguration(tls);
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), quint16(QByteArray(argv[1]).toInt())));
    if (!TestDb::Start())
        return 3;
    int code = 0;
    {
        DownloadQueue queue(33);
        queue.Load();
        queue.SetClock([] { return QDateTime(QDate(2024, 3, 12), QTime(12, 0)); });
        queue.Set(0, 24);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &app, [&queue] {
            if (queue.Entries().isEmpty())
                QCoreApplication::quit();
        });
        poll.start(50);
        code = app.exec();
    }
    TestDb::Stop();
    return code;
}
