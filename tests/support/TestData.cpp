#include "TestData.h"

#include <QNetworkProxy>
#include <QStandardPaths>

TestData::TestData() : oldHome(qgetenv("HOME"))
{
    QStandardPaths::setTestModeEnabled(true);
    qputenv("HOME", dir.path().toLocal8Bit());
    // Requests of the product (the window's update check, uploads, lesson
    // fetches) name real host names. Unless a test routes them to its own
    // servers, they go to a proxy port on loopback that refuses them, so
    // no test ever looks a name up or leaves the machine.
    if (QNetworkProxy::applicationProxy().type() != QNetworkProxy::HttpProxy)
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 9));
    // Start-up makes the player follow the system's proxy settings, which
    // on Linux are these variables: the same refusing port.
    for (const char *name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        qputenv(name, "http://127.0.0.1:9");
    qunsetenv("no_proxy");
    qunsetenv("NO_PROXY");
}

TestData::~TestData()
{
    qputenv("HOME", oldHome);
}

QString TestData::dataDir() const
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

QString TestData::source(const QString &relative)
{
    return QString::fromLocal8Bit(qgetenv("TP_SOURCE_DIR")) + "/tests/" + relative;
}
