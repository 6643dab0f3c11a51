// The orvi demuxer in process, over a custom reader like the decoder's:
// derived values, packets, seeks, partial reads, refusals, and damaged copies
// of a real lesson. Files are crafted with OrviWriter; the real lesson is
// encoded by the ffmpeg tool and packed by the orvi tool.

#include "playback/OrviFormat.h"
#include "playback/OrviWriter.h"
#include "support/TestMedia.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

// What FFmpeg logged last at error level: the demuxer's reason for a refusal.
QString lastLog;
void CaptureLog(void *avcl, int level, const char *fmt, va_list vl)
{
    if (level > AV_LOG_ERROR)
        return;
    char line[1024];
    int prefix = 0;
    av_log_format_line2(avcl, level, fmt, vl, line, sizeof line, &prefix);
    lastLog = QString::fromUtf8(line).trimmed();
}

// A file read through avio callbacks. Only `available` bytes can be read;
// past them the reader answers AVERROR(EAGAIN) like a reader waiting for a
// download. At the end of the bytes it answers AVERROR_EOF like a finished
// file, or EAGAIN too when the file is still growing.
class Demux
{
public:
    explicit Demux(const QByteArray &bytes, int64_t available = -1, bool growing = false)
        : bytes(bytes), available(available < 0 ? bytes.size() : available), growing(growing)
    {
    }
    Demux(const Demux &) = delete;
    Demux &operator=(const Demux &) = delete;

    ~Demux()
    {
        avformat_close_input(&ctx);
        if (pb)
            av_freep(&pb->buffer);
        avio_context_free(&pb);
    }

    int Open()
    {
        constexpr int kBuffer = 4096;  // small, so that reads of packets go through the reader often
        auto *buffer = static_cast<uint8_t *>(av_malloc(kBuffer));
        pb = avio_alloc_context(buffer, kBuffer, 0, this, &Demux::Read, nullptr, &Demux::Seek);
        ctx = avformat_alloc_context();
        ctx->pb = pb;
        lastLog.clear();
        return avformat_open_input(&ctx, "", OrviFormat::Input(), nullptr);  // frees ctx on failure
    }

    void SetAvailable(int64_t n) { available = n; }
    AVFormatContext *Ctx() const { return ctx; }
    int64_t Cursor() const { return OrviFormat::Cursor(ctx); }
    OrviFormat::Info Info() const
    {
        OrviFormat::Info info;
        OrviFormat::Describe(ctx, &info);
        return info;
    }
    // The whole file-order index, entry by entry.
    std::vector<OrviFormat::Entry> Entries() const
    {
        std::vector<OrviFormat::Entry> entries;
        OrviFormat::Entry e;
        for (int64_t i = 0; OrviFormat::EntryAt(ctx, i, &e); ++i)
            entries.push_back(e);
        return entries;
    }

    int Seek(int64_t ts, int mode, int64_t cursor)
    {
        OrviFormat::SetCursor(ctx, cursor);
        return av_seek_frame(ctx, Info().hasVideo ? 1 : 0, ts, mode);
    }

private:
    static int Read(void *opaque, uint8_t *buf, int size)
    {
        auto *d = static_cast<Demux *>(opaque);
        const int64_t end = std::min<int64_t>(d->available, d->bytes.size());
        const int64_t n = std::min<int64_t>(end - d->pos, size);
        if (n <= 0)
            return d->pos >= d->bytes.size() && !d->growing ? AVERROR_EOF : AVERROR(EAGAIN);
        memcpy(buf, d->bytes.constData() + d->pos, n);
        d->pos += n;
        return int(n);
    }

    static int64_t Seek(void *opaque, int64_t offset, int whence)
    {
        auto *d = static_cast<Demux *>(opaque);
        whence &= ~AVSEEK_FORCE;
        if (whence == AVSEEK_SIZE)
            return d->bytes.size();
        if (whence == SEEK_CUR)
            offset += d->pos;
        else if (whence == SEEK_END)
            offset += d->bytes.size();
        if (offset < 0)
            return AVERROR(EINVAL);
        d->pos = offset;
        return offset;
    }

    QByteArray bytes;
    int64_t available;
    bool growing;
    int64_t pos = 0;
    AVIOContext *pb = nullptr;
    AVFormatContext *ctx = nullptr;
};

struct PacketFree
{
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;

const QByteArray kAudioConfig = QByteArray::fromHex("1210");                  // AAC LC, 44.1 kHz, stereo
const QByteArray kVideoConfig = QByteArray::fromHex("0164001effe10000010000");  // an avcC record's shape

// A payload that names its packet, so a read shows which packet came back.
QByteArray Payload(int seq, int size = 3)
{
    QByteArray p(size, char(seq & 0xff));
    p[0] = char(seq >> 8);
    return p;
}

// A crafted file from a layout string, one character per index entry:
// 'a' an audio packet, '1', '2', '3' a video packet of that type.
QByteArray Craft(const QString &layout, uint32_t seconds, bool video = true)
{
    OrviWriter w;
    w.SetDuration(seconds);
    w.SetAudio(8, kAudioConfig, 2, 44100);
    if (video)
        w.SetVideo(0, kVideoConfig, 640, 360);
    for (int i = 0; i < layout.size(); ++i) {
        const int kind = layout[i] == 'a' ? 0 : layout[i].digitValue();
        if (!w.Add(kind, 0, Payload(i)))
            qFatal("Craft: %s", qPrintable(w.Error()));
    }
    return w.Bytes();
}

// 80 entries, seek points at 0, 20, 40, 60, a dependent picture at 5, 25,
// 45, 65, audio elsewhere: 72 audio packets over 72 s, so D = 1 s and F = 5.
// Audio packet a sits at entry 20b + 1 + r (r < 4) or 20b + 2 + r (r >= 4),
// with b = a div 18 and r = a mod 18.
QString SmallLayout()
{
    QString s;
    for (int j = 0; j < 80; ++j)
        s += j % 20 == 0 ? '2' : j % 20 == 5 ? '1' : 'a';
    return s;
}

// 1000 entries, a seek point every 50 (0 ... 950), 980 audio packets over
// 98 s: D = 100 ms, F = 50. Audio packet a sits at entry a + a div 49 + 1.
QString LargeLayout()
{
    QString s;
    for (int j = 0; j < 1000; ++j)
        s += j % 50 == 0 ? '2' : 'a';
    return s;
}

QByteArray Md5(const char *data, int size)
{
    return QCryptographicHash::hash(QByteArray(data, size), QCryptographicHash::Md5).toHex();
}

}  // namespace

class TestOrviFormat : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void probe_data();
    void probe();

    void derivedValues();
    void streamsAndIndex();
    void packetFlags();
    void cursorAtEnd();

    void seek_data();
    void seek();

    void partialRead();
    void truncatedPacketEndsTheFile();
    void partialHeader_data();
    void partialHeader();

    void refusals_data();
    void refusals();
    void claimsBoundedByTheFile_data();
    void claimsBoundedByTheFile();
    void countsHeldByTheDuration_data();
    void countsHeldByTheDuration();
    void nearlyAllIndex();

    void realLesson();
    void damagedCopies();

private:
    QTemporaryDir media;
};

void TestOrviFormat::initTestCase()
{
    av_log_set_callback(CaptureLog);
    QVERIFY(media.isValid());
}

void TestOrviFormat::probe_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<int>("score");
    QTest::newRow("orvi magic") << QByteArray("mp4s\0\1", 6) << AVPROBE_SCORE_MAX;
    QTest::newRow("magic alone") << QByteArray("mp4s") << AVPROBE_SCORE_MAX;
    QTest::newRow("other four bytes") << QByteArray("mp4a\0\1", 6) << 0;
    QTest::newRow("upper case") << QByteArray("MP4S") << 0;
    QTest::newRow("Matroska") << QByteArray::fromHex("1a45dfa3") << 0;
    QTest::newRow("too short") << QByteArray("mp4") << 0;
    QTest::newRow("empty") << QByteArray() << 0;
}

void TestOrviFormat::probe()
{
    QFETCH(QByteArray, start);
    QFETCH(int, score);
    QByteArray padded = start;
    padded.append(QByteArray(AVPROBE_PADDING_SIZE, '\0'));
    AVProbeData pd{"", reinterpret_cast<unsigned char *>(padded.data()), int(start.size()), nullptr};
    QCOMPARE(OrviFormat::Probe(&pd), score);
    QCOMPARE(OrviFormat::Input()->read_probe(&pd), score);
}

// Duration 10 s over 431 audio packets: D truncates to 23201 µs, so the last
// audio packet plays at 9,976,430 µs, not at 10 s; F = (431 div 10) × 5.
// Video packets take the time of the next audio packet.
void TestOrviFormat::derivedValues()
{
    QString layout = "2";
    for (int k = 0; k < 431; ++k)
        layout += k == 1 ? "a11" : "a";
    layout += "1";  // after the last audio packet: time N_a × D
    Demux d(Craft(layout, 10));
    QCOMPARE(d.Open(), 0);
    const OrviFormat::Info info = d.Info();
    const std::vector<OrviFormat::Entry> entries = d.Entries();
    QCOMPARE(info.D, int64_t(23201));
    QCOMPARE(info.F, int64_t(215));
    QCOMPARE(info.audioPackets, int64_t(431));
    QCOMPARE(info.videoPackets, int64_t(4));
    QCOMPARE(entries.size(), size_t(435));

    QCOMPARE(entries[0].timestamp, int64_t(0));        // video before audio 0
    QCOMPARE(entries[1].timestamp, int64_t(0));        // audio 0
    QCOMPARE(entries[2].timestamp, int64_t(23201));    // audio 1
    QCOMPARE(entries[3].timestamp, int64_t(2 * 23201));  // video between audio 1 and 2
    QCOMPARE(entries[4].timestamp, int64_t(2 * 23201));
    QCOMPARE(entries[5].timestamp, int64_t(2 * 23201));  // audio 2
    QCOMPARE(entries[433].timestamp, int64_t(9976430));  // last audio
    QCOMPARE(entries[434].timestamp, int64_t(431 * 23201));

    // Positions: the first byte after the index, then a running sum.
    QCOMPARE(int64_t(entries[0].position), info.dataStart);
    for (size_t i = 1; i < entries.size(); ++i)
        QCOMPARE(entries[i].position, entries[i - 1].position + entries[i - 1].size);
}

// Streams as FFmpeg sees them, and their FFmpeg indexes: exactly their own
// packets in file order, video entries sharing one time included. Size
// classes 0 and 4 to 15 read four bytes, 1 to 3 read that many.
void TestOrviFormat::streamsAndIndex()
{
    OrviWriter w;
    w.SetDuration(4);
    w.SetAudio(8, kAudioConfig, 2, 44100);
    w.SetVideo(0, kVideoConfig, 640, 360);
    struct Spec { int kind; int sizeClass; int payload; };
    const Spec specs[] = {{2, 0, 10}, {0, 1, 20}, {1, 2, 300}, {3, 3, 70000}, {1, 4, 5}, {0, 15, 6},
                          {0, 2, 7}, {1, 1, 8}, {0, 3, 9}};
    for (int i = 0; i < int(std::size(specs)); ++i)
        QVERIFY2(w.Add(specs[i].kind, 0, Payload(i, specs[i].payload), specs[i].sizeClass), qPrintable(w.Error()));
    const QByteArray bytes = w.Bytes();
    // Header 10, records 12 + 2 and 12 + 11; index 1+4, 1+1, 1+2, 1+3, 1+4, 1+4, 1+2, 1+1, 1+3.
    QCOMPARE(bytes.size(), 10 + 14 + 23 + 33 + (11 + 21 + 301 + 70001 + 6 + 7 + 8 + 9 + 10));

    Demux d(bytes);
    QCOMPARE(d.Open(), 0);
    AVFormatContext *ctx = d.Ctx();
    QCOMPARE(ctx->nb_streams, 2u);
    QCOMPARE(ctx->start_time, int64_t(0));
    QCOMPARE(ctx->duration, int64_t(4000000));
    const OrviFormat::Info info = d.Info();
    const std::vector<OrviFormat::Entry> entries = d.Entries();
    QCOMPARE(info.dataStart, int64_t(10 + 14 + 23 + 33));

    struct Expect { AVCodecID codec; uint32_t tag; int packets; };
    const Expect expect[] = {{AV_CODEC_ID_AAC, MKTAG('m', 'p', '4', 'a'), 4}, {AV_CODEC_ID_H264, MKTAG('a', 'v', 'c', '1'), 5}};
    for (int s = 0; s < 2; ++s) {
        const AVStream *st = ctx->streams[s];
        QCOMPARE(st->codecpar->codec_id, expect[s].codec);
        QCOMPARE(st->codecpar->codec_tag, expect[s].tag);
        QCOMPARE(st->time_base.num, 1);
        QCOMPARE(st->time_base.den, 1000000);
        QCOMPARE(st->start_time, int64_t(0));
        QCOMPARE(st->duration, int64_t(4000000));
        QCOMPARE(av_q2d(st->avg_frame_rate), expect[s].packets / 4.0);
        QCOMPARE(av_q2d(st->r_frame_rate), expect[s].packets / 4.0);
    }
    const AVCodecParameters *apar = ctx->streams[0]->codecpar;
    QCOMPARE(apar->format, 8);
    QCOMPARE(apar->sample_rate, 44100);
    QCOMPARE(apar->ch_layout.nb_channels, 2);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(apar->extradata), apar->extradata_size), kAudioConfig);
    const AVCodecParameters *vpar = ctx->streams[1]->codecpar;
    QCOMPARE(vpar->format, 0);
    QCOMPARE(vpar->width, 640);
    QCOMPARE(vpar->height, 360);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(vpar->extradata), vpar->extradata_size), kVideoConfig);

    int seen[2] = {0, 0};
    for (const OrviFormat::Entry &e : entries) {
        AVStream *st = ctx->streams[e.audio ? 0 : 1];
        const AVIndexEntry *ie = avformat_index_get_entry(st, seen[e.audio ? 0 : 1]++);
        QVERIFY(ie);
        QCOMPARE(ie->pos, int64_t(e.position));
        QCOMPARE(ie->timestamp, e.timestamp);
        QCOMPARE(ie->size, int(e.size));
        QCOMPARE(ie->flags & 3, int(e.type));  // a signed 2-bit field: type 2 reads back as -2
    }
    QCOMPARE(avformat_index_get_entries_count(ctx->streams[0]), 4);
    QCOMPARE(avformat_index_get_entries_count(ctx->streams[1]), 5);
    for (size_t i = 0; i < entries.size(); ++i)
        QCOMPARE(entries[i].size, uint32_t(specs[i].payload + 1));
    // Entries 2 and 3 both come after audio 0 and before audio 1.
    QCOMPARE(entries[2].timestamp, entries[3].timestamp);
}

// The prefix byte is ORed into the packet flags, and every packet but a
// dependent picture is a key packet; the payload comes without the prefix.
void TestOrviFormat::packetFlags()
{
    struct Row { int kind; uint8_t prefix; int stream; int flags; };
    const Row rows[] = {
        {0, 0x00, 0, AV_PKT_FLAG_KEY},
        {0, 0x10, 0, AV_PKT_FLAG_KEY | AV_PKT_FLAG_DISPOSABLE},
        {2, 0x00, 1, AV_PKT_FLAG_KEY},
        {1, 0x00, 1, 0},
        {1, 0x04, 1, AV_PKT_FLAG_DISCARD},
        {3, 0x02, 1, AV_PKT_FLAG_KEY | AV_PKT_FLAG_CORRUPT},
        {1, 0x01, 1, AV_PKT_FLAG_KEY},
        {0, 0x08, 0, AV_PKT_FLAG_KEY | AV_PKT_FLAG_TRUSTED},
    };
    OrviWriter w;
    w.SetDuration(1);
    w.SetAudio(8, kAudioConfig, 2, 44100);
    w.SetVideo(0, kVideoConfig, 640, 360);
    for (int i = 0; i < int(std::size(rows)); ++i)
        QVERIFY(w.Add(rows[i].kind, rows[i].prefix, Payload(i, 10 + i)));
    Demux d(w.Bytes());
    QCOMPARE(d.Open(), 0);
    const std::vector<OrviFormat::Entry> entries = d.Entries();
    PacketPtr pkt(av_packet_alloc());
    for (int i = 0; i < int(std::size(rows)); ++i) {
        QCOMPARE(av_read_frame(d.Ctx(), pkt.get()), 0);
        QCOMPARE(pkt->stream_index, rows[i].stream);
        QCOMPARE(pkt->flags, rows[i].flags);
        QCOMPARE(pkt->pts, entries[i].timestamp);
        QCOMPARE(pkt->dts, entries[i].timestamp);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(pkt->data), pkt->size), Payload(i, 10 + i));
        av_packet_unref(pkt.get());
    }
    QCOMPARE(av_read_frame(d.Ctx(), pkt.get()), AVERROR_EOF);
}

void TestOrviFormat::cursorAtEnd()
{
    Demux d(Craft("2aa1aa", 1));
    QCOMPARE(d.Open(), 0);
    OrviFormat::SetCursor(d.Ctx(), 5);
    PacketPtr pkt(av_packet_alloc());
    QCOMPARE(av_read_frame(d.Ctx(), pkt.get()), 0);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(pkt->data), pkt->size), Payload(5));
    av_packet_unref(pkt.get());
    QCOMPARE(av_read_frame(d.Ctx(), pkt.get()), AVERROR_EOF);
    QCOMPARE(av_read_frame(d.Ctx(), pkt.get()), AVERROR_EOF);
}

void TestOrviFormat::seek_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<bool>("video");
    QTest::addColumn<qint64>("ts");
    QTest::addColumn<int>("mode");
    QTest::addColumn<qint64>("cursor");
    QTest::addColumn<qint64>("expected");

    const QString small = SmallLayout();  // D = 1 s, F = 5, seek points 0 20 40 60
    const qint64 s = 1000000;
    // Nearest: g − c against i − g, a tie going to the later point.
    QTest::newRow("nearest, closer to the earlier point") << small << 72 << true << 7 * s << 0 << qint64(0) << qint64(0);
    QTest::newRow("nearest tie goes to later point") << small << 72 << true << 8 * s << 0 << qint64(0) << qint64(20);
    QTest::newRow("nearest, closer to the later point") << small << 72 << true << 9 * s << 0 << qint64(0) << qint64(20);
    QTest::newRow("nearest inside packet time") << small << 72 << true << 8 * s + 999999 << 0 << qint64(70) << qint64(20);
    QTest::newRow("any flag seeks as nearest") << small << 72 << true << 8 * s << AVSEEK_FLAG_ANY << qint64(0) << qint64(20);
    QTest::newRow("target on a seek point's audio") << small << 72 << true << 18 * s << 0 << qint64(0) << qint64(20);
    // Forward, target audio 27 = entry 31 between 20 and 40: c while cur + F < c.
    QTest::newRow("forward, far before c") << small << 72 << true << 27 * s << 16 << qint64(0) << qint64(20);
    QTest::newRow("forward, cur + F just below c") << small << 72 << true << 27 * s << 16 << qint64(14) << qint64(20);
    QTest::newRow("forward, cur + F reaches c") << small << 72 << true << 27 * s << 16 << qint64(15) << qint64(40);
    QTest::newRow("forward, cur past c") << small << 72 << true << 27 * s << 16 << qint64(35) << qint64(40);
    // Backward: i while i < cur − F.
    QTest::newRow("backward, i well behind cur") << small << 72 << true << 27 * s << 1 << qint64(46) << qint64(40);
    QTest::newRow("backward, i at cur − F") << small << 72 << true << 27 * s << 1 << qint64(45) << qint64(20);
    QTest::newRow("backward from the start") << small << 72 << true << 27 * s << 1 << qint64(0) << qint64(20);
    // Past the end: the last audio packet (entry 79) is the target.
    QTest::newRow("nearest at the duration") << small << 72 << true << 72 * s << 0 << qint64(0) << qint64(80);
    QTest::newRow("forward at the duration") << small << 72 << true << 72 * s << 16 << qint64(0) << qint64(60);
    QTest::newRow("backward far past the end") << small << 72 << true << 500 * s << 1 << qint64(10) << qint64(60);
    // Audio 45 = entry 51: nearest picks 60, which the last-100 rule would move to 40.
    QTest::newRow("80 entries: no last-100 rule") << small << 72 << true << 45 * s << 0 << qint64(0) << qint64(60);

    // Before the first seek point (c = −1): the cursor goes to i.
    const QString late = "aaaa2aaaa2aaaa";
    QTest::newRow("no point before, nearest") << late << 12 << true << 0ll << 0 << qint64(0) << qint64(4);
    QTest::newRow("no point before, forward") << late << 12 << true << 0ll << 16 << qint64(0) << qint64(4);
    QTest::newRow("no point before, backward") << late << 12 << true << 0ll << 1 << qint64(13) << qint64(4);
    QTest::newRow("no seek point at all") << QString("a1a1a1a1") << 4 << true << 2 * s << 0 << qint64(0) << qint64(8);

    // The last-100 rule: D = 100 ms, F = 50, seek points every 50 entries.
    const QString large = LargeLayout();
    const qint64 ms = 1000;
    // Audio 930 = entry 949: nearest picks 950, among the last 99 entries.
    QTest::newRow("chosen 950 of 1000 falls back to c") << large << 98 << true << 930 * 100 * ms << 0 << qint64(0) << qint64(900);
    // Audio 882 = entry 901: nearest picks 900 = n − 100, which stands.
    QTest::newRow("chosen n - 100 stands") << large << 98 << true << 882 * 100 * ms << 0 << qint64(0) << qint64(900);
    QTest::newRow("forward past the end falls back to c") << large << 98 << true << 979 * 100 * ms << 16 << qint64(920) << qint64(950);
    // 200 entries with the only seek point at 150: nothing before it to fall back to.
    const QString onlyLate = QString(150, 'a') + '2' + QString(49, 'a');
    QTest::newRow("last-100 with no point before keeps the choice") << onlyLate << 199 << true << 0ll << 16 << qint64(0) << qint64(150);

    // Without video the cursor is the audio packet's number.
    const QString audio = QString(431, 'a');
    QTest::newRow("audio only, 9,976,430 µs is the last packet") << audio << 10 << false << 9976430ll << 4 << qint64(0) << qint64(430);
    QTest::newRow("audio only, just before the last packet") << audio << 10 << false << 9976429ll << 4 << qint64(0) << qint64(429);
    // Past the end the cursor goes beyond the last entry and the next read
    // reports the end; a negative target, taken unsigned, is far past it.
    QTest::newRow("audio only, past the end") << audio << 10 << false << 10000000ll << 4 << qint64(0) << qint64(431);
    QTest::newRow("audio only, far past the end") << audio << 10 << false << 500000000ll << 1 << qint64(7) << qint64(21550);
    QTest::newRow("audio only, negative target") << audio << 10 << false << -1ll << 4 << qint64(7) << qint64(431) + (qint64(1) << 32);
    QTest::newRow("audio only, any mode") << audio << 10 << false << 23201ll * 7 << 16 << qint64(300) << qint64(7);
}

void TestOrviFormat::seek()
{
    QFETCH(QString, layout);
    QFETCH(int, seconds);
    QFETCH(bool, video);
    QFETCH(qint64, ts);
    QFETCH(int, mode);
    QFETCH(qint64, cursor);
    QFETCH(qint64, expected);

    Demux d(Craft(layout, seconds, video));
    QCOMPARE(d.Open(), 0);
    QCOMPARE(d.Seek(ts, mode, cursor), 0);
    QCOMPARE(d.Cursor(), expected);

    // Reading resumes at the cursor, or ends when it is past the last entry.
    PacketPtr pkt(av_packet_alloc());
    const int r = av_read_frame(d.Ctx(), pkt.get());
    if (expected >= layout.size()) {
        QCOMPARE(r, AVERROR_EOF);
    } else {
        QCOMPARE(r, 0);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(pkt->data), pkt->size), Payload(int(expected)));
        if (video)
            QCOMPARE(layout[int(expected)], QChar('2'));
    }
}

// A packet whose bytes are not all there yet gives EAGAIN and keeps the
// cursor; once they arrive it comes back whole from its first byte.
void TestOrviFormat::partialRead()
{
    OrviWriter w;
    w.SetDuration(1);
    w.SetAudio(8, kAudioConfig, 2, 44100);
    for (int i = 0; i < 3; ++i)
        QVERIFY(w.Add(0, 0, Payload(i, 9000)));
    const QByteArray bytes = w.Bytes();
    const int64_t dataStart = bytes.size() - 3 * 9001;

    Demux d(bytes, dataStart + 9001 + 5000);  // packet 1 half there
    QCOMPARE(d.Open(), 0);
    PacketPtr pkt(av_packet_alloc());
    QCOMPARE(av_read_frame(d.Ctx(), pkt.get()), 0);
    av_packet_unref(pkt.get());
    QCOMPARE(av_read_frame(d.Ctx(), pkt.get()), AVERROR(EAGAIN));
    QCOMPARE(d.Cursor(), int64_t(1));
    QCOMPARE(av_read_frame(d.Ctx(), pkt.get()), AVERROR(EAGAIN));
    QCOMPARE(d.Cursor(), int64_t(1));

    d.SetAvailable(dataStart + 2 * 9001);  // packet 1 complete, nothing of packet 2
    QCOMPARE(av_read_frame(d.Ctx(), pkt.get()), 0);
    QCOMPARE(pkt->size, 9000);
    QCOMPARE(Md5(reinterpret_cast<char *>(pkt->data), pkt->size), Md5(Payload(1, 9000).constData(), 9000));
    QCOMPARE(pkt->pts, d.Info().D);
    av_packet_unref(pkt.get());
    QCOMPARE(av_read_frame(d.Ctx(), pkt.get()), AVERROR(EAGAIN));  // not one byte of packet 2
    QCOMPARE(d.Cursor(), int64_t(2));

    d.SetAvailable(bytes.size());
    QCOMPARE(av_read_frame(d.Ctx(), pkt.get()), 0);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(pkt->data), pkt->size), Payload(2, 9000));
    av_packet_unref(pkt.get());
    QCOMPARE(av_read_frame(d.Ctx(), pkt.get()), AVERROR_EOF);
}

// A finished file that stops inside a packet has nothing more to wait for:
// reading ends there rather than asking to retry forever.
void TestOrviFormat::truncatedPacketEndsTheFile()
{
    const QByteArray bytes = Craft("2a1a1a", 1);
    Demux d(bytes.left(bytes.size() - 2));
    QCOMPARE(d.Open(), 0);
    PacketPtr pkt(av_packet_alloc());
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(av_read_frame(d.Ctx(), pkt.get()), 0);
        av_packet_unref(pkt.get());
    }
    QCOMPARE(av_read_frame(d.Ctx(), pkt.get()), AVERROR_EOF);
    QCOMPARE(d.Cursor(), int64_t(5));
}

void TestOrviFormat::partialHeader_data()
{
    QTest::addColumn<int>("cut");
    QTest::addColumn<bool>("finished");
    QTest::addColumn<QString>("where");
    // Header 10 bytes, audio record 12 + 2, video record 12 + 11, then the index.
    QTest::newRow("inside the header, growing") << 7 << false << "header";
    QTest::newRow("inside the audio record") << 20 << true << "audio record";
    QTest::newRow("inside the video record") << 40 << false << "video record";
    QTest::newRow("inside the index, growing") << 50 << false << "packet index";
    QTest::newRow("inside the index, finished") << 50 << true << "packet index";
    QTest::newRow("inside the last index entry") << -1 << true << "packet index";
}

void TestOrviFormat::partialHeader()
{
    QFETCH(int, cut);
    QFETCH(bool, finished);
    QFETCH(QString, where);
    const QByteArray bytes = Craft("2a1a1a", 1);
    const int dataStart = bytes.size() - 6 * 4;
    if (cut < 0)
        cut = dataStart - 1;
    Demux d(finished ? bytes.left(cut) : bytes, finished ? -1 : cut);
    QCOMPARE(d.Open(), AVERROR_EXIT);
    QVERIFY2(lastLog.contains("file ends inside the " + where), qPrintable(lastLog));

    Demux whole(bytes, dataStart);  // the index complete, no packet yet
    QCOMPARE(whole.Open(), 0);
    PacketPtr pkt(av_packet_alloc());
    QCOMPARE(av_read_frame(whole.Ctx(), pkt.get()), AVERROR(EAGAIN));
}

void TestOrviFormat::refusals_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("message");

    const auto base = [](OrviWriter &w, uint32_t seconds = 2) {
        w.SetDuration(seconds);
        w.SetAudio(8, kAudioConfig, 2, 44100);
    };
    {
        QByteArray b = Craft("2aa", 1);
        b[3] = 'a';
        QTest::newRow("other magic") << b << AVERROR_INVALIDDATA << "not an orvi file";
    }
    {
        OrviWriter w;
        base(w, 0);
        w.Add(0, 0, "x");
        QTest::newRow("duration 0") << w.Bytes() << AVERROR_INVALIDDATA << "duration is 0";
    }
    {
        OrviWriter w;
        base(w, 1);
        w.Add(0, 0, "a");
        w.SetDeclaredCounts(1000001, -1);
        QTest::newRow("D of 0 µs") << w.Bytes() << AVERROR_INVALIDDATA << "more audio packets than microseconds";
    }
    {
        OrviWriter w;
        base(w);
        QTest::newRow("no audio packets") << w.Bytes() << AVERROR_INVALIDDATA << "no audio packets";
    }
    {
        OrviWriter w;
        base(w);
        w.SetVideo(0, kVideoConfig, 64, 64);
        w.Add(2, 0, "v");
        w.Add(0, 0, "a");
        w.Add(0, 0, "a");
        w.Add(1, 0, "v");
        w.SetDeclaredCounts(1, 3);
        QTest::newRow("surplus audio entries") << w.Bytes() << AVERROR_INVALIDDATA << "more audio entries";
    }
    {
        OrviWriter w;
        base(w);
        w.SetVideo(0, kVideoConfig, 64, 64);
        w.Add(2, 0, "v");
        w.Add(0, 0, "a");
        w.Add(1, 0, "v");
        w.SetDeclaredCounts(2, 1);
        QTest::newRow("surplus video entries") << w.Bytes() << AVERROR_INVALIDDATA << "more video entries";
    }
    {
        OrviWriter w;
        base(w);
        w.Add(2, 0, "v");
        w.Add(0, 0, "a");
        w.SetHasVideoByte(0);
        w.SetDeclaredCounts(2, -1);  // no video record: N_v is 0, the N_a entries are read
        QTest::newRow("video entry in an audio-only file") << w.Bytes() << AVERROR_INVALIDDATA << "more video entries";
    }
    {
        OrviWriter w;
        base(w);
        w.Add(0, 0, "a");
        w.AddRaw(0x10, 0, QByteArray());
        QTest::newRow("stored size 0") << w.Bytes() << AVERROR_INVALIDDATA << "size 0";
    }
    {
        OrviWriter w;
        base(w);
        w.AddRaw(0x00, 1u << 29, "ab");
        QTest::newRow("stored size 2^29") << w.Bytes() << AVERROR_INVALIDDATA << "2^29";
    }
}

void TestOrviFormat::refusals()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, error);
    QFETCH(QString, message);
    Demux d(bytes);
    QCOMPARE(d.Open(), error);
    QVERIFY2(lastLog.contains(message), qPrintable(lastLog));
}

// Counts and durations a header claims are held against the file before
// anything is sized by them: an index needs 2 bytes per entry at least, and
// the duration must fit the player's seconds counters.
void TestOrviFormat::claimsBoundedByTheFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("available");  // -1: all of it; else a download still under way
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("message");

    // Four audio packets whose index takes 8 bytes, cut right after it.
    const auto indexOnly = [](int64_t declared) {
        OrviWriter w;
        w.SetDuration(4);
        w.SetAudio(8, kAudioConfig, 2, 44100);
        for (int i = 0; i < 4; ++i)
            w.Add(0, 0, Payload(i), 1);
        w.SetDeclaredCounts(declared, -1);
        const QByteArray b = w.Bytes();
        return b.left(b.size() - 4 * 4);
    };
    QTest::newRow("index filling the rest of the file") << indexOnly(4) << qint64(-1) << 0 << QString();
    QTest::newRow("one entry more than the rest holds") << indexOnly(5) << qint64(-1) << AVERROR_EXIT
                                                         << "5 entries declared, 8 bytes follow";
    const auto declared = [](int64_t audio, int64_t video) {
        OrviWriter w;
        w.SetDuration(100000);
        w.SetAudio(8, kAudioConfig, 2, 44100);
        if (video >= 0)
            w.SetVideo(0, kVideoConfig, 64, 64);
        w.Add(0, 0, "a");
        w.SetDeclaredCounts(audio, video);
        return w.Bytes();
    };
    QTest::newRow("audio count 2^32 - 1") << declared(0xffffffffLL, -1) << qint64(-1) << AVERROR_EXIT
                                          << "4294967295 entries declared";
    QTest::newRow("video count 2^32 - 1") << declared(1, 0xffffffffLL) << qint64(-1) << AVERROR_EXIT
                                          << "4294967296 entries declared";
    // The size is the whole lesson's: the claim is refused at once instead
    // of waiting for bytes the lesson will never have.
    QTest::newRow("huge count while downloading") << declared(0xffffffffLL, -1) << qint64(24) << AVERROR_EXIT
                                                   << "entries declared";

    const auto lasting = [](uint32_t seconds) {
        OrviWriter w;
        w.SetDuration(seconds);
        w.SetAudio(8, kAudioConfig, 2, 44100);
        w.Add(0, 0, "a");
        return w.Bytes();
    };
    QTest::newRow("longest duration") << lasting((1u << 30) - 1) << qint64(-1) << 0 << QString();
    QTest::newRow("duration 2^30 s") << lasting(1u << 30) << qint64(-1) << AVERROR_INVALIDDATA << "duration too long";
    QTest::newRow("duration 2^32 - 1 s") << lasting(0xffffffffu) << qint64(-1) << AVERROR_INVALIDDATA
                                         << "duration too long";
}

// A lesson of d seconds holds at most (d + 1) x 160 audio packets and
// (d + 1) x 240 video packets: a file claiming more is nearly all index.
void TestOrviFormat::countsHeldByTheDuration_data()
{
    QTest::addColumn<uint32_t>("seconds");
    QTest::addColumn<int>("audio");
    QTest::addColumn<int>("video");  // -1: no video record
    QTest::addColumn<QString>("message");  // empty: opens
    QTest::newRow("audio at the limit") << 10u << 11 * 160 << -1 << QString();
    QTest::newRow("one audio packet more")
        << 10u << 11 * 160 + 1 << -1 << "1761 audio packets declared for a lesson of 10 s; it holds at most 1760";
    QTest::newRow("video at the limit") << 4u << 10 << 5 * 240 << QString();
    QTest::newRow("one video packet more")
        << 4u << 10 << 5 * 240 + 1 << "1201 video packets declared for a lesson of 4 s; it holds at most 1200";
}

void TestOrviFormat::countsHeldByTheDuration()
{
    QFETCH(uint32_t, seconds);
    QFETCH(int, audio);
    QFETCH(int, video);
    QFETCH(QString, message);
    OrviWriter w;
    w.SetDuration(seconds);
    w.SetAudio(8, kAudioConfig, 2, 44100);
    if (video >= 0)
        w.SetVideo(0, kVideoConfig, 64, 64);
    for (int i = 0; i < qMax(audio, video); ++i) {
        if (i < video)
            QVERIFY(w.Add(i == 0 ? 2 : 1, 0, "v"));
        if (i < audio)
            QVERIFY(w.Add(0, 0, "a"));
    }
    Demux d(w.Bytes());
    QCOMPARE(d.Open(), message.isEmpty() ? 0 : AVERROR_INVALIDDATA);
    if (!message.isEmpty())
        QVERIFY2(lastLog.contains(message), qPrintable(lastLog));
    else
        QCOMPARE(d.Info().entryCount, int64_t(audio + qMax(video, 0)));
}

// A file that is nearly all index (two-byte entries of one-byte packets)
// with a duration that holds them: the index kept while it is open costs
// a few bytes an entry beside FFmpeg's own 24-byte entries, about 10 bytes
// of memory a byte of file.
void TestOrviFormat::nearlyAllIndex()
{
    constexpr int kEntries = 6000000;
    constexpr uint32_t kSeconds = kEntries / 160;
    QByteArray file("mp4s\0\0", 6);
    const auto put32 = [&file](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            file.append(char(v >> shift));
    };
    put32(kSeconds);
    put32(kEntries);
    file.append(QByteArray("\0\x08\0\0\0\x02\xac\x44", 8));  // format 8, no extradata, 2 channels, 44100 Hz
    file.reserve(file.size() + 3 * kEntries);
    for (int i = 0; i < kEntries; ++i)
        file.append('\x10').append('\x01');
    file.append(QByteArray(kEntries, '\0'));

    const qint64 before = TestMedia::PeakMemory();
    {
        Demux d(file);
        QCOMPARE(d.Open(), 0);
        QCOMPARE(d.Info().entryCount, int64_t(kEntries));
        QCOMPARE(d.Seek(int64_t(kSeconds) * 1000000 / 2, 0, 0), 0);
        QCOMPARE(d.Cursor(), int64_t(kEntries / 2));
    }
    // The reader's copy of the file is counted with the index.
    const double perByte = double(TestMedia::PeakMemory() - before) / file.size();
    qInfo("nearly all index: %.1f bytes of memory a byte of a %d-byte file", perByte, int(file.size()));
    QVERIFY2(perByte < 14, qPrintable(QString::number(perByte)));
}

void TestOrviFormat::claimsBoundedByTheFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, available);
    QFETCH(int, error);
    QFETCH(QString, message);
    Demux d(bytes, available, available >= 0);
    QCOMPARE(d.Open(), error);
    if (error < 0) {
        QVERIFY2(lastLog.contains(message), qPrintable(lastLog));
        return;
    }
    // A file that opens reads to its end: the cut one has no packet bytes,
    // the long one its single packet "a".
    PacketPtr pkt(av_packet_alloc());
    int packets = 0;
    while (av_read_frame(d.Ctx(), pkt.get()) == 0) {
        av_packet_unref(pkt.get());
        ++packets;
    }
    QCOMPARE(packets, bytes.endsWith('a') ? 1 : 0);
}

// A packed lesson opened the way the decoder opens it: stream probing reads
// ahead, and reading still starts at the first packet; a seek lands on a key
// packet that the H.264 decoder takes.
void TestOrviFormat::realLesson()
{
    const QString path = TestMedia::Lesson(media.path(), 5, true);
    QVERIFY(!path.isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    Demux d(file.readAll());
    QCOMPARE(d.Open(), 0);
    QVERIFY(avformat_find_stream_info(d.Ctx(), nullptr) >= 0);
    const OrviFormat::Info info = d.Info();
    const std::vector<OrviFormat::Entry> entries = d.Entries();
    QCOMPARE(d.Ctx()->duration, int64_t(5000000));
    QCOMPARE(avformat_index_get_entries_count(d.Ctx()->streams[0]), int(info.audioPackets));
    QCOMPARE(avformat_index_get_entries_count(d.Ctx()->streams[1]), int(info.videoPackets));

    PacketPtr pkt(av_packet_alloc());
    int64_t count = 0;
    while (av_read_frame(d.Ctx(), pkt.get()) == 0) {
        QCOMPARE(pkt->pts, entries[count].timestamp);
        ++count;
        av_packet_unref(pkt.get());
    }
    QCOMPARE(count, int64_t(entries.size()));

    QCOMPARE(d.Seek(2500000, 0, count), 0);
    avformat_flush(d.Ctx());
    QCOMPARE(av_read_frame(d.Ctx(), pkt.get()), 0);
    QCOMPARE(pkt->stream_index, 1);
    QVERIFY(pkt->flags & AV_PKT_FLAG_KEY);
    QVERIFY(pkt->pts > 1500000 && pkt->pts < 2500000);  // the key frame near 2 s
}

// Truncated and byte-flipped copies of a real lesson: each opens or is
// refused, and reading and seeking end without a crash or a hang.
void TestOrviFormat::damagedCopies()
{
    const QString path = TestMedia::Lesson(media.path(), 3, true, QSize(160, 90));
    QVERIFY(!path.isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray good = file.readAll();
    Demux probe(good);
    QCOMPARE(probe.Open(), 0);
    const int64_t dataStart = probe.Info().dataStart;

    QRandomGenerator random(20240611);  // fixed: a failure must be reproducible
    const auto exercise = [&](const QByteArray &bytes, bool finished) {
        Demux d(bytes, -1, !finished);
        if (d.Open() < 0)
            return;
        PacketPtr pkt(av_packet_alloc());
        const int64_t entries = d.Info().entryCount;
        for (int pass = 0; pass < 3; ++pass) {
            int again = 0;
            for (int64_t n = 0; n <= entries + 1; ++n) {
                const int r = av_read_frame(d.Ctx(), pkt.get());
                av_packet_unref(pkt.get());
                if (r == AVERROR(EAGAIN) && ++again < 3)
                    continue;
                if (r < 0)
                    break;
            }
            const int modes[] = {0, 1, 4, 16};
            d.Seek(int64_t(random.bounded(6000000)) - 500000, modes[pass], int64_t(random.bounded(int(entries + 2))));
        }
    };
    for (int i = 0; i < 150; ++i) {
        // Cuts concentrate on the header and the index, where parsing happens.
        const int cut = i < 100 ? random.bounded(int(dataStart) + 1) : random.bounded(good.size());
        exercise(good.left(cut), i % 2 == 0);
    }
    for (int i = 0; i < 300; ++i) {
        QByteArray bytes = good;
        const int flips = 1 + random.bounded(4);
        for (int f = 0; f < flips; ++f) {
            const int at = i % 3 ? random.bounded(int(dataStart)) : random.bounded(bytes.size());
            bytes[at] = char(bytes[at] ^ (1 << random.bounded(8)));
        }
        exercise(bytes, true);
    }
}

QTEST_GUILESS_MAIN(TestOrviFormat)
#include "tst_orviformat.moc"
