#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlError>

// The numbers of the "metas" table (a lesson's resume second, an exam's
// retake reference time), read and written in one place: a write waits in
// WriteQueue while another program holds the library, and a read meanwhile
// answers the waiting value. GUI thread only (default connection).
class Metas
{
public:
    // The number of id under key; false when none is stored (nor waits).
    static bool Num(const QByteArray &id, int key, qint64 *num);
    static void SetNum(const QByteArray &id, int key, qint64 num);
    // Writes the number on the given connection at once: SetNum's job, and
    // the forced end at a signal, which has a connection of its own.
    static QSqlError Store(const QSqlDatabase &library, const QByteArray &id, int key, qint64 num);
};
