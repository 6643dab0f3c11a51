// The player side of the fault soak, headless, killed at random by
// scripts/soak.sh and started again:
//   soak_player PROXY_PORT CA_FILE STORE_DIR FILES MADE_LOG NEW_UPLOADS
// HOME and the application name ("soak") give it its own "ov5.db". On its
// first start it adds the soak's course (STORE_DIR its storage folder) and
// queues the even-numbered of the FILES lesson files for download, all in
// one transaction; the odd-numbered ones are fetched one after another by
// the progressive fetcher as playback fetches them. Each start sends the
// stored uploads, then stores and sends NEW_UPLOADS new records, each
// logged to MADE_LOG (hex of the framed record) once it is stored. It quits
// with 0 when every file is complete and no upload is left.
#include "support/TestDb.h"

#include "base/UploadQueue.h"
#include "base/WriteQueue.h"
#include "downloads/DownloadQueue.h"
#include "base/CourseStore.h"
#include "playback/Downloader.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTimer>
#include <QVariant>

namespace {
const QByteArray kLid = QByteArray::fromHex("7e5a0000000000000000d0ff");
const QByteArray kCid = QByteArray::fromHex("7e5a0000000000000000c0ff");

QByteArray Mid(int n)
{
    return QByteArray::fromHex("7e5a0000000000000000e0") + char(n);
}

qint64 Size(const QString &path)
{
    QFile file(path);
    return file.exists() ? file.size() : 0;
}
}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("soak"));
    QStandardPaths::setTestModeEnabled(true);
    if (argc < 7)
        return 2;
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(tls.caCertificates() + QSslCertificate::fromPath(QString::fromLocal8Bit(argv[2])));
    QSslConfiguration::setDefaultConfiguration(tls);
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), quint16(QByteArray(argv[1]).toInt())));
    const QString store = QString::fromLocal8Bit(argv[3]);
    const int files = QByteArray(argv[4]).toInt();
    QFile made(QString::fromLocal8Bit(argv[5]));
    const int newUploads = QByteArray(argv[6]).toInt();
    if (!made.open(QIODevice::Append) || !TestDb::Start())
        return 3;

    // Sizes of the served files, as a descriptor would give them.
    QVector<qint64> sizes(files);
    for (int n = 0; n < files; ++n)
        sizes[n] = Size(store + QStringLiteral("/../served/") + CourseStore::MediaName(Mid(n), false));

    QSqlQuery seeded(QStringLiteral("SELECT 1 FROM configs WHERE key='soak'"));
    if (!seeded.next()) {
        QSqlDatabase db = QSqlDatabase::database();
        db.transaction();
        QSqlQuery q;
        q.prepare(QStringLiteral("INSERT INTO courses (lid, cid, info, path, last) VALUES (?, ?, '{}', ?, 0)"));
        q.addBindValue(kLid);
        q.addBindValue(kCid);
        q.addBindValue(store);
        q.exec();
        for (int n = 0; n < files; n += 2) {
            q.prepare(QStringLiteral("INSERT INTO downloads (lid, cid, mid, low, size, name) VALUES (?, ?, ?, 0, ?, ?)"));
            q.addBindValue(kLid);
            q.addBindValue(kCid);
            q.addBindValue(Mid(n));
            q.addBindValue(sizes[n]);
            q.addBindValue(QStringLiteral("file %1").arg(n));
            q.exec();
        }
        q.exec(QStringLiteral("INSERT INTO configs (key, val) VALUES ('soak', '1')"));
        db.commit();
    }
    seeded.finish();

    int code = 1;
    {
        QNetworkAccessManager network;
        UploadQueue uploads(&network);
        uploads.Resend();
        // A record counts as made once it is in the library: another
        // program may hold the file, and a kill meanwhile loses what only
        // waited in memory, as it would for the player.
        QByteArrayList madeLines;
        for (int i = 0; i < newUploads; ++i) {
            QByteArray id(12, '\0');
            for (char &c : id)
                c = char(QRandomGenerator::global()->bounded(256));
            const QByteArray body = UploadQueue::ViewRecord(id, {{0, 60}, {120, 600}});
            uploads.Add(UploadQueue::kWatched, kLid, kCid, body, false);
            madeLines.append(UploadQueue::Frame(UploadQueue::kWatched, kLid, kCid, body).toHex() + '\n');
        }
        QTimer stored;
        const auto writeMade = [&] {
            if (!stored.isActive() || WriteQueue::Instance().Count() != 0)
                return;
            for (const QByteArray &line : madeLines)
                made.write(line);
            made.flush();
            stored.stop();
        };
        QObject::connect(&stored, &QTimer::timeout, &app, writeMade);
        stored.start(20);

        DownloadQueue queue(33);
        queue.Load();
        queue.SetClock([] { return QDateTime(QDate(2024, 3, 12), QTime(12, 0)); });
        queue.Set(0, 24);

        // The odd files, fetched the way the decoder has its fetcher fetch
        // an incomplete lesson: a run per try, a new one after a failure.
        QFile lesson;
        Downloader fetcher([] {}, &lesson, 33);
        int current = -1;
        int fetchRun = 0;
        const auto path = [&](int n) { return CourseStore::LessonPath(store, Mid(n), false); };
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &app, [&] {
            if (fetcher.running == fetchRun && fetchRun != 0)
                return;  // fetching
            if (current >= 0) {
                QMutexLocker lock(&fetcher.fileLock);
                lesson.close();
            }
            // The next odd file not complete yet (the same one again after a failure).
            current = -1;
            for (int n = 1; n < files; n += 2)
                if (Size(path(n)) < sizes[n]) {
                    current = n;
                    break;
                }
            if (current >= 0) {
                QMutexLocker lock(&fetcher.fileLock);
                lesson.setFileName(path(current));
                if (!lesson.open(QIODevice::ReadWrite))
                    return;
            }
            if (current >= 0) {
                fetchRun = fetcher.Begin(lesson.size());
                const CourseStore::LessonFile file = CourseStore::Lesson(store, kLid, kCid, Mid(current), false);
                fetcher.Fetch(fetchRun, {0, 1}, file.server, file.remote, sizes[current]);
                return;
            }
            QSqlQuery left(QStringLiteral("SELECT (SELECT count(*) FROM uploads) + (SELECT count(*) FROM downloads)"));
            if (left.next() && left.value(0).toInt() == 0 && WriteQueue::Instance().Count() == 0)
                QCoreApplication::exit(0);
        });
        poll.start(100);
        code = app.exec();
        fetcher.Cancel(fetchRun);
        WriteQueue::Instance().Flush();
        writeMade();
    }
    TestDb::Stop();
    return code;
}
