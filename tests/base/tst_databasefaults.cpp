// Start-up over a library database it cannot use: a damaged or cut file, a
// read-only file system, a full one, a newer build's file and one whose
// upgrade fails each end in a message, never a crash or a quiet start, and
// the file stays as it was unless the user chooses a new library (which
// keeps the old file under another name). A library another program (a
// python3 process) holds is in use, not damaged: it is offered again, never
// replaced.
//
// The file-system rows mount small tmpfs folders in a mount namespace of
// this test process alone (root only; other users skip them).
#include "support/LockHolder.h"
#include "support/TestData.h"
#include "support/TestDb.h"

#include "base/Configs.h"
#include "base/Database.h"
#include "app/Main.h"
#include "widgets/WDialog.h"
#include "app/Win.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <QTranslator>
#include <QtTest>

#include <sched.h>
#include <sys/mount.h>

#include <functional>

namespace {

// Answers each modal WDialog as it appears, in turn.
void onModals(QList<std::function<void(WDialog *)>> handlers)
{
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, handlers]() mutable {
        auto *dialog = qobject_cast<WDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || dialog->property("answered").toBool())
            return;
        dialog->setProperty("answered", true);
        handlers.takeFirst()(dialog);
        if (handlers.isEmpty()) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

QPushButton *button(WDialog *dialog, const QString &text)
{
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

struct Seen
{
    QString message;
    QStringList buttons;
};

std::function<void(WDialog *)> press(Seen *seen, const QString &which)
{
    return [seen, which](WDialog *dialog) {
        if (auto *label = qobject_cast<QLabel *>(dialog->Body()))  // the language dialog holds a list
            seen->message = label->text();
        for (QPushButton *b : dialog->findChildren<QPushButton *>())
            seen->buttons << b->text();
        QTest::mouseClick(button(dialog, which), Qt::LeftButton);
    };
}

// A library of one course, as a user's file would be: as this build leaves
// it (write-ahead log), or as older builds left it (rollback journal).
QByteArray LibraryFile(bool log = false)
{
    TestData data;
    if (!TestDb::Start(false))
        return QByteArray();
    QSqlQuery insert;
    insert.prepare("INSERT INTO courses (lid, cid, info, path, last) VALUES (?, ?, ?, ?, ?)");
    insert.addBindValue(QByteArray(12, '\1'));
    insert.addBindValue(QByteArray(12, '\2'));
    insert.addBindValue(QString("{\"name\":\"%1\"}").arg(QString(3000, 'x')));  // a few pages
    insert.addBindValue("/courses/one");
    insert.addBindValue(1);
    insert.exec();
    QSqlQuery().exec("INSERT INTO configs (key, val) VALUES ('plang', 'English')");
    if (!log)
        QSqlQuery().exec("PRAGMA journal_mode = DELETE");
    TestDb::Stop();
    QFile file(data.dataDir() + "/ov5.db");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file with a table of the library's first schema step already in it,
// made by something else: that step cannot apply.
QByteArray PlantedFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("planted.db");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "planted");
        db.setDatabaseName(path);
        if (db.open())
            QSqlQuery(db).exec("CREATE TABLE uploads (x)");
        db.close();
    }
    QSqlDatabase::removeDatabase("planted");
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a newer build left: its 'ver' row names a version past this build's and its uploads table has
// a column that must be filled, which this build's inserts do not know.
QByteArray NewerRowFile(int userVersion)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("newer.db");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "newer");
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            for (const char *statement :
                 {"CREATE TABLE courses (lid BLOB, cid BLOB, data BLOB, info TEXT, path TEXT, sync INTEGER, "
                  "star INTEGER, last INTEGER, PRIMARY KEY (lid, cid))",
                  "CREATE TABLE downloads (id INTEGER PRIMARY KEY AUTOINCREMENT, lid BLOB, cid BLOB, mid BLOB, "
                  "low INTEGER, size INTEGER, name TEXT)",
                  "CREATE UNIQUE INDEX uniq ON downloads (lid, cid, mid, low)",
                  "CREATE TABLE uploads (id INTEGER PRIMARY KEY AUTOINCREMENT, body BLOB, sent INTEGER NOT NULL)",
                  "CREATE TABLE metas (id BLOB, key INTEGER, num INTEGER, buf BLOB, PRIMARY KEY (id, key))",
                  "CREATE TABLE configs (key TEXT PRIMARY KEY, val BLOB)",
                  "INSERT INTO configs (key, val) VALUES ('ver', '99')",  // a version no build has made yet
                  "INSERT INTO configs (key, val) VALUES ('plang', 'English')"})
                q.exec(statement);
            q.exec(QString("PRAGMA user_version = %1").arg(userVersion));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("newer");
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

QByteArray Read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

bool Mount(const QString &folder, const QByteArray &options)
{
    return mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0;
}

} // namespace

class TestDatabaseFaults : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Mounts made below stay inside this process's own namespace.
        privateMounts = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        library = LibraryFile();
        QVERIFY(library.size() > 8192);
        logLibrary = LibraryFile(true);
        QVERIFY(logLibrary.size() > 8192);
    }

    void cleanup()
    {
        TestDb::Stop();
        delete CONFS;
        CONFS = nullptr;
    }

    void refusedAndKept_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");  // part of the English message
        QTest::addColumn<QStringList>("buttons");
        const QStringList both{"Close the Program", "Start a New Library"};
        QTest::newRow("not a database") << "garbage" << "is damaged and cannot be read (file is not a database)" << both;
        QTest::newRow("cut in half") << "half" << "is damaged and cannot be read (database disk image is malformed)"
                                     << both;
        QTest::newRow("cut inside the header") << "header" << "is damaged" << both;
        QTest::newRow("read-only file system") << "readonly" << "cannot be written (attempt to write a readonly database)"
                                               << QStringList{"Close the Program"};
        QTest::newRow("full file system") << "full" << "cannot be written (database or disk is full)"
                                          << QStringList{"Close the Program"};
        QTest::newRow("full file system, first run") << "full first" << "cannot be written (database or disk is full)"
                                                     << QStringList{"Close the Program"};
        QTest::newRow("newer build's file") << "newer" << "comes from a newer version of the program than this one (5.3.3.33)"
                                            << QStringList{"Close the Program"};
        // Its 'ver' row says 2 and its uploads take a column this build
        // cannot fill: every record would fail to insert.
        QTest::newRow("newer build's file by its version row") << "newer row" << "comes from a newer version"
                                                               << QStringList{"Close the Program"};
        QTest::newRow("newer build's file by its version row, stamped 1")
            << "newer row stamped" << "comes from a newer version" << QStringList{"Close the Program"};
        QTest::newRow("read-only file system, write-ahead log") << "readonly log" << "cannot be written ("
                                                                << QStringList{"Close the Program"};
        QTest::newRow("full file system, write-ahead log") << "full log" << "cannot be written ("
                                                           << QStringList{"Close the Program"};
        QTest::newRow("upgrade step fails") << "planted"
                                            << "could not be brought up to date for this version of the program "
                                               "(table uploads already exists)"
                                            << QStringList{"Close the Program"};
    }

    // Each fault ends start-up at its message; closing leaves the file byte
    // for byte as it was, and nothing else of start-up runs.
    void refusedAndKept()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        QFETCH(QStringList, buttons);
        TestData data;
        const QString folder = data.dataDir();
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + "/ov5.db";
        QByteArray bytes = library;
        if (fault == "garbage")
            bytes = QByteArray(20000, '\x5a');
        else if (fault == "half")
            bytes = library.left(library.size() / 2);
        else if (fault == "header")
            bytes = library.left(60);
        else if (fault == "newer")
            qToBigEndian<qint32>(Database::kVersion + 1, bytes.data() + 60);  // the header's user version
        else if (fault == "planted")
            bytes = PlantedFile();
        else if (fault.startsWith("newer row"))
            bytes = NewerRowFile(fault.endsWith("stamped") ? 1 : 0);
        else if (fault.endsWith(" log"))
            bytes = logLibrary;
        const bool mounted = fault.startsWith("readonly") || fault.startsWith("full");
        if (fault == "full first")
            bytes.clear();  // SQLite leaves the empty file it made
        if (mounted) {
            if (!privateMounts)
                QSKIP("needs a private mount namespace (root)");
            QVERIFY(Mount(folder, fault.startsWith("full") ? "size=" + QByteArray::number(library.size() + 8192) : "size=1m"));
        }
        if (fault != "full first")
            QVERIFY(Write(file, bytes));
        if (fault.startsWith("readonly"))
            QVERIFY(mount(nullptr, QFile::encodeName(folder).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0);
        if (fault.startsWith("full")) {
            QFile fill(folder + "/fill");
            QVERIFY(fill.open(QIODevice::WriteOnly));
            const QByteArray block(4096, '\0');
            while (fill.write(block) == block.size() && fill.flush()) {
            }
        }

        Seen seen;
        onModals({press(&seen, "Close the Program")});
        QTranslator translator;
        int exitCode = -1;
        Win *win = Main::Boot(translator, &exitCode);
        const QByteArray after = Read(file);
        const QStringList left = QDir(folder).entryList(QDir::Files);
        if (mounted)
            umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
        QVERIFY(!win);
        QVERIFY2(seen.message.contains(message), qPrintable(seen.message));
        QCOMPARE(seen.buttons, buttons);
        QVERIFY(!CONFS);
        QVERIFY(translator.isEmpty());
        QCOMPARE(after, bytes);
        QVERIFY2(left.filter("damaged").isEmpty(), qPrintable(left.join(' ')));
        if (!mounted)
            QCOMPARE(left, QStringList({"ov5.db"}));  // nor a log or an index left beside it
    }

    void lockedAtStart_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("log");     // the file keeps a write-ahead log, as this build leaves it
        QTest::addColumn<QString>("then");  // what the user presses: "Close" or "Retry" once the lock went
        QTest::newRow("read lock") << int(LockHolder::Read) << true << QString();
        QTest::newRow("read lock, rollback journal") << int(LockHolder::Read) << false << QString();
        QTest::newRow("write lock, closed") << int(LockHolder::Write) << true << "Close";
        QTest::newRow("write lock, retried") << int(LockHolder::Write) << true << "Retry";
        QTest::newRow("exclusive lock, rollback journal, closed") << int(LockHolder::Exclusive) << false << "Close";
        QTest::newRow("exclusive lock, rollback journal, retried") << int(LockHolder::Exclusive) << false << "Retry";
    }

    // A library another program holds at start is in use, not damaged nor
    // read-only: a read lock keeps nothing from starting; a write lock asks
    // to retry or close, and never offers to replace the library. Closing
    // leaves it byte for byte; retrying once the lock went starts on it.
    void lockedAtStart()
    {
        QFETCH(int, kind);
        QFETCH(bool, log);
        QFETCH(QString, then);
        TestData data;
        const QString folder = data.dataDir();
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + "/ov5.db";
        const QByteArray bytes = log ? logLibrary : library;
        QVERIFY(Write(file, bytes));
        LockHolder holder;
        QVERIFY(holder.Hold(file, LockHolder::Kind(kind)));

        // Answers the dialog (one that should not come is closed).
        Seen seen;
        QTimer answer;
        answer.setInterval(20);
        connect(&answer, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<WDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || dialog->property("answered").toBool())
                return;
            dialog->setProperty("answered", true);
            if (then == "Retry")
                holder.Release();
            press(&seen, then == "Retry" ? "Retry" : "Close the Program")(dialog);
        });
        answer.start();
        QTranslator translator;
        int exitCode = -1;
        Win *win = Main::Boot(translator, &exitCode);
        holder.Release();
        const QStringList left = QDir(folder).entryList(QDir::Files);
        const bool started = win != nullptr;
        if (win) {
            // The library it started on is the user's, with its course.
            QCOMPARE(TestDb::Count("SELECT * FROM courses"), 1);
            delete win;
            QCoreApplication::removeTranslator(&translator);
            TestDb::Stop();
        }
        qInfo("message: %s; buttons: %s; started: %s", qPrintable(seen.message), qPrintable(seen.buttons.join(", ")),
              started ? "yes" : "no");
        QVERIFY2(left.filter("damaged").isEmpty(), qPrintable(left.join(' ')));
        if (then.isEmpty()) {
            QVERIFY(started);
            QVERIFY2(seen.message.isEmpty(), qPrintable(seen.message));
            return;
        }
        QVERIFY2(seen.message.contains("The library is in use by another program"), qPrintable(seen.message));
        QCOMPARE(seen.buttons, QStringList({"Close the Program", "Retry"}));
        QCOMPARE(started, then == "Retry");
        if (then == "Close")
            QCOMPARE(Read(file), bytes);
    }

    // Choosing a new library keeps the damaged file under a dated name and
    // goes on as a first run.
    void newLibraryKeepsTheDamagedFile()
    {
        TestData data;
        const QString folder = data.dataDir();
        QVERIFY(QDir().mkpath(folder));
        const QByteArray cut = library.left(library.size() / 2);
        QVERIFY(Write(folder + "/ov5.db", cut));

        Seen seen, language;
        onModals({press(&seen, "Start a New Library"), [&](WDialog *dialog) {
                      auto *list = dialog->findChild<QListWidget *>();
                      list->setCurrentItem(list->findItems("English", Qt::MatchExactly).first());
                      press(&language, "Select")(dialog);
                  }});
        QTranslator translator;
        int exitCode = -1;
        Win *win = Main::Boot(translator, &exitCode);
        QVERIFY(win);
        delete win;
        QCoreApplication::removeTranslator(&translator);
        QVERIFY(seen.message.contains("is damaged"));
        const QStringList kept = QDir(folder).entryList({"ov5@*.damaged"}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(Read(folder + "/" + kept.first()), cut);
        QSqlQuery ver("SELECT val FROM configs WHERE key='ver'");
        QVERIFY(ver.next());
        QCOMPARE(ver.value(0).toString(), QString("1"));
    }

private:
    bool privateMounts = false;
    QByteArray library;     // rollback journal, as older builds left it
    QByteArray logLibrary;  // write-ahead log, as this build leaves it
};

QTEST_MAIN(TestDatabaseFaults)
#include "tst_databasefaults.moc"
