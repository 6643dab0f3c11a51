// The orvi tool end to end: lessons encoded by the ffmpeg tool, packed, and
// read back through the demuxer; refusals of bad sources and bad files.

#include "playback/OrviWriter.h"
#include "support/TestMedia.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs the orvi tool with given arguments and checks its exit status, its output and its error
// text. Lessons are encoded by ffmpeg and packed, or written by hand with OrviWriter, and the
// expected values come from ffmpeg and ffprobe or from plain arithmetic. For the failure cases,
// files are cut, altered or left out, and the tool must answer with a single "orvi: " line and
// status 1 for a bad file or 2 for bad arguments. The tests share one temporary directory, so
// their file names must not clash.
int Orvi(const QStringList &args, QByteArray *out = nullptr, QByteArray *err = nullptr)
{
    return TestMedia::Run(TestMedia::OrviTool(), args, out, err);
}

// Skipping empty parts drops the piece after the final newline, so size() is the number of lines
// with text.
QStringList Lines(const QByteArray &text)
{
    return QString::fromUtf8(text).split('\n', Qt::SkipEmptyParts);
}

// MD5 per frame of one stream as ffmpeg decodes it: video as raw frames,
// audio as packed 32-bit float.
QStringList FfmpegFrames(const QString &source, bool video)
{
    QStringList args{"-hide_banner", "-loglevel", "error", "-i", source};
    // With passthrough ffmpeg neither repeats nor drops pictures to reach a steady rate, so there
    // is one hash for each decoded picture.
    if (video)
        args << "-map" << "0:v:0" << "-c:v" << "rawvideo" << "-fps_mode" << "passthrough";
    else
        args << "-map" << "0:a:0" << "-c:a" << "pcm_f32le";
    args << "-f" << "framemd5" << "-";
    QByteArray out;
    // An empty list stands for failure. The caller checks for a minimum count before comparing, so
    // a failed run cannot pass as a match.
    if (TestMedia::Run("ffmpeg", args, &out) != 0)
        return {};
    QStringList md5s;
    // Header lines of framemd5 start with '#'. In the others the hash is the last comma-separated
    // field, padded with spaces.
    for (const QString &line : Lines(out))
        if (!line.startsWith('#'))
            md5s << line.section(',', -1).trimmed();
    return md5s;
}

struct SourcePacket
{
    int stream;  // 0 audio, 1 video
    qint64 ts;   // audio pts, video dts (milliseconds)
    bool known;  // false: a video packet without dts, ts is its pts for now
    // Bit 1 is a key packet, 2 a corrupt one and 4 one to discard, the same bits the tool prints
    // in its "read" output.
    int flags;
    // Payload bytes only; the size stored in a lesson is one more.
    int size;
    QString md5;
};

// The source's packets in demuxing order, as ffprobe lists them.
QList<SourcePacket> ProbePackets(const QString &source, int audioIndex)
{
    // The status of ffprobe is not looked at here: a run that prints nothing gives an empty list,
    // which the caller's minimum count turns into a failure.
    QByteArray out;
    TestMedia::Run("ffprobe", {"-v", "error", "-show_data_hash", "MD5", "-show_entries",
                               "packet=stream_index,pts,dts,size,flags,data_hash", "-of", "csv=p=0", source},
                   &out);
    QList<SourcePacket> packets;
    for (const QString &line : Lines(out)) {
        // The fields are stream index, pts, dts, size, flags and hash, in that order; the indices
        // below depend on it.
        const QStringList f = line.split(',');
        if (f.size() < 6)
            continue;
        SourcePacket p;
        // Any stream other than audioIndex counts as video, so the source must hold just one audio
        // and one video stream.
        p.stream = f[0].toInt() == audioIndex ? 0 : 1;
        // The first pictures of a Matroska stream with B-frames have no
        // decoding time: theirs is at most the next one known, and at most
        // their own presentation time.
        p.known = p.stream == 0 || f[2] != "N/A";
        p.ts = (p.stream == 0 || !p.known ? f[1] : f[2]).toLongLong();
        p.size = f[3].toInt();
        p.flags = (f[4].contains('K') ? 1 : 0) | (f[4].contains('C') ? 2 : 0) | (f[4].contains('D') ? 4 : 0);
        // The hash is printed as "MD5:" and hex digits; lower case is needed to compare equal with
        // the tool's output.
        p.md5 = f[5].section(':', 1).toLower();
        // The first video packet with a dts settles the waiting ones before it. The walk back
        // passes over audio and stops at a video packet already known. Example: waiting packets
        // with pts 0 and 120 before a dts of 40 become 0 and 40. Packets with no later dts keep
        // their pts.
        for (int i = packets.size() - 1; p.stream == 1 && p.known && i >= 0; --i) {
            if (packets[i].stream == 0)
                continue;
            if (packets[i].known)
                break;
            packets[i].ts = std::min(packets[i].ts, p.ts);
            packets[i].known = true;
        }
        packets << p;
    }
    return packets;
}

// Bytes needed to store a size: 255 takes 1, 256 takes 2, 65535 takes 2 and 65536 takes 3. Callers
// pass the stored size, payload plus one, so a payload of 255 bytes already needs 2.
int FieldWidth(int size)
{
    return size < (1 << 8) ? 1 : size < (1 << 16) ? 2 : size < (1 << 24) ? 3 : 4;
}

}  // namespace

// Qt Test runs each private slot as a test, once per row where a slot of the same name ending in
// _data exists. Encode sits outside the slots section so that it is not taken for a test.
class TestOrviTool : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void framemd5Parity_data();
    void framemd5Parity();
    void packLayout();
    void probeAndSeekOnCraftedFile();

    void packRefusals_data();
    void packRefusals();
    void badFiles_data();
    void badFiles();
    void damagedFiles();

private:
    QString Encode(const QString &name, const QStringList &ffmpegArgs);

    // Removed with everything in it when the test object goes.
    QTemporaryDir dir;
};

void TestOrviTool::initTestCase()
{
    // A failure in initTestCase makes Qt Test skip the tests that follow, so none of them runs
    // without a directory or a tool.
    QVERIFY(dir.isValid());
    QVERIFY(QFile::exists(TestMedia::OrviTool()));
}

// Returns the path of the encoded file, or an empty string when ffmpeg fails; callers check for
// that before using it.
QString TestOrviTool::Encode(const QString &name, const QStringList &ffmpegArgs)
{
    const QString path = dir.filePath(name);
    // The -y option lets ffmpeg overwrite an existing file instead of asking, and the output path
    // has to come last.
    if (TestMedia::Run("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-y"} + ffmpegArgs + QStringList{path}) != 0)
        return QString();
    return path;
}

void TestOrviTool::framemd5Parity_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("video lesson from Matroska") << "mkv";
    QTest::newRow("audio lesson from Matroska") << "audio";
    QTest::newRow("video lesson from MP4") << "mp4";
}

// Every decoded frame of the packed lesson equals ffmpeg's frame from the
// source. The AAC encoder delay is not signalled in Matroska, so there both
// sides keep the 1024 priming samples of the first frame. In MP4 it is: the
// priming packet comes with FFmpeg's discard flag, the packer keeps that
// flag in the prefix byte, and both sides drop the frame. Either way the
// sequences are comparable one to one.
void TestOrviTool::framemd5Parity()
{
    QFETCH(QString, kind);
    QString source, lesson;
    if (kind == "mp4") {
        // B-frames make decoding order differ from presentation order, so the comparison also
        // covers reordered pictures. Three seconds at 25 pictures a second give the 75 pictures
        // required further down.
        source = Encode("parity.mp4", {"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=25:duration=3", "-f", "lavfi",
                                       "-i", "sine=frequency=440:sample_rate=44100:duration=3", "-ac", "2", "-map",
                                       "0:v", "-map", "1:a", "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt",
                                       "yuv420p", "-g", "50", "-bf", "2", "-c:a", "aac", "-ar", "44100"});
        QVERIFY(!source.isEmpty());
        lesson = dir.filePath("parity-mp4.orvi");
        QCOMPARE(Orvi({"pack", source, lesson}), 0);
    } else {
        const bool video = kind == "mkv";
        lesson = TestMedia::Lesson(dir.path(), 5, video);
        source = TestMedia::Source(dir.path(), 5, video);
        QVERIFY(!lesson.isEmpty());
    }

    QByteArray out;
    QCOMPARE(Orvi({"framemd5", lesson}, &out), 0);
    // The first field of each output line, 0 for audio and 1 for video, picks the list and the
    // rest is the hash. Keeping the streams apart leaves their interleaving out of this test;
    // packLayout checks that.
    QStringList ours[2];
    for (const QString &line : Lines(out))
        ours[line.section(',', 0, 0).toInt()] << line.section(',', 1);

    const QStringList audio = FfmpegFrames(source, false);
    // Three seconds at 44100 Hz in frames of 1024 samples are about 129 frames, so even the
    // shortest source clears 100. Without this check two empty lists would compare equal.
    QVERIFY(audio.size() > 100);
    QCOMPARE(ours[0], audio);
    if (kind == "audio") {
        QVERIFY(ours[1].isEmpty());
    } else {
        const QStringList video = FfmpegFrames(source, true);
        QVERIFY(video.size() >= 75);
        QCOMPARE(ours[1], video);
    }
}

// The packed file holds the source's packets unchanged, in the container's
// order (each video packet before the first audio packet whose time is not
// earlier than its decoding time), with the smallest size fields.
void TestOrviTool::packLayout()
{
    const QString source = TestMedia::Source(dir.path(), 5, true);
    const QString lesson = TestMedia::Lesson(dir.path(), 5, true);
    QVERIFY(!lesson.isEmpty());

    // Matroska: video is stream 0 and audio stream 1, both in milliseconds.
    const QList<SourcePacket> src = ProbePackets(source, 1);
    QVERIFY(src.size() > 300);
    QList<SourcePacket> audio, video, expected;
    for (const SourcePacket &p : src)
        (p.stream == 0 ? audio : video) << p;
    // Merges the two lists by time, video first on a tie. Video at 0 and 40 with audio at 0, 23
    // and 46 gives v0, a0, a23, v40, a46. Testing for the end of the audio first keeps audio[ai]
    // within the list, and the pictures left over then follow.
    int ai = 0, vi = 0;
    while (ai < audio.size() || vi < video.size()) {
        const bool takeVideo = vi < video.size() && (ai == audio.size() || video[vi].ts <= audio[ai].ts);
        expected << (takeVideo ? video[vi++] : audio[ai++]);
    }

    QByteArray out;
    QCOMPARE(Orvi({"probe", lesson, "--index"}, &out), 0);
    const QJsonObject probe = QJsonDocument::fromJson(out).object();
    QCOMPARE(probe["has_video"].toBool(), true);
    QCOMPARE(probe["duration"].toInt(), 5);
    QCOMPARE(probe["entries"].toInt(), src.size());
    const QJsonObject a = probe["audio"].toObject(), v = probe["video"].toObject();
    QCOMPARE(a["packets"].toInt(), audio.size());
    QCOMPARE(a["sample_format"].toInt(), 8);  // fltp
    QCOMPARE(a["channels"].toInt(), 2);
    QCOMPARE(a["sample_rate"].toInt(), 44100);
    QVERIFY(a["extradata"].toString().startsWith("1210"));  // AAC LC, 44.1 kHz, 2 channels
    QCOMPARE(v["packets"].toInt(), video.size());
    QCOMPARE(v["pixel_format"].toInt(), 0);  // yuv420p
    QCOMPARE(v["width"].toInt(), 640);
    QCOMPARE(v["height"].toInt(), 360);
    QVERIFY(v["extradata"].toString().startsWith("01"));  // avcC version 1

    const qint64 D = qint64(probe["D"].toDouble());
    // D is the lesson's length in microseconds divided by the number of audio packets, rounded
    // down: 216 packets in 5 s would give 23148.
    QCOMPARE(D, 5000000 / audio.size());
    const QJsonArray index = probe["index"].toArray();
    int indexBytes = 0;
    for (int i = 0; i < index.size(); ++i) {
        const QJsonObject e = index[i].toObject();
        const SourcePacket &p = expected[i];
        QCOMPARE(e["kind"].toString(), QString(p.stream == 0 ? "a" : "v"));
        // Audio is type 0, a dependent picture 1 and a key picture 2.
        QCOMPARE(e["type"].toInt(), p.stream == 0 ? 0 : (p.flags & 1) ? 2 : 1);
        // The extra byte is the prefix that carries the packet's flags.
        QCOMPARE(e["size"].toInt(), p.size + 1);
        // Each index entry takes one byte plus the size field, so a payload of 255 bytes, stored
        // as 256, costs 3 bytes of index.
        indexBytes += 1 + FieldWidth(p.size + 1);
    }
    // Ten bytes of header, then for each stream 12 bytes and its extradata. The probe prints
    // extradata in hex, two digits a byte, hence the halving.
    const int records = 10 + 12 + a["extradata"].toString().size() / 2 + 12 + v["extradata"].toString().size() / 2;
    QCOMPARE(probe["data_start"].toInt(), records + indexBytes);

    // Packets as the demuxer returns them: payload and flags unchanged (plus
    // the key flag on all but dependent pictures), times k × D.
    QCOMPARE(Orvi({"read", lesson}, &out), 0);
    const QStringList lines = Lines(out);
    QCOMPARE(lines.size(), expected.size());
    // Number of audio packets before the current entry. Source times are not kept: a packet's time
    // is this count times D, so a picture shares the time of the next audio packet. With D =
    // 23201, a picture after two audio packets is at 46402.
    qint64 audioBefore = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList f = lines[i].split(',');
        const SourcePacket &p = expected[i];
        QCOMPARE(f[0].toInt(), p.stream);
        QCOMPARE(f[1].toLongLong(), audioBefore * D);
        // Audio comes back with the key bit added, so a discarded audio packet with flags 4 reads
        // as 5. Pictures keep their flags as they were.
        QCOMPARE(f[2].toInt(), p.stream == 0 ? (p.flags | 1) : p.flags);
        QCOMPARE(f[3].toInt(), p.size);
        QCOMPARE(f[4], p.md5);
        // Counted after the comparison, so the first audio packet is at time 0.
        if (p.stream == 0)
            ++audioBefore;
    }
    // A partial read must give exactly the lines a full read gives at those places, times
    // included, although it starts in the middle.
    QCOMPARE(Orvi({"read", lesson, "--from", "10", "--count", "3"}, &out), 0);
    QCOMPARE(Lines(out), lines.mid(10, 3));
}

// The worked numbers through the tool: 10 s over 431 audio packets.
void TestOrviTool::probeAndSeekOnCraftedFile()
{
    OrviWriter w;
    w.SetDuration(10);
    w.SetAudio(8, QByteArray::fromHex("1210"), 2, 44100);
    // Payloads run from 0 to 299 bytes and start again at packet 300, so empty packets and both
    // widths of size field occur.
    for (int k = 0; k < 431; ++k)
        QVERIFY(w.Add(0, 0, QByteArray(k % 300, 'x')));
    const QString path = dir.filePath("worked.orvi");
    QVERIFY2(w.Write(path), qPrintable(w.Error()));

    QByteArray out;
    QCOMPARE(Orvi({"probe", path, "--index"}, &out), 0);
    const QJsonObject probe = QJsonDocument::fromJson(out).object();
    QCOMPARE(probe["has_video"].toBool(), false);
    QVERIFY(probe["video"].isNull());
    // 10,000,000 / 431 is 23201.86, rounded down.
    QCOMPARE(probe["D"].toInt(), 23201);
    QCOMPARE(probe["F"].toInt(), 215);
    QCOMPARE(probe["entries"].toInt(), 431);
    QCOMPARE(probe["audio"].toObject()["extradata"].toString(), QString("1210"));
    const QJsonArray index = probe["index"].toArray();
    // The last packet is number 430, and 430 × 23201 = 9976430.
    QCOMPARE(index.last().toObject()["ts"].toInt(), 9976430);
    // Stored sizes of 256 and more (45 of them) need a 2-byte size field.
    const int dataStart = probe["data_start"].toInt();
    // Positions count from the start of the file, not from the start of the packet data.
    QCOMPARE(index[0].toObject()["pos"].toInt(), dataStart);
    // Payloads of 255 to 299 bytes are stored as 256 to 300. They occur only in the first round,
    // as the second ends at 130 bytes, hence 45 wide fields and 386 narrow ones. The sum is 931.
    QCOMPARE(dataStart, 10 + 14 + 431 + 386 * 1 + 45 * 2);

    // After the file come the target time in microseconds, the mode and the cursor. The answer is
    // the number of an index entry, not a time.
    QCOMPARE(Orvi({"seek", path, "9976430", "4", "0"}, &out), 0);
    QCOMPARE(out.trimmed(), QByteArray("430"));
    // Past the end: beyond the last entry.
    QCOMPARE(Orvi({"seek", path, "10000000", "4", "0"}, &out), 0);
    // Entries are numbered 0 to 430, so 431 equals their count.
    QCOMPARE(out.trimmed(), QByteArray("431"));
    QCOMPARE(Orvi({"read", path, "--from", "430"}, &out), 0);
    QCOMPARE(Lines(out).size(), 1);
    // Stream 0, time 430 × D, the key flag, and a size of 430 % 300 = 130.
    QVERIFY(out.startsWith("0,9976430,1,130,"));

    // With video: a nearest seek halfway between two seek points lands on the later one.
    OrviWriter t;
    t.SetDuration(6);  // 6 audio packets: D = 1 s, F = 5
    t.SetAudio(8, QByteArray::fromHex("1210"), 2, 44100);
    t.SetVideo(0, QByteArray::fromHex("01640028"), 64, 64);
    const QString layout = "2aaa2aaa2";  // audio 1 sits at entry 2, two away from 0 and from 4
    // A digit 2 adds a key picture, which is a seek point, and an 'a' adds an audio packet.
    for (QChar c : layout)
        QVERIFY(t.Add(c == 'a' ? 0 : 2, 0, "p"));
    const QString tie = dir.filePath("tie.orvi");
    QVERIFY(t.Write(tie));
    // Distance has to be counted in entries for this answer. By time, entry 0 at 0 s is 1 s from
    // the target and entry 4 at 3 s is 2 s from it, so entry 0 would win.
    QCOMPARE(Orvi({"seek", tie, "1000000", "0", "0"}, &out), 0);
    QCOMPARE(out.trimmed(), QByteArray("4"));
    QCOMPARE(Orvi({"seek", tie, "1000000", "16", "0"}, &out), 0);
    QCOMPARE(out.trimmed(), QByteArray("4"));
    // Here the answer is the seek point before the target, not the later of two equally near ones,
    // even with the cursor at the last entry.
    QCOMPARE(Orvi({"seek", tie, "1000000", "1", "8"}, &out), 0);
    QCOMPARE(out.trimmed(), QByteArray("0"));
}

// An empty ffmpeg list means that nothing is encoded. The message is a part of the error line that
// must appear, not the whole of it.
void TestOrviTool::packRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("ffmpeg");
    QTest::addColumn<QString>("message");

    const QStringList video{"-f", "lavfi", "-i", "testsrc2=size=160x90:rate=25:duration=1"};
    const QStringList tone{"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=1"};
    QTest::newRow("audio not AAC") << "pcm.mkv" << tone + QStringList{"-c:a", "pcm_s16le"} << "not AAC";
    QTest::newRow("video not H.264")
        << "mpeg4.mkv" << video + tone + QStringList{"-map", "0:v", "-map", "1:a", "-c:v", "mpeg4", "-c:a", "aac"}
        << "not H.264";
    // Both streams are mapped by hand because ffmpeg by default takes only one audio stream into
    // the output.
    QTest::newRow("two audio streams")
        << "two.mkv" << tone + tone + QStringList{"-map", "0:a", "-map", "1:a", "-c:a", "aac"}
        << "more than one audio stream";
    QTest::newRow("no audio") << "silent.mkv" << video + QStringList{"-c:v", "libx264", "-preset", "veryfast"}
                              << "no audio stream";
    QTest::newRow("sample rate above 65535 Hz")
        << "96k.mkv"
        << QStringList{"-f", "lavfi", "-i", "sine=sample_rate=96000:duration=1", "-c:a", "aac"}
        << "does not fit the 16-bit field";
    // ADTS repeats the configuration in the header of each frame instead of giving it once for the
    // stream.
    QTest::newRow("AAC without configuration (ADTS)") << "tone.aac" << tone + QStringList{"-c:a", "aac", "-f", "adts"}
                                                      << "no AAC configuration";
    QTest::newRow("not a media file") << "notes.txt" << QStringList() << "Invalid data";
    QTest::newRow("missing file") << "missing.mkv" << QStringList() << "No such file";
}

void TestOrviTool::packRefusals()
{
    QFETCH(QString, name);
    QFETCH(QStringList, ffmpeg);
    QFETCH(QString, message);
    QString source = dir.filePath(name);
    if (!ffmpeg.isEmpty()) {
        source = Encode(name, ffmpeg);
        QVERIFY(!source.isEmpty());
    } else if (name.endsWith(".txt")) {
        // The file is closed, and so written out, when f leaves this block, before the tool opens
        // it. The missing file takes neither branch and is never created.
        QFile f(source);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a lesson\n");
    }
    // The name of the row is part of the target, so a file left by one row cannot disturb the last
    // check of another.
    const QString target = dir.filePath("refused-" + name + ".orvi");
    QByteArray err;
    QCOMPARE(Orvi({"pack", source, target}, nullptr, &err), 1);
    QCOMPARE(Lines(err).size(), 1);
    QVERIFY2(err.startsWith("orvi: ") && err.contains(message.toUtf8()), err.constData());
    // A refusal must not leave a target behind, not even a partial one.
    QVERIFY(!QFile::exists(target));
}

void TestOrviTool::badFiles_data()
{
    // The damage column chooses how badFiles alters the lesson and is also part of the damaged
    // file's name.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QStringList>("args");  // FILE stands for the damaged file
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");

    QTest::newRow("Matroska file") << "source" << QStringList{"probe", "FILE"} << 1 << "not an orvi file";
    QTest::newRow("empty file") << "empty" << QStringList{"framemd5", "FILE"} << 1 << "ends inside the header";
    QTest::newRow("cut inside the index") << "index" << QStringList{"read", "FILE"} << 1 << "ends inside the packet index";
    QTest::newRow("cut inside the packets, read") << "data" << QStringList{"read", "FILE"} << 1 << "ends inside packet";
    QTest::newRow("cut inside the packets, framemd5") << "data" << QStringList{"framemd5", "FILE"} << 1
                                                      << "ends inside packet";
    QTest::newRow("duration 0") << "duration" << QStringList{"seek", "FILE", "0", "0", "0"} << 1 << "duration is 0";
    QTest::newRow("missing file") << "missing" << QStringList{"probe", "FILE"} << 1 << "No such file";
    // With "none" the tool gets an unaltered copy of a good lesson, so status 2 can come only from
    // the arguments.
    QTest::newRow("seek cursor past the index") << "none" << QStringList{"seek", "FILE", "0", "0", "100000"} << 2
                                                << "CURSOR";
    QTest::newRow("seek with a byte mode") << "none" << QStringList{"seek", "FILE", "0", "2", "0"} << 2 << "MODE";
    QTest::newRow("seek with a word for a number") << "none" << QStringList{"seek", "FILE", "soon", "0", "0"} << 2
                                                   << "usage";
    QTest::newRow("read with a negative count") << "none" << QStringList{"read", "FILE", "--count", "-1"} << 2
                                                << "usage";
    QTest::newRow("probe with an unknown option") << "none" << QStringList{"probe", "FILE", "--all"} << 2 << "usage";
    QTest::newRow("pack without a target") << "none" << QStringList{"pack", "FILE"} << 2 << "usage";
    QTest::newRow("unknown command") << "none" << QStringList{"play", "FILE"} << 2 << "usage";
    QTest::newRow("no command") << "none" << QStringList() << 2 << "usage";
}

void TestOrviTool::badFiles()
{
    QFETCH(QString, damage);
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, message);

    const QString lesson = TestMedia::Lesson(dir.path(), 5, true);
    QVERIFY(!lesson.isEmpty());
    QFile file(lesson);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray good = file.readAll();
    QByteArray out;
    QCOMPARE(Orvi({"probe", lesson}, &out), 0);
    // Asking the tool where the packets start lets the cuts below fall in the intended part,
    // whatever sizes the encoder produced.
    const int dataStart = QJsonDocument::fromJson(out).object()["data_start"].toInt();

    QString path = dir.filePath("damaged-" + damage + ".orvi");
    QByteArray bytes = good;
    if (damage == "source") {
        path = TestMedia::Source(dir.path(), 5, true);
    } else if (damage == "missing") {
        path = dir.filePath("nothing-here.orvi");
    } else {
        // The index cut removes its last 3 bytes and all packets. The data cut keeps half of the
        // packet bytes: with data from 200 to 1000 the file ends at 600. The duration is the 4
        // bytes from offset 6. "none" matches no branch and keeps the bytes as they are.
        if (damage == "empty")
            bytes.clear();
        else if (damage == "index")
            bytes.truncate(dataStart - 3);
        else if (damage == "data")
            bytes.truncate(dataStart + (good.size() - dataStart) / 2);
        else if (damage == "duration")
            bytes.replace(6, 4, QByteArray(4, '\0'));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The rows are built before the path is known, so the placeholder is replaced here.
    for (QString &a : args)
        if (a == "FILE")
            a = path;

    QByteArray err;
    QCOMPARE(Orvi(args, nullptr, &err), status);
    QCOMPARE(Lines(err).size(), 1);
    QVERIFY2(err.startsWith("orvi: ") && err.contains(message.toUtf8()), err.constData());
}

// Damaged lessons through every reading command: each ends normally, with
// status 0 or a one-line refusal, never a crash or a hang.
void TestOrviTool::damagedFiles()
{
    const QString lesson = TestMedia::Lesson(dir.path(), 3, true, QSize(160, 90));
    QVERIFY(!lesson.isEmpty());
    QFile file(lesson);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray good = file.readAll();
    // A fixed seed repeats the same choices on each run, so a failure with the same lesson bytes
    // can be reproduced.
    QRandomGenerator random(7031);
    for (int i = 0; i < 12; ++i) {
        QByteArray bytes = good;
        // The twelve rounds take turns: a cut, flips near the start, flips anywhere, four of each.
        if (i % 3 == 0) {
            // The bound is exclusive, so the file always loses at least one byte and may end up
            // empty.
            bytes.truncate(random.bounded(bytes.size()));
        } else {
            // Flips in the first kilobyte hit the header and the index.
            const int span = i % 3 == 1 ? std::min(1024, bytes.size()) : bytes.size();
            for (int f = 0; f < 8; ++f) {
                // The same bit may be drawn twice and flip back, so up to eight bits differ.
                const int at = random.bounded(span);
                bytes[at] = char(bytes[at] ^ (1 << random.bounded(8)));
            }
        }
        const QString path = dir.filePath(QString("fuzz-%1.orvi").arg(i));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // Closed by hand because f is still in scope while the commands below read the file;
        // unwritten bytes would otherwise be missing from it.
        f.close();
        for (const QStringList &args : {QStringList{"framemd5", path}, QStringList{"read", path},
                                        QStringList{"probe", path, "--index"},
                                        QStringList{"seek", path, "2000000", "16", "0"}}) {
            QByteArray err;
            const int status = Orvi(args, nullptr, &err);
            // Status 0 is accepted because a flipped bit may change nothing a command checks.
            // Status 2 is not, since the arguments are well formed.
            QVERIFY2(status == 0 || status == 1, qPrintable(args.join(' ') + ": status " + QString::number(status)));
            if (status == 1)
                QVERIFY2(Lines(err).size() == 1, err.constData());
        }
    }
}

// Provides main() with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestOrviTool)
#include "tst_orvitool.moc"
