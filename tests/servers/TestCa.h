#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A certificate authority made for one test run with the openssl command,
// and a server certificate it signed for the given host names (wildcards
// allowed; "localhost" and 127.0.0.1 are always added). Trust() makes this
// process, and only this process, accept it: the product's TLS checks stay
// as they are.
class TestCa
{
public:
    // folder: where the files go; empty means a temporary folder removed
    // with this object. Existing files there are reused when they cover
    // the same host names.
    explicit TestCa(const QString &folder = QString());

    // Makes (or reuses) the files; on failure answers false with *error set.
    bool Make(const QStringList &hosts, QString *error = nullptr);
    // Adds the authority to this process's default TLS configuration.
    void Trust() const;

    QString caFile() const;  // the authority's certificate, PEM
    QSslCertificate ca;
    QSslCertificate certificate;
    QSslKey key;

private:
    QTemporaryDir temporary;
    QString folder;
};
