// A course imported from a folder, through the window: it opens, plays,
// resumes, shows its page and fails on a missing or short lesson file
// without a single request to the course service, the download servers or
// anything else behind the test proxy, and leaves nothing to upload or to
// download.
#include "SessionFixture.h"
#include "player/Session.h"
#include "support/TestMedia.h"

#include "app/Main.h"
#include "library/CourseImport.h"
#include "library/MText.h"
#include "playback/Decoder.h"
#include "player/MError.h"
#include "player/WMain.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QTranslator>

using namespace SessionTest;

namespace {

const QByteArray kVideo = QByteArray::fromHex("d1d1d1d1d1d1d1d1d1d1d1d1");
const QByteArray kPage = QByteArray::fromHex("d2d2d2d2d2d2d2d2d2d2d2d2");
const QByteArray kSound = QByteArray::fromHex("d3d3d3d3d3d3d3d3d3d3d3d3");
constexpr int kVideoSeconds = 4;
constexpr int kSoundSeconds = 40;
constexpr int kHeard = 7;  // s of the sound lesson played: a watched span the session would report

// Every file under folder with its size and time, to see that nothing
// changed there.
QStringList Listing(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        found << QString("%1 %2 %3").arg(info.filePath()).arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
    }
    found.sort();
    return found;
}

} // namespace

class TestSessionLocal : public QObject
{
    Q_OBJECT
    Fixture f;
    QTemporaryDir media;
    QTemporaryDir learner;  // the folder the course was imported from
    QString video;          // the packed lessons
    QString sound;
    QTranslator translator;
    QList<int> seconds;     // seconds the decoder reported
    bool ended = false;     // a run reported the lesson's end

    // "course.json" of the package an import leaves in the storage folder.
    QJsonObject Package() const
    {
        const auto lesson = [](const QByteArray &id, const QString &type, const QString &name, const QString &file,
                               int seconds) {
            return QJsonObject{{"type", type},
                               {"_id", QString(id.toHex())},
                               {"stat", 1},
                               {"name", name},
                               {"time", seconds * 1000},
                               {"size", QJsonArray{double(QFileInfo(file).size()), 0}},
                               {"cdn", QJsonArray()},
                               {"items", QJsonArray()}};
        };
        const QJsonArray data{
            QJsonObject{{"type", "seg"}, {"stat", 1}, {"name", "Basics"}},
            lesson(kVideo, "vid", "Intro", video, kVideoSeconds),
            QJsonObject{{"type", "txt"}, {"_id", QString(kPage.toHex())}, {"stat", 1}, {"name", "Notes"}, {"time", 1},
                        {"text", "<p>Read me first</p>"}},
            lesson(kSound, "aud", "Talk", sound, kSoundSeconds),
        };
        const QJsonObject info{{"name", "Learner"}, {"img", "cover.png"}, {"desc", "<p>2 lessons</p>"},
                               {"source", learner.path()}};
        return QJsonObject{{"lid", QString(kLid.toHex())}, {"cid", QString(kCid.toHex())}, {"sync", 0},
                           {"info", info}, {"data", data}};
    }

    void Halt()
    {
        f.win->Playback()->Stop(false, false);
        QTRY_COMPARE_WITH_TIMEOUT(f.win->Playback()->Engine()->pendingStarts.load(), 0, 10000);
    }

    int Resume(const QByteArray &id) const
    {
        QSqlQuery query;
        query.prepare("SELECT num FROM metas WHERE id=? AND key=0");
        query.addBindValue(id);
        return query.exec() && query.next() ? query.value(0).toInt() : -1;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(f.Serve());
        video = TestMedia::Lesson(media.path(), kVideoSeconds, true);
        sound = TestMedia::Lesson(media.path(), kSoundSeconds, false);
        QVERIFY(!video.isEmpty() && !sound.isEmpty());
        // What a fetch would find, were one made: the test must see the
        // request, not a failure that hides it.
        QVERIFY(QFile::copy(video, f.remote.filePath(kVideo.toHex() + ".orvi")));
        QVERIFY(QFile::copy(sound, f.remote.filePath(kSound.toHex() + ".orvi")));
        for (const QString &name : QStringList{"1 Intro.mp4", "2 Talk.m4a", "Notes.txt", "data/cover.png"}) {
            QDir(learner.path()).mkpath(QFileInfo(name).path());
            QFile file(learner.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("the learner's own bytes");
        }
    }

    void cleanupTestCase()
    {
        QCoreApplication::removeTranslator(&translator);
        f.Unserve();
    }

    void cleanup()
    {
        if (f.win)
            Halt();
        f.Clear();
    }

    void importedCourseStaysOnThisMachine()
    {
        // 1. The package as an import leaves it, added the way every
        // package is.
        f.data = new TestData;
        f.storage = new QTemporaryDir;
        QVERIFY(TestDb::Start());
        CONFS->ltr = true;
        QVERIFY(Main::InstallCatalogue(translator, "English"));
        const QDir store(f.storage->path());
        QVERIFY(QFile::copy(video, f.LocalFile(kVideo)));
        QVERIFY(QFile::copy(sound, f.LocalFile(kSound)));
        QVERIFY(store.mkpath("data"));
        QImage cover(32, 32, QImage::Format_RGB32);
        cover.fill(Qt::darkCyan);
        QVERIFY(cover.save(store.filePath("data/cover.png")));
        QFile json(store.filePath("course.json"));
        QVERIFY(json.open(QIODevice::WriteOnly));
        json.write(QJsonDocument(Package()).toJson());
        json.close();
        QCOMPARE(CourseImport::Add(store.path()), QString());
        const QStringList before = Listing(learner.path());

        // 2. The window's own start-up request (the update check) is not
        // the course's: it is answered before the course opens, and from
        // then on the log must stay empty.
        f.win = new Win();
        QVERIFY(QTest::qWaitForWindowExposed(f.win));
        QTRY_VERIFY_WITH_TIMEOUT(f.server->log.size() == 1 && f.server->inFlight == 0, 10000);
        QCOMPARE(f.server->log[0].path, QString("/player/"));
        f.server->Clear();
        connect(f.win->Playback()->Engine(), &Decoder::Playing, this, [this](int, int second, bool) {
            if (second >= 0)
                seconds << second;
            ended = ended || second == -2;
        });
        f.win->Course(kLid, kCid);
        QTRY_VERIFY_WITH_TIMEOUT(f.win->Side()->CoursePage()->isVisible() && f.win->Side()->isEnabled(), 10000);
        const CourseItem first = f.Item(kVideo);
        QVERIFY(first.local && first.Listed());
        QVERIFY(f.Item(kSound).local);
        // Nothing of it goes on the download queue.
        QCOMPARE(f.win->AddDownload(first), qint64(0));

        // 3. The video to its end, then stopped: its place is kept.
        f.Start(kVideo);
        QTRY_VERIFY_WITH_TIMEOUT(ended, 20000);
        QVERIFY(f.win->Screen()->ErrorLayer()->isHidden());
        Halt();
        QVERIFY(Resume(kVideo) >= 0);

        // 4. The sound lesson long enough for a watched span, stopped
        // midway: the resume point is stored, nothing is queued to upload.
        seconds.clear();
        f.Start(kSound);
        QTRY_VERIFY_WITH_TIMEOUT(!seconds.isEmpty() && seconds.last() >= kHeard, 30000);
        Halt();
        const int heard = Resume(kSound);
        QVERIFY2(heard >= kHeard, qPrintable(QString::number(heard)));

        // 5. The text page.
        f.Start(kPage);
        auto *page = f.win->findChild<MText *>();
        QTRY_VERIFY(page->isVisible());
        QVERIFY2(page->toPlainText().startsWith("Notes"), qPrintable(page->toPlainText()));  // the name as written

        // 6. A lesson file gone from the storage copy: the overlay says so,
        // no fetch begins and no empty file takes its place.
        MError *error = f.win->Screen()->ErrorLayer();
        const QString missing = MError::tr("File Missing.");
        QVERIFY(missing.contains("import", Qt::CaseInsensitive));
        QVERIFY(QFile::remove(f.LocalFile(kVideo)));
        f.Start(kVideo);
        QTRY_VERIFY_WITH_TIMEOUT(error->isVisible(), 10000);
        QCOMPARE(error->Text(), missing);
        QVERIFY(!QFile::exists(f.LocalFile(kVideo)));

        // 7. A short one: the same, and "Redownload" keeps the only copy.
        QVERIFY(QFile::resize(f.LocalFile(kSound), QFileInfo(sound).size() / 2));
        f.Start(kSound);
        QTRY_VERIFY_WITH_TIMEOUT(error->isVisible() && error->Text() == missing, 10000);
        error->hide();
        f.win->Playback()->Redownload();
        QTRY_VERIFY_WITH_TIMEOUT(error->isVisible() && error->Text() == missing, 10000);
        QCOMPARE(QFileInfo(f.LocalFile(kSound)).size(), QFileInfo(sound).size() / 2);
        QCOMPARE(Resume(kSound), heard);

        // 8. Not one request, no record to upload, no row to download, and
        // the learner's folder as it was.
        Halt();
        QTest::qWait(500);
        QStringList requests;
        for (const TestRequest &request : f.server->log)
            requests << request.method + " " + request.host + request.path;
        QCOMPARE(requests, QStringList());
        QCOMPARE(Fixture::Rows("SELECT * FROM uploads"), 0);
        QCOMPARE(Fixture::Rows("SELECT * FROM downloads"), 0);
        QCOMPARE(Listing(learner.path()), before);
    }
};

QTEST_MAIN(TestSessionLocal)
#include "tst_sessionlocal.moc"
