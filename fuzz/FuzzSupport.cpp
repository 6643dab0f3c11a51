#include "FuzzSupport.h"

#include "base/Database.h"
#include "base/CourseStore.h"
#include "library/SCourse.h"
#include "library/WMedia.h"
#include "library/WSegment.h"
#include "exams/MExam.h"
#include "exams/WQuestion.h"
#include "base/CourseItem.h"
#include "playback/OrviFormat.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QEvent>
#include <QHash>
#include <QSqlQuery>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

namespace {
void Quiet(QtMsgType, const QMessageLogContext &, const QString &)
{
}

QTemporaryDir *home = nullptr;  // the process's data folder; lives until exit
const QSize kWindow(400, 700);   // px of the page and the exam screen
constexpr int kTurns = 8;        // event-loop turns a page is scrolled for
}  // namespace

void FuzzSupport::Start()
{
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The data folder goes under a private home, never the user's.
    home = new QTemporaryDir();
    qputenv("XDG_DATA_HOME", home->filePath(QStringLiteral("data")).toLocal8Bit());
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    // Lives until the process ends: libFuzzer never returns from its loop.
    new QApplication(argc, argv);
    std::atexit([] { delete home; });
    qInstallMessageHandler(Quiet);
    av_log_set_level(AV_LOG_QUIET);
}

void FuzzSupport::StartWithDatabase()
{
    static bool opened = false;
    Start();
    if (opened)
        return;
    opened = Database::Open();
    if (!opened)
        abort();
    Database::Prepare();
    // Each run writes rows (retake times, the passed list); waiting for the
    // disk on every one would make a run a hundred times slower.
    QSqlQuery(QStringLiteral("PRAGMA synchronous = OFF"));
    QSqlQuery(QStringLiteral("PRAGMA journal_mode = MEMORY"));
}

QString FuzzSupport::Folder()
{
    Start();
    const QString path = home->filePath(QStringLiteral("course"));
    QDir().mkpath(path);
    return path;
}

bool FuzzSupport::Sampled(const QByteArray &bytes)
{
    constexpr uint kEvery = 512;  // inputs per widget build; a build costs a few hundred plain runs
    return qHash(bytes) % kEvery == 0;
}

void FuzzSupport::CoursePage(const QJsonObject &info, const QJsonArray &descriptor, bool page)
{
    const QDir folder(Folder());
    CourseStore::Pictures(descriptor);
    CourseStore::PicturePath(folder, info.value(QLatin1String("img")).toString());
    for (const QJsonValue &value : descriptor) {
        const QJsonObject entry = value.toObject();
        CourseStore::Number(entry.value(QLatin1String("stat")));
        CourseStore::Number(entry.value(QLatin1String("time")));
        const QByteArray id = CourseStore::Id(entry.value(QLatin1String("_id")));
        for (int i = 0; i < 2; ++i) {
            CourseStore::Pair(entry.value(QLatin1String("size")), i);
            CourseStore::Pair(entry.value(QLatin1String("cdn")), i);
        }
        CourseStore::Low(CourseStore::Pair(entry.value(QLatin1String("size")), 1));
        CourseStore::MediaName(id, false);
        CourseStore::PageBody(entry.value(QLatin1String("text")).toString(), folder);
        for (const QJsonValue &chapter : entry.value(QLatin1String("items")).toArray())
            CourseStore::Int(chapter.toObject().value(QLatin1String("time")));
    }
    if (!page)
        return;
    static SCourse *course = nullptr;  // reused like the window's, which builds it once
    if (!course)
        course = new SCourse(nullptr);
    course->Course(QByteArray(12, 'l'), QByteArray(12, 'c'), folder, info, descriptor, QJsonObject());
    // Segments' items are searched as entries first, then built under the
    // filter, as a learner's search and a later click on a segment do.
    course->Search(QStringLiteral("a"));
    course->BuildAll();
    for (WMedia *media : course->findChildren<WMedia *>()) {
        const CourseItem &lesson = media->Value();
        lesson.File();
        CourseStore::LessonPath(folder.path(), lesson.id, lesson.Low());
    }
    course->Search(QString());
    // The page's old content went with deleteLater: free it now, as the
    // event loop would.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ---- the exam screen ----

void FuzzSupport::ExamScreen(const QJsonObject &entry)
{
    static MExam *screen = nullptr;  // one exam screen for the whole run, as in the window
    if (!screen) {
        screen = new MExam();
        screen->resize(kWindow);
        screen->SetCourse(QByteArray(12, 'l'), QDir(FuzzSupport::Folder()));
    }
    {
        // Read as an exam whatever its "type", as the course page reads "exm".
        QJsonObject asExam = entry;
        asExam.insert(QStringLiteral("type"), QStringLiteral("exm"));
        const CourseItem exam = CourseItem::Parse(asExam, QByteArray(12, 'l'), QByteArray(12, 'c'),
                                                  QDir(FuzzSupport::Folder()),
                                                  QJsonArray{QStringLiteral("0123456789abcdef01234567")}, false);
        screen->Show(exam);
        screen->Begin();
        // Questions come as the list is scrolled to: a few turns of it.
        for (int turn = 0; turn < kTurns; ++turn) {
            screen->verticalScrollBar()->setValue(screen->verticalScrollBar()->maximum());
            QCoreApplication::processEvents();
        }
        for (WQuestion *question : screen->Questions()) {
            const QList<QAbstractButton *> options = question->findChildren<QAbstractButton *>();
            if (!options.isEmpty())
                options.first()->click();
        }
        screen->End();
        screen->hide();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}


// ---- the course page in a window ----

void FuzzSupport::CourseWindow(const QJsonObject &info, const QJsonArray &descriptor, uint sampled)
{
    const QDir folder(Folder());
    static SCourse *course = nullptr;  // reused like the window's, which builds it once
    if (!course) {
        course = new SCourse(nullptr);
        course->resize(kWindow);
        course->show();
    }
    course->Course(QByteArray(12, 'l'), QByteArray(12, 'c'), folder, info, descriptor, QJsonObject());
    // The current lesson far down the course, a segment opened by a
    // click, the page scrolled on for a few turns, and searched.
    QByteArray last;
    for (int i = descriptor.size() - 1; i >= 0 && last.isEmpty(); --i)
        if (descriptor[i].toObject().value(QLatin1String("type")).toString() == QLatin1String("vid"))
            last = CourseStore::Id(descriptor[i].toObject().value(QLatin1String("_id")));
    if (sampled & 1)
        course->Mark(last);
    const QList<WSegment *> segments = course->findChildren<WSegment *>();
    if (!segments.isEmpty() && (sampled & 2))
        segments.first()->Toggle();
    QScrollBar *bar = course->findChild<QScrollArea *>()->verticalScrollBar();
    for (int turn = 0; turn < kTurns; ++turn) {
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
    }
    course->Search(QStringLiteral("a"));
    course->Search(QString());
    course->Mark(QByteArray());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ---- the lesson container ----

namespace {

constexpr int kBuffer = 4096;        // bytes of the I/O buffer, small so that packets cross it
constexpr int kMaxReads = 100000;    // packets read per pass at most; the index bounds them anyway

struct Input
{
    const uint8_t *data;
    int64_t size;
    int64_t pos = 0;
};

int Read(void *opaque, uint8_t *buf, int size)
{
    auto *in = static_cast<Input *>(opaque);
    const int64_t n = std::min<int64_t>(in->size - in->pos, size);
    if (n <= 0)
        return AVERROR_EOF;
    memcpy(buf, in->data + in->pos, size_t(n));
    in->pos += n;
    return int(n);
}

int64_t Seek(void *opaque, int64_t offset, int whence)
{
    auto *in = static_cast<Input *>(opaque);
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE)
        return in->size;
    if (whence == SEEK_CUR)
        offset += in->pos;
    else if (whence == SEEK_END)
        offset += in->size;
    else if (whence != SEEK_SET)
        return AVERROR(EINVAL);
    if (offset < 0)
        return AVERROR(EINVAL);
    in->pos = offset;
    return offset;
}

struct IoFree
{
    void operator()(AVIOContext *io) const
    {
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
};
struct FormatFree
{
    void operator()(AVFormatContext *ctx) const { avformat_close_input(&ctx); }
};
struct PacketFree
{
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};

void ReadAll(AVFormatContext *ctx, AVPacket *pkt)
{
    for (int n = 0; n < kMaxReads; ++n) {
        const int r = av_read_frame(ctx, pkt);
        av_packet_unref(pkt);
        if (r < 0)
            return;
    }
}

}  // namespace

void FuzzSupport::Orvi(const uint8_t *data, size_t size)
{
    AVProbeData probe{nullptr, const_cast<uint8_t *>(data), int(size), nullptr};
    OrviFormat::Probe(&probe);

    Input in{data, int64_t(size)};
    auto *buffer = static_cast<uint8_t *>(av_malloc(kBuffer));
    if (!buffer)
        return;
    std::unique_ptr<AVIOContext, IoFree> io(avio_alloc_context(buffer, kBuffer, 0, &in, Read, nullptr, Seek));
    if (!io) {
        av_free(buffer);
        return;
    }
    AVFormatContext *raw = avformat_alloc_context();
    if (!raw)
        return;
    raw->pb = io.get();
    if (avformat_open_input(&raw, "", OrviFormat::Input(), nullptr) < 0)
        return;  // the context is freed on failure
    std::unique_ptr<AVFormatContext, FormatFree> ctx(raw);
    std::unique_ptr<AVPacket, PacketFree> pkt(av_packet_alloc());
    ReadAll(ctx.get(), pkt.get());

    OrviFormat::Info info;
    OrviFormat::Describe(ctx.get(), &info);
    const int stream = info.hasVideo ? 1 : 0;
    const int64_t end = int64_t(info.duration) * 1000000;
    const int modes[] = {0, AVSEEK_FLAG_BACKWARD, AVSEEK_FLAG_ANY, 16};
    const int64_t targets[] = {0, end / 2, end - 1, end, end + 1000000, -1, INT64_MAX};
    int k = 0;
    for (int64_t target : targets) {
        av_seek_frame(ctx.get(), stream, target, modes[k++ % 4]);
        avformat_flush(ctx.get());
        avio_flush(ctx->pb);
        for (int n = 0; n < 3; ++n) {
            if (av_read_frame(ctx.get(), pkt.get()) < 0)
                break;
            av_packet_unref(pkt.get());
        }
    }
    // Every audio entry the decoder's download scan reads.
    if (ctx->nb_streams > 0) {
        const int count = avformat_index_get_entries_count(ctx->streams[0]);
        for (int i = 0; i < count; ++i)
            avformat_index_get_entry(ctx->streams[0], i);
    }
}
