// A lesson that is not on disk plays while the fetcher brings it from a
// download server trickling it out: the playable part grows to the whole
// lesson, pictures come before the file is complete, the file ends as the
// served one, and a stopped fetch resumes where the file ends.
#include "support/TestData.h"
#include "support/TestMedia.h"

#include "TestDownloadHost.h"
#include "TestServer.h"

#include "base/CourseStore.h"
#include "playback/Decoder.h"
#include "playback/Downloader.h"
#include "playback/Player.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

extern "C" {
#include <libavutil/frame.h>
}

namespace {
const QByteArray kLid = QByteArray::fromHex("0123456789abcdef01234567");
const QByteArray kCid = QByteArray::fromHex("89abcdef0123456789abcdef");
const QByteArray kMid = QByteArray::fromHex("5ca1ab1e5ca1ab1e5ca1ab1e");
constexpr int kSeconds = 12;
constexpr int kFetchSeconds = 6;  // the trickle brings the whole file in about this time
constexpr int kHeldBack = 256 * 1024;  // bytes at the end of the file that wait for the first picture
} // namespace

class TestProgressive : public QObject
{
    Q_OBJECT
    TestData data;
    QTemporaryDir media;
    QTemporaryDir remote;
    QString course;        // the local course folder
    QByteArray served;     // the lesson file as the servers hold it
    TestServer *server = nullptr;
    TestDownloadHost *host = nullptr;
    Decoder *decoder = nullptr;

    QString Local() const { return course + "/" + kMid.toHex() + ".orvi"; }

    void Play()
    {
        // Named as the session names it.
        const CourseStore::LessonFile file = CourseStore::Lesson(course, kLid, kCid, kMid, false);
        Decoder::Lesson lesson;
        lesson.file = file.path;
        lesson.size = served.size();
        lesson.hosts = 1;
        lesson.server = file.server;
        lesson.remote = file.remote;
        decoder->Queue(lesson, 0, PlaySettings());
    }

    void Halt()
    {
        // What the main window does to stop a lesson.
        decoder->Stop();
        QTRY_COMPARE_WITH_TIMEOUT(decoder->pendingStarts.load(), 0, 10000);
        QVERIFY(!decoder->downloader->running);
    }

    QByteArray OnDisk() const
    {
        QFile file(Local());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        const QString lesson = TestMedia::Lesson(media.path(), kSeconds, true, {1280, 720});
        QVERIFY(!lesson.isEmpty());
        QFile file(lesson);
        QVERIFY(file.open(QIODevice::ReadOnly));
        served = file.readAll();
        // Well over the 1 MiB read-ahead, so that playing starts long
        // before the file is complete.
        QVERIFY2(served.size() > 3 * 1024 * 1024, qPrintable(QString::number(served.size())));
        QVERIFY(QFile::copy(lesson, remote.filePath(kMid.toHex() + ".orvi")));
        course = media.filePath("course");
        QVERIFY(QDir().mkpath(course));

        server = new TestServer({TP_CONTENT_HOST, "*." TP_CONTENT_HOST});
        QString error;
        QVERIFY2(server->Listen(0, &error), qPrintable(error));
        server->Install();
        host = new TestDownloadHost(server);
        const QString prefix = "/" + kLid.toHex() + "/" + kCid.toHex() + "/";
        host->Serve(prefix, remote.path());
        host->SetDefault(TestDownloadHost::Trickle(served.size() / kFetchSeconds));

        decoder = new Decoder;
    }

    void cleanupTestCase()
    {
        delete decoder;
        TestServer::Uninstall();
        delete server;
    }

    void playsWhileFetched()
    {
        QFile::remove(Local());
        QList<int> downloading;
        QList<int> seconds;
        // The connections end with this function, however it ends.
        QObject scope;
        connect(decoder, &Decoder::Downloading, &scope, [&](int, int s) { downloading << s; });
        connect(decoder, &Decoder::Playing, &scope, [&](int, int s, bool) { seconds << s; });
        // Taken on the player's thread, at the moment the picture leaves it.
        std::atomic<qint64> sizeAtFirstPicture{-1};
        connect(
            decoder, &Decoder::Paint, &scope,
            [&](int, AVFrame *frame) {
                qint64 none = -1;
                sizeAtFirstPicture.compare_exchange_strong(none, decoder->downloader->size.load());
                av_frame_free(&frame);
            },
            Qt::DirectConnection);

        // The end of the file is held back until the first picture is out:
        // on a slow machine the trickle could otherwise finish first.
        host->holdBack = kHeldBack;
        Play();
        QTRY_VERIFY_WITH_TIMEOUT(sizeAtFirstPicture >= 0, 60000);
        host->holdBack = 0;
        QTRY_VERIFY_WITH_TIMEOUT(!decoder->downloader->running, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(downloading.contains(kSeconds), 5000);
        const qint64 firstPicture = sizeAtFirstPicture;
        qInfo("first picture with %lld of %d bytes on disk; playable seconds reported: %s", firstPicture,
              int(served.size()),
              qPrintable([&] {
                  QStringList list;
                  for (int s : downloading)
                      list << QString::number(s);
                  return list.join(' ');
              }()));
        QVERIFY2(firstPicture < served.size(), "pictures come while the file is still arriving");
        // The playable part grows step by step, up to the whole lesson.
        QVERIFY(downloading.size() >= 3);
        for (int i = 1; i < downloading.size(); ++i)
            QVERIFY(downloading[i] > downloading[i - 1]);
        QCOMPARE(downloading.last(), kSeconds);
        QVERIFY(seconds.contains(1));
        QCOMPARE(server->Requests(QString("dl0.") + TP_CONTENT_HOST).size() +
                     server->Requests(QString("dl1.") + TP_CONTENT_HOST).size(),
                 1);
        Halt();
        QVERIFY2(OnDisk() == served, "the local file is the served one, byte for byte");
    }

    void stoppedFetchResumesAtTheLocalSize()
    {
        QFile::remove(Local());
        server->Clear();
        // The end is held back, so the stop comes before the file is whole.
        host->holdBack = kHeldBack;
        Play();
        // Once the run has asked for the file, size counts this run's bytes.
        QTRY_VERIFY_WITH_TIMEOUT(!server->log.isEmpty(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(decoder->downloader->size > served.size() / 3, 20000);
        Halt();
        host->holdBack = 0;
        const qint64 local = QFileInfo(Local()).size();
        QVERIFY(local > 0 && local < served.size());
        QVERIFY(OnDisk() == served.left(int(local)));

        server->Clear();
        Play();
        QTRY_VERIFY_WITH_TIMEOUT(!server->log.isEmpty(), 10000);
        QCOMPARE(server->log.first().query.queryItemValue("bytes"), QString::number(local));
        QTRY_VERIFY_WITH_TIMEOUT(!decoder->downloader->running, 30000);
        Halt();
        QVERIFY2(OnDisk() == served, "the resumed file is the served one, byte for byte");
    }
};

QTEST_MAIN(TestProgressive)
#include "tst_progressive.moc"
