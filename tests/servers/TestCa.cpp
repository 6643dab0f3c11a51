#include "TestCa.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslConfiguration>

namespace {

bool run(const QString &folder, const QStringList &arguments, QString *error)
{
    QProcess openssl;
    openssl.setWorkingDirectory(folder);
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), arguments);
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("openssl %1 failed: %2")
                         .arg(arguments.value(0), QString::fromLocal8Bit(openssl.readAll()) + openssl.errorString());
        return false;
    }
    return true;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TestCa::TestCa(const QString &folder) : folder(folder.isEmpty() ? temporary.path() : folder)
{
    QDir().mkpath(this->folder);
}

QString TestCa::caFile() const
{
    return QDir(folder).absoluteFilePath(QStringLiteral("ca.pem"));
}

bool TestCa::Make(const QStringList &hosts, QString *error)
{
    QStringList names = hosts;
    names << QStringLiteral("localhost");
    names.removeDuplicates();
    QStringList alt;
    for (const QString &name : qAsConst(names))
        alt << QStringLiteral("DNS:") + name;
    alt << QStringLiteral("IP:127.0.0.1");
    const QByteArray extensions = "subjectAltName=" + alt.join(QLatin1Char(',')).toLatin1() +
                                  "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n";

    const QDir dir(folder);
    const bool reuse = readFile(dir.absoluteFilePath(QStringLiteral("ext.cnf"))) == extensions &&
                       QFile::exists(dir.absoluteFilePath(QStringLiteral("server.pem")));
    if (!reuse) {
        QFile ext(dir.absoluteFilePath(QStringLiteral("ext.cnf")));
        if (!ext.open(QIODevice::WriteOnly | QIODevice::Truncate) || ext.write(extensions) != extensions.size()) {
            if (error)
                *error = QStringLiteral("cannot write ") + ext.fileName();
            return false;
        }
        ext.close();
        const QStringList steps[] = {
            {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days", "3650",
             "-subj", "/CN=TesraPlayer Test CA", "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
             "keyUsage=critical,keyCertSign,cRLSign"},
            {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr", "-subj",
             "/CN=" + hosts.value(0, QStringLiteral("localhost"))},
            {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out",
             "server.pem", "-days", "3650", "-extfile", "ext.cnf"},
        };
        for (const QStringList &step : steps)
            if (!run(folder, step, error))
                return false;
    }

    ca = QSslCertificate(readFile(dir.absoluteFilePath(QStringLiteral("ca.pem"))));
    certificate = QSslCertificate(readFile(dir.absoluteFilePath(QStringLiteral("server.pem"))));
    key = QSslKey(readFile(dir.absoluteFilePath(QStringLiteral("server.key"))), QSsl::Rsa);
    if (ca.isNull() || certificate.isNull() || key.isNull()) {
        if (error)
            *error = QStringLiteral("the certificate files in %1 cannot be read").arg(folder);
        return false;
    }
    return true;
}

void TestCa::Trust() const
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificate(ca);
    QSslConfiguration::setDefaultConfiguration(configuration);
}
