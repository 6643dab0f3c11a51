// Download queue benchmark: drives the scheduled download queue against the
// test download servers (TLS through the loopback test proxy) and prints
//   1. its throughput bringing a whole lesson file to disk, next to a plain
//      GET of the same address over the same path;
//   2. the growth of this process's resident memory while it does (the
//      servers run in a child process, so only the queue is measured);
//   3. how long Pause(true, mid) takes to return (the worker has closed
//      the file) while receiving and while waiting in its back-off.
// Used by bench/downloads.sh:  downloads_bench [MB] [STOPS]
// The child:                   downloads_bench serve FOLDER
// (prints "<proxy port> <authority file>", then takes the commands
// "trickle <bytes/s>", "cut0" and "clear" on its standard input).
#include "TestDownloadHost.h"
#include "TestServer.h"
#include "support/TestData.h"
#include "support/TestDb.h"

#include "base/CourseItem.h"
#include "base/CourseStore.h"
#include "downloads/DownloadQueue.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QSqlQuery>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const QByteArray kLid = QByteArray::fromHex("0123456789abcdef01234567");
const QByteArray kCid = QByteArray::fromHex("89abcdef0123456789abcdef");
const QByteArray kMid = QByteArray::fromHex("aaaaaaaaaaaaaaaaaaaaaaaa");

QString Prefix()
{
    return QLatin1Char('/') + CourseStore::Hex(kLid) + QLatin1Char('/') + CourseStore::Hex(kCid) + QLatin1Char('/');
}

// Runs the event loop until done() holds or ms passed; answers done().
template <class F> bool Wait(F done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// CPU seconds this process (all its threads) has used.
double Cpu()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Resident memory of this process in kB.
qint64 Rss()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

QByteArray Digest(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (file.open(QIODevice::ReadOnly))
        hash.addData(&file);
    return hash.result();
}

void Summary(const char *what, QVector<double> values)
{
    std::sort(values.begin(), values.end());
    std::printf("  %s: median %.1f ms, max %.1f ms over %d stops\n", what, values[values.size() / 2], values.last(),
                int(values.size()));
}

int Serve(const QString &folder)
{
    TestServer server({QStringLiteral(TP_CONTENT_HOST), QStringLiteral("*." TP_CONTENT_HOST)});
    QString error;
    if (!server.Listen(0, &error)) {
        std::fprintf(stderr, "downloads_bench: %s\n", qPrintable(error));
        return 1;
    }
    TestDownloadHost host(&server);
    host.Serve(Prefix(), folder);
    std::printf("%d %s\n", int(server.proxyPort()), qPrintable(server.ca.caFile()));
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char line[128];
        const ssize_t n = ::read(STDIN_FILENO, line, sizeof line - 1);
        if (n <= 0) {
            QCoreApplication::quit();
            return;
        }
        for (const QByteArray &command : QByteArray(line, int(n)).split('\n')) {
            if (command.startsWith("trickle "))
                host.SetDefault(TestDownloadHost::Trickle(command.mid(8).toInt()));
            else if (command == "cut0")
                host.SetDefault(TestDownloadHost::Cut(0));
            else if (command == "clear")
                host.ClearFaults();
        }
    });
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 2 && QByteArray(argv[1]) == "serve")
        return Serve(QString::fromLocal8Bit(argv[2]));
    const int megabytes = argc > 1 ? QByteArray(argv[1]).toInt() : 200;
    const int stops = argc > 2 ? QByteArray(argv[2]).toInt() : 10;

    TestData data;  // private HOME and database
    QTemporaryDir remote;
    QTemporaryDir storage;
    const QString name = CourseStore::MediaName(kMid, false);
    const QString served = remote.filePath(name);
    const QString local = storage.filePath(name);
    {
        // Written a megabyte at a time, so this process never holds the file.
        QFile file(served);
        file.open(QIODevice::WriteOnly);
        QByteArray block(1024 * 1024, Qt::Uninitialized);
        QRandomGenerator random(1);
        for (int m = 0; m < megabytes; ++m) {
            random.fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
            file.write(block);
        }
    }
    const qint64 size = qint64(megabytes) * 1024 * 1024;

    // The servers in a child process: their buffers are not ours.
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("serve"), remote.path()});
    if (!child.waitForStarted() || !Wait([&] { return child.canReadLine(); }, 30000)) {
        std::fprintf(stderr, "downloads_bench: the servers did not start\n");
        return 1;
    }
    const QList<QByteArray> hello = child.readLine().trimmed().split(' ');
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(tls.caCertificates() + QSslCertificate::fromPath(QString::fromLocal8Bit(hello.value(1))));
    QSslConfiguration::setDefaultConfiguration(tls);
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), quint16(hello.value(0).toInt())));
    auto command = [&child](const char *text) {
        child.write(QByteArray(text) + '\n');
        child.waitForBytesWritten();
        QThread::msleep(50);
    };

    if (!TestDb::Start()) {
        std::fprintf(stderr, "downloads_bench: no database\n");
        return 1;
    }
    QSqlQuery query;
    query.prepare(QStringLiteral("INSERT INTO courses (lid, cid, info, data, path, sync) VALUES (?, ?, '{}', '[]', ?, 0)"));
    query.addBindValue(kLid);
    query.addBindValue(kCid);
    query.addBindValue(storage.path());
    query.exec();
    auto queueFile = [&]() {
        QSqlQuery insert;
        insert.prepare(QStringLiteral("INSERT INTO downloads (lid, cid, mid, low, size, name) VALUES (?, ?, ?, 0, ?, 'x')"));
        insert.addBindValue(kLid);
        insert.addBindValue(kCid);
        insert.addBindValue(kMid);
        insert.addBindValue(size);
        insert.exec();
        return insert.lastInsertId().toLongLong();
    };

    // 1.-2. Throughput and memory. The rounds alternate the queue and the
    // plain GET, the queue first, so that its first round starts in a
    // process that has never held a transfer's buffers.
    const QUrl address(QStringLiteral("https://dl0." TP_CONTENT_HOST) + Prefix() + name + QStringLiteral("?bytes=0"));
    QNetworkAccessManager plain;
    // Each round's ratio compares two transfers made moments apart, so a
    // machine whose load changes between rounds moves both; the median of
    // the rounds' ratios is the figure.
    std::vector<double> rateRatios, cpuRatios, queueRates, plainRates;
    qint64 growth = 0;
    const int rounds = std::max(5, qEnvironmentVariableIntValue("ROUNDS"));
    std::printf("download queue, %d MB over TLS through the loopback proxy, %d interleaved rounds:\n", megabytes,
                rounds);
    for (int round = 0; round < rounds; ++round) {
        QFile::remove(local);
        const qint64 id = queueFile();
        double queueRate, queueCpu;
        {
            DownloadQueue queue(33);
            queue.Load();
            queue.SetClock([] { return QDateTime(QDate(2024, 3, 12), QTime(12, 0)); });
            Wait([] { return false; }, 200);  // settle before the first sample
            const qint64 before = Rss();
            qint64 peak = before;
            QTimer sample;
            QObject::connect(&sample, &QTimer::timeout, [&] { peak = std::max(peak, Rss()); });
            sample.start(20);
            QElapsedTimer clock;
            clock.start();
            const double cpu = Cpu();
            queue.Set(0, 24);
            Wait([&] { return queue.Entries().isEmpty(); }, 300000);
            const double seconds = clock.nsecsElapsed() / 1e9;
            queueCpu = (Cpu() - cpu) * 1000 / megabytes;
            sample.stop();
            peak = std::max(peak, Rss());
            if (!queue.Entries().isEmpty() || Digest(local) != Digest(served)) {
                std::fprintf(stderr, "downloads_bench: the queue did not bring the file whole (row %lld)\n", id);
                return 1;
            }
            queueRate = megabytes / seconds;
            growth = std::max(growth, peak - before);
        }

        QElapsedTimer clock;
        clock.start();
        const double cpu = Cpu();
        QNetworkReply *reply = plain.get(QNetworkRequest(address));
        qint64 received = 0;
        QObject::connect(reply, &QNetworkReply::readyRead, [&] { received += reply->readAll().size(); });
        Wait([&] { return reply->isFinished(); }, 300000);
        received += reply->readAll().size();
        reply->deleteLater();
        if (received != size) {
            std::fprintf(stderr, "downloads_bench: the plain GET brought %lld bytes\n", received);
            return 1;
        }
        const double plainRate = megabytes / (clock.nsecsElapsed() / 1e9);
        const double plainCpu = (Cpu() - cpu) * 1000 / megabytes;
        std::printf("  round %d: queue to disk %6.1f MB/s, %5.2f CPU ms/MB; plain GET %6.1f MB/s, %5.2f CPU ms/MB;"
                    " %.2f x the rate, %.2f x the CPU\n",
                    round + 1, queueRate, queueCpu, plainRate, plainCpu, queueRate / plainRate, queueCpu / plainCpu);
        rateRatios.push_back(queueRate / plainRate);
        cpuRatios.push_back(queueCpu / plainCpu);
        queueRates.push_back(queueRate);
        plainRates.push_back(plainRate);
    }
    const double ratio = Median(rateRatios);
    std::printf("  median plain GET, bytes dropped: %.1f MB/s; median queue to disk: %.1f MB/s\n", Median(plainRates),
                Median(queueRates));
    std::printf("  median of the rounds' ratios: %.2f x the plain GET's rate (goal >= 0.90: %s), %.2f x its CPU per MB\n",
                ratio, ratio >= 0.90 ? "met" : "NOT met", Median(cpuRatios));
    std::printf("  peak resident growth while downloading: %.1f MB (goal < 20 MB)\n", growth / 1024.0);

    // 3. Stops: Pause(true, mid) returns once the worker has closed the file.
    DownloadQueue queue(33);
    queue.SetClock([] { return QDateTime(QDate(2024, 3, 12), QTime(12, 0)); });
    queue.Set(0, 24);
    CourseItem lesson;  // the file as the course page puts it on the queue
    lesson.kind = CourseItem::Kind::Video;
    lesson.lid = kLid;
    lesson.cid = kCid;
    lesson.id = kMid;
    lesson.name = QStringLiteral("x");
    lesson.sizes[0] = size;
    auto stopOnce = [&](auto started) {
        QFile::remove(local);
        queue.Add(lesson);
        queue.Pause(false, QByteArray());
        Wait(started, 10000);
        QElapsedTimer clock;
        clock.start();
        queue.Pause(true, kMid);
        const double ms = clock.nsecsElapsed() / 1e6;
        Wait([&] { return !queue.Busy(); }, 1000);
        queue.Delete(queue.Entries().value(0).id);
        return ms;
    };
    command("trickle 2000000");
    QVector<double> receiving;
    for (int i = 0; i < stops; ++i)
        receiving << stopOnce([&] { return QFileInfo(local).size() > 100000; });
    // Every answer cut before its body: the worker sits in its back-off.
    command("cut0");
    QVector<double> backoff;
    for (int i = 0; i < stops; ++i) {
        QElapsedTimer since;
        since.start();
        backoff << stopOnce([&] { return since.elapsed() > 600 + 37 * i % 300; });
    }
    std::printf("stop latency, Pause(true, mid) until the worker closed the file:\n");
    Summary("while receiving (goal <= 100 ms)", receiving);
    Summary("during a back-off (goal <= 100 ms)", backoff);

    child.closeWriteChannel();
    child.waitForFinished(5000);
    TestDb::Stop();
    return 0;
}
