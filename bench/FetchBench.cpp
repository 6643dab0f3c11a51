// Fetcher benchmark: drives the progressive fetcher against the test
// download servers on loopback (TLS through the test proxy) and prints
//   1. its throughput writing a whole lesson file to disk, next to a plain
//      GET of the same file into memory over the same path;
//   2. how long a stop request takes to end a fetch that sleeps in its
//      back-off, and one that is receiving.
// Used by bench/fetch.sh:  fetch_bench [MB] [STOPS]
#include "TestDownloadHost.h"
#include "TestServer.h"

#include "playback/Decoder.h"
#include "playback/Downloader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace {

const QString kPrefix = QStringLiteral("/0123456789abcdef01234567/89abcdef0123456789abcdef/");
const QString kName = QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaa.orvi");

// Runs the event loop until done() holds or ms passed; answers done().
template <class F> bool Wait(F done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// Begins and starts a fetch run the way the decoder does; answers its number.
int Start(Downloader *fetcher, const QString &path, qint64 total)
{
    QFile::remove(path);
    {
        QMutexLocker lock(&fetcher->fileLock);
        fetcher->file->setFileName(path);
        fetcher->file->open(QIODevice::ReadWrite);
    }
    const int run = fetcher->Begin(0);
    fetcher->Fetch(run, {0}, QStringLiteral("https://dl%1"), QStringLiteral("." TP_CONTENT_HOST) + kPrefix + kName,
                   total);
    return run;
}

// Stops the run the way the decoder does; answers the ms until it ended.
double Stop(Downloader *fetcher, int run)
{
    QElapsedTimer clock;
    clock.start();
    fetcher->Cancel(run);
    while (fetcher->running == run)
        QThread::usleep(200);
    const double ms = clock.nsecsElapsed() / 1e6;
    QMutexLocker lock(&fetcher->fileLock);
    fetcher->file->close();
    return ms;
}

void Summary(const char *what, QVector<double> values)
{
    std::sort(values.begin(), values.end());
    std::printf("%s: median %.1f ms, max %.1f ms over %d stops\n", what, values[values.size() / 2], values.last(),
                int(values.size()));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int megabytes = argc > 1 ? QByteArray(argv[1]).toInt() : 64;
    const int stops = argc > 2 ? QByteArray(argv[2]).toInt() : 20;

    QTemporaryDir folder;
    QByteArray content(megabytes * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator random(1);
    for (int i = 0; i + 4 <= content.size(); i += 4) {
        const quint32 word = random.generate();
        memcpy(content.data() + i, &word, 4);
    }
    QFile served(folder.filePath(kName));
    served.open(QIODevice::WriteOnly);
    served.write(content);
    served.close();

    TestServer server({TP_CONTENT_HOST, QStringLiteral("*." TP_CONTENT_HOST)});
    QString error;
    if (!server.Listen(0, &error)) {
        std::fprintf(stderr, "fetch_bench: %s\n", qPrintable(error));
        return 1;
    }
    server.Install();
    TestDownloadHost host(&server);
    host.Serve(kPrefix, folder.path());
    Decoder decoder;
    Downloader *fetcher = decoder.downloader;
    const QString local = folder.filePath(QStringLiteral("local.orvi"));

    // 1. Throughput. The baseline is a GET of the same address into memory.
    const QUrl address(QStringLiteral("https://dl0." TP_CONTENT_HOST) + kPrefix + kName + QStringLiteral("?bytes=0"));
    QNetworkAccessManager plain;
    double baseline = 0;
    double ours = 0;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer clock;
        clock.start();
        QNetworkReply *reply = plain.get(QNetworkRequest(address));
        qint64 received = 0;
        QObject::connect(reply, &QNetworkReply::readyRead, [&] { received += reply->readAll().size(); });
        Wait([&] { return reply->isFinished(); }, 120000);
        received += reply->readAll().size();
        reply->deleteLater();
        if (received != content.size()) {
            std::fprintf(stderr, "fetch_bench: the plain GET brought %lld bytes\n", received);
            return 1;
        }
        baseline = std::max(baseline, megabytes / (clock.nsecsElapsed() / 1e9));

        clock.restart();
        const int run = Start(fetcher, local, content.size());
        Wait([&] { return !fetcher->running; }, 120000);
        const double seconds = clock.nsecsElapsed() / 1e9;
        Stop(fetcher, run);
        if (fetcher->size != content.size()) {
            std::fprintf(stderr, "fetch_bench: the fetcher ended at %lld bytes (error %d)\n",
                         qint64(fetcher->size), int(fetcher->error));
            return 1;
        }
        ours = std::max(ours, megabytes / seconds);
    }
    std::printf("throughput, %d MB over TLS through the loopback proxy (best of 3):\n", megabytes);
    std::printf("  plain GET into memory: %.1f MB/s\n", baseline);
    std::printf("  fetcher to disk:       %.1f MB/s (%.2f x the plain GET; target >= 0.80)\n", ours, ours / baseline);

    // 2. Stops. In a back-off: every answer is a 404, the stop comes while
    //    the fetcher sleeps before its next attempt.
    host.SetDefault(TestDownloadHost::Status(404));
    QVector<double> backoff;
    for (int i = 0; i < stops; ++i) {
        server.Clear();
        const int run = Start(fetcher, local, content.size());
        Wait([&] { return !server.log.isEmpty(); }, 10000);
        Wait([] { return false; }, 30 + 7 * i % 150);  // somewhere inside the sleep
        backoff << Stop(fetcher, run);
    }
    // While receiving: a slow trickle is under way.
    host.SetDefault(TestDownloadHost::Trickle(200000));
    QVector<double> receiving;
    for (int i = 0; i < stops; ++i) {
        const int run = Start(fetcher, local, content.size());
        Wait([&] { return fetcher->size > 0; }, 10000);
        receiving << Stop(fetcher, run);
    }
    Summary("stop during a back-off (target <= 100 ms)", backoff);
    Summary("stop while receiving", receiving);
    TestServer::Uninstall();
    return 0;
}
