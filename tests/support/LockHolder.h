#pragma once

// Another program holding the library: a python3 process with its own
// SQLite connection that takes a lock on the file and keeps it until told
// to let go, as a backup, a sync tool or the sqlite3 shell would.
#include <QProcess>
#include <QString>
#include <QStringList>

class LockHolder
{
public:
    enum Kind {
        Read,       // a read transaction (a backup reading the file)
        Write,      // the write lock of a transaction that has begun writing
        Exclusive,  // BEGIN EXCLUSIVE: in a rollback-journal file not even readers get in
    };

    ~LockHolder() { Release(); }

    // Starts the process and waits until it holds the lock; with
    // releaseAfterMs it lets go by itself that long after (while this
    // process may be blocked), else when Release asks.
    bool Hold(const QString &database, Kind kind, int releaseAfterMs = -1)
    {
        static const char *const statements[] = {
            "con.execute('BEGIN'); con.execute('SELECT count(*) FROM sqlite_master').fetchall()",
            "con.execute('BEGIN IMMEDIATE')",
            "con.execute('BEGIN EXCLUSIVE')",
        };
        const QString script = QStringLiteral(
                                   "import sqlite3, sys, time\n"
                                   "con = sqlite3.connect(sys.argv[1], timeout=10, isolation_level=None)\n"
                                   "%1\n"
                                   "print('held', flush=True)\n"
                                   "if float(sys.argv[2]) < 0: sys.stdin.readline()\n"
                                   "else: time.sleep(float(sys.argv[2]))\n"
                                   "con.execute('ROLLBACK')\n"
                                   "con.close()\n")
                                   .arg(QString::fromLatin1(statements[kind]));
        process.start(QStringLiteral("python3"),
                      {QStringLiteral("-c"), script, database, QString::number(releaseAfterMs / 1000.0)});
        if (!process.waitForStarted(5000))
            return false;
        while (process.state() == QProcess::Running && !process.canReadLine())
            process.waitForReadyRead(10000);
        return process.readLine().trimmed() == "held";
    }

    void Release()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.write("\n");
        if (!process.waitForFinished(10000))
            process.kill();
        process.waitForFinished(1000);
    }

    // Whether another program can take the write lock now, waiting for it
    // no longer than waitMs: false while this process (or any) still holds
    // a lock that keeps writers out.
    static bool Writable(const QString &database, int waitMs = 0)
    {
        QProcess probe;
        probe.start(QStringLiteral("python3"),
                    {QStringLiteral("-c"),
                     QStringLiteral("import sqlite3, sys\n"
                                    "con = sqlite3.connect(sys.argv[1], timeout=%1, isolation_level=None)\n"
                                    "con.execute('BEGIN IMMEDIATE')\n"
                                    "con.execute('ROLLBACK')\n")
                         .arg(waitMs / 1000.0),
                     database});
        return probe.waitForFinished(waitMs + 10000) && probe.exitStatus() == QProcess::NormalExit &&
               probe.exitCode() == 0;
    }

private:
    QProcess process;
};
