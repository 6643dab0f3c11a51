// LessonPacker on sources of every kind, encoded by the ffmpeg tool at test
// time: what is copied and what is converted, that the lesson plays through
// the orvi demuxer with its sound covering its pictures, chapters and
// titles, pictures, refusals of damaged files, cancelling.

#include "playback/LessonPacker.h"
#include "playback/OrviInterleaver.h"
#include "playback/OrviWriter.h"
#include "support/TestMedia.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

extern "C" {
#include <libavutil/log.h>
}

namespace {

// Empty lines are dropped, so the newline that ends a tool's output doesn't add an entry that
// callers would count as a packet or a frame.
QStringList Lines(const QByteArray &text)
{
    return QString::fromUtf8(text).split('\n', Qt::SkipEmptyParts);
}

// The packet MD5s of each stream in file order, as `orvi read` (0 audio,
// 1 video) or ffprobe (the source's stream indexes) list them.
QMap<int, QStringList> PacketHashes(const QString &file, bool orvi)
{
    QByteArray out;
    QMap<int, QStringList> hashes;
    // The exit codes of both tools are ignored here. A failed run with no output gives an empty
    // map, which the packet counts checked in remuxKeepsPackets() turn into a test failure.
    if (orvi) {
        TestMedia::Run(TestMedia::OrviTool(), {"read", file}, &out);
        // In a line of `orvi read` the first comma field is the stream number and the last one is
        // the hash; the fields between are skipped.
        for (const QString &line : Lines(out))
            hashes[line.section(',', 0, 0).toInt()] << line.section(',', -1);
        return hashes;
    }
    TestMedia::Run("ffprobe", {"-v", "error", "-show_data_hash", "MD5", "-show_entries", "packet=stream_index,data_hash",
                               "-of", "json", file},
                   &out);
    // ffprobe writes a hash as "MD5:" followed by hex digits. The prefix is cut and the digits are
    // lowered so that the strings compare equal with those of `orvi read`.
    for (const QJsonValue p : QJsonDocument::fromJson(out).object()["packets"].toArray())
        hashes[p["stream_index"].toInt()] << p["data_hash"].toString().section(':', -1).toLower();
    return hashes;
}

}  // namespace

// Qt Test calls initTestCase() first, then the slots in declaration order, running a slot once per
// row added by the slot with the same name plus _data. The tests share one directory, so a source
// encoded by an early test is reused by later ones, yet each test encodes what it needs and can
// also run alone.
class TestLessonPacker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void sources_data();
    void sources();
    void remuxKeepsPackets();
    void chapters_data();
    void chapters();
    void refusals_data();
    void refusals();
    void cancel();
    void interleaverBound();
    void stills_data();
    void stills();

private:
    QString Encode(const QString &name, const QStringList &ffmpegArgs);

    // Holds the sources, lessons and pictures of every test and is deleted with the test object.
    // File names are therefore a shared namespace: two tests may use one name only for the same
    // content.
    QTemporaryDir dir;
};

void TestLessonPacker::initTestCase()
{
    QVERIFY(dir.isValid());
    av_log_set_level(AV_LOG_QUIET);  // damaged sources are the point here
}

// Returns the path of the encoded source, or an empty string when ffmpeg fails, which callers
// check with isEmpty(). The container follows from the extension of the name unless the arguments
// set it with -f.
QString TestLessonPacker::Encode(const QString &name, const QStringList &ffmpegArgs)
{
    const QString path = dir.filePath(name);
    // The name alone is the key. Calling again with other arguments returns the file made first,
    // so a changed argument list needs a new name or the same change at every use, as for
    // h264.mp4, tone.mp3 and rotated.mp4.
    if (QFile::exists(path))
        return path;
    QByteArray err;
    // The output path comes last because ffmpeg applies options to the file that follows them.
    // Inputs must therefore stand before codec and mapping options in the arguments.
    if (TestMedia::Run("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-y"} + ffmpegArgs + QStringList{path},
                       nullptr, &err) != 0) {
        qWarning("ffmpeg: %s", err.constData());
        return QString();
    }
    return path;
}

namespace {

// 25 pictures a second for 3 s make the 75 pictures that sources() and remuxKeepsPackets() count.
const QStringList kPicture{"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=25:duration=3"};
// 3 s at 44100 Hz are 132300 samples, about 130 AAC packets of 1024 samples, which is why the
// tests can ask for more than 100.
const QStringList kTone{"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=3"};
// The pixel format matters: H.264 in yuv420p is expected to be copied, while the yuv444p row below
// is expected to be converted.
const QStringList kH264{"-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p"};
// Takes the picture from input 0 and the sound from input 1, so the picture input must be listed
// before the tone.
const QStringList kBoth{"-map", "0:v", "-map", "1:a"};

}  // namespace

void TestLessonPacker::sources_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("ffmpeg");
    QTest::addColumn<bool>("video");
    // Expected from both Probe() and Pack(). It is true as soon as one of the streams has to be
    // re-encoded, as in the row with H.264 pictures and Opus sound.
    QTest::addColumn<bool>("converted");
    QTest::addColumn<QSize>("size");      // of the lesson's pictures
    QTest::addColumn<int>("sampleRate");  // of the lesson's sound

    // A default QSize stands in the rows without pictures; sources() compares the size only when
    // video is true.
    const QSize wide(320, 180), none;
    QTest::newRow("H.264 and AAC in MP4: copied")
        << "h264.mp4" << kPicture + kTone + kBoth + kH264 + QStringList{"-c:a", "aac"} << true << false << wide << 44100;
    // Opus decodes at 48000 Hz, so the lesson's sound is expected at that rate although the tone
    // was generated at 44100 Hz.
    QTest::newRow("VP9 and Opus in WebM")
        << "vp9.webm" << kPicture + kTone + kBoth + QStringList{"-c:v", "libvpx-vp9", "-deadline", "realtime", "-c:a", "libopus"}
        << true << true << wide << 48000;
    QTest::newRow("HEVC and AAC in Matroska")
        << "hevc.mkv" << kPicture + kTone + kBoth + QStringList{"-c:v", "libx265", "-preset", "ultrafast", "-x265-params",
                                                                "log-level=none", "-c:a", "aac"}
        << true << true << wide << 44100;
    QTest::newRow("MPEG-4 and MP3 in AVI") << "mpeg4.avi" << kPicture + kTone + kBoth + QStringList{"-c:v", "mpeg4", "-c:a", "libmp3lame"}
                                           << true << true << wide << 44100;
    QTest::newRow("H.264 4:4:4 and AC-3") << "444.mkv" << kPicture + kTone + kBoth + QStringList{"-c:v", "libx264", "-pix_fmt", "yuv444p", "-c:a", "ac3"}
                                          << true << true << wide << 44100;
    // 4:2:0 pictures store one colour sample for 2 x 2 pixels, so both sides must be even: 321 x
    // 179 becomes 320 x 178.
    QTest::newRow("odd picture size") << "odd.mkv"
                                      << QStringList{"-f", "lavfi", "-i", "testsrc2=size=321x179:rate=25:duration=3"} + kTone +
                                             kBoth + QStringList{"-c:v", "mpeg4", "-c:a", "aac"}
                                      << true << true << QSize(320, 178) << 44100;
    // The codecs could be copied as they are, but the pictures have to be turned, so conversion is
    // expected and width and height swap. The input path is only text at this point; sources()
    // creates h264.mp4 before this row is encoded.
    QTest::newRow("rotated H.264 stands upright")
        << "rotated.mp4" << QStringList{"-i", dir.filePath("h264.mp4"), "-c", "copy", "-metadata:s:v:0", "rotate=90"}
        << true << true << QSize(180, 320) << 44100;
    QTest::newRow("MP3 only") << "tone.mp3" << kTone + QStringList{"-c:a", "libmp3lame"} << false << true << none << 44100;
    // Both limits of the sound show here: 96000 Hz comes down to 48000 Hz, and sources() accepts
    // at most 2 of the 6 channels.
    QTest::newRow("FLAC at 96 kHz, 6 channels")
        << "tone.flac" << QStringList{"-f", "lavfi", "-i", "sine=sample_rate=96000:duration=3", "-ac", "6", "-c:a", "flac"}
        << false << true << none << 48000;
    QTest::newRow("AAC only in M4A: copied") << "tone.m4a" << kTone + QStringList{"-c:a", "aac"} << false << false << none << 44100;
    QTest::newRow("AAC only in ADTS: copied") << "tone.aac" << kTone + QStringList{"-c:a", "aac", "-f", "adts"} << false << false << none
                                             << 44100;
    // The lesson must still have sound at 44100 Hz over its whole length, and supplying it does
    // not count as conversion.
    QTest::newRow("video without sound") << "mute.mp4" << kPicture + kH264 << true << false << wide << 44100;
    // The 22050 Hz stream is mapped first and the 44100 Hz stream second, with the default mark. A
    // lesson at 44100 Hz proves that the mark decided and not the order.
    QTest::newRow("two audio streams, the second default")
        << "two.mkv"
        << kPicture + kTone + QStringList{"-f", "lavfi", "-i", "sine=sample_rate=22050:duration=3"} +
               QStringList{"-map", "0:v", "-map", "2:a", "-map", "1:a"} + kH264 +
               QStringList{"-c:a", "aac", "-disposition:a:0", "0", "-disposition:a:1", "default"}
        << true << false << wide << 44100;
    // The offset leaves the first second without sound and -t 3 cuts the end. The lesson's sound
    // must cover that second too, still without conversion.
    QTest::newRow("sound starting 1 s late")
        << "late.mkv" << kPicture + QStringList{"-itsoffset", "1"} + kTone + kBoth + kH264 + QStringList{"-c:a", "aac", "-t", "3"}
        << true << false << wide << 44100;
    // Sound stops after 1 s while the pictures go on to 3 s; the length check in sources() fails
    // if the remaining 2 s are not filled.
    QTest::newRow("sound ending early, not AAC")
        << "short.mkv" << kPicture + QStringList{"-f", "lavfi", "-i", "sine=duration=1"} + kBoth + kH264 + QStringList{"-c:a", "libopus"}
        << true << true << wide << 48000;
}

// Each source becomes a lesson the orvi demuxer reads to its end: its
// pictures at the expected size, its sound covering them, its length kept.
void TestLessonPacker::sources()
{
    QFETCH(QString, name);
    QFETCH(QStringList, ffmpeg);
    QFETCH(bool, video);
    QFETCH(bool, converted);
    QFETCH(QSize, size);
    QFETCH(int, sampleRate);
    // rotated.mp4 is made from h264.mp4, which does not exist yet when this row runs alone.
    if (name == "rotated.mp4")
        QVERIFY(!Encode("h264.mp4", kPicture + kTone + kBoth + kH264 + QStringList{"-c:a", "aac"}).isEmpty());
    const QString source = Encode(name, ffmpeg);
    QVERIFY(!source.isEmpty());

    const PackProbe probe = LessonPacker::Probe(source);
    QVERIFY2(probe.media, qPrintable(probe.error));
    QCOMPARE(probe.hasVideo, video);
    QCOMPARE(probe.needsConversion, converted);
    // The margin leaves room for encoder padding and for containers whose length is an estimate.
    QVERIFY(qAbs(probe.durationMs - 3000) < 200);
    // The tag was set to 90 and Probe() reports 360 - 90 = 270, so the two count in opposite
    // directions.
    if (name == "rotated.mp4")
        QCOMPARE(probe.rotation, 270);

    const QString lesson = dir.filePath(name + ".orvi");
    LessonPacker::Options options;
    QVector<double> steps;
    options.progress = [&](double f) { steps << f; };
    const LessonPacker::Result result = LessonPacker::Pack(source, lesson, options);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(result.converted, converted);
    // Probe() foretells what Pack() will do; the two must not drift apart.
    QCOMPARE(result.converted, probe.needsConversion);
    QCOMPARE(result.hasVideo, video);
    QCOMPARE(result.bytes, QFileInfo(lesson).size());
    QVERIFY2(qAbs(result.durationMs - 3000) < 150, qPrintable(QString::number(result.durationMs)));
    // The emptiness check comes first because last() must not be called on an empty vector.
    // Progress has to end at exactly 1.0 and may repeat a value but not go back.
    QVERIFY(!steps.isEmpty() && steps.last() == 1.0);
    QVERIFY(std::is_sorted(steps.begin(), steps.end()));

    QByteArray out;
    QCOMPARE(TestMedia::Run(TestMedia::OrviTool(), {"probe", lesson}, &out), 0);
    const QJsonObject info = QJsonDocument::fromJson(out).object();
    QCOMPARE(info["has_video"].toBool(), video);
    QCOMPARE(info["duration"].toInt(), 3);
    const QJsonObject a = info["audio"].toObject();
    QCOMPARE(a["sample_rate"].toInt(), sampleRate);
    QVERIFY(a["channels"].toInt() >= 1 && a["channels"].toInt() <= 2);
    // The sound runs the whole lesson: the container times pictures by it.
    const double soundSeconds = a["packets"].toDouble() * 1024 / sampleRate;
    // An AAC packet holds 1024 samples. At 44100 Hz the bounds allow 128 to 137 packets, where 3 s
    // need 129.2; at 48000 Hz they allow 140 to 149, where 3 s need 140.6.
    QVERIFY2(soundSeconds >= 2.97 && soundSeconds < 3.2, qPrintable(QString::number(soundSeconds)));
    if (video) {
        const QJsonObject v = info["video"].toObject();
        QCOMPARE(QSize(v["width"].toInt(), v["height"].toInt()), size);
        QCOMPARE(v["pixel_format"].toInt(), 0);  // yuv420p
        // The first byte of an avcC record is its version, 1. Extradata with start codes would
        // begin with 00 instead.
        QVERIFY(v["extradata"].toString().startsWith("01"));  // avcC
    }

    // Decoded through the player's demuxer: every picture, and sound.
    QCOMPARE(TestMedia::Run(TestMedia::OrviTool(), {"framemd5", lesson}, &out), 0);
    // Indexed by the stream number that begins each line: 0 counts sound frames, 1 counts
    // pictures.
    int frames[2] = {0, 0};
    for (const QString &line : Lines(out))
        ++frames[line.section(',', 0, 0).toInt()];
    QVERIFY(frames[0] > 100);
    QCOMPARE(frames[1], video ? 75 : 0);
    if (video) {
        // Every key frame is a seek point, and one comes at least every 5 s.
        QCOMPARE(TestMedia::Run(TestMedia::OrviTool(), {"probe", lesson, "--index"}, &out), 0);
        int seekPoints = 0;
        // Type 2 marks a seek point in the index; the comparison adds 1 for such an entry and 0
        // for another.
        for (const QJsonValue e : QJsonDocument::fromJson(out).object()["index"].toArray())
            seekPoints += e.toObject()["type"].toInt() == 2;
        // The lesson lasts 3 s, less than the 5 s allowed between key frames, so a single one is
        // enough.
        QVERIFY(seekPoints >= 1);
    }
}

// Copying keeps every packet of the source byte for byte.
void TestLessonPacker::remuxKeepsPackets()
{
    const QString source = Encode("h264.mp4", kPicture + kTone + kBoth + kH264 + QStringList{"-c:a", "aac"});
    QVERIFY(!source.isEmpty());
    const QString lesson = dir.filePath("copied.orvi");
    const LessonPacker::Result result = LessonPacker::Pack(source, lesson, LessonPacker::Options());
    QVERIFY2(result.ok && !result.converted, qPrintable(result.error));
    const QMap<int, QStringList> ours = PacketHashes(lesson, true), theirs = PacketHashes(source, false);
    // Checking the source's counts first keeps two empty lists from passing as equal.
    QCOMPARE(theirs[0].size(), 75);  // MP4: video 0, audio 1
    QVERIFY(theirs[1].size() > 100);
    // The stream numbers are crossed on purpose: a lesson has sound at 0 and pictures at 1, this
    // MP4 the reverse.
    QCOMPARE(ours[1], theirs[0]);
    QCOMPARE(ours[0], theirs[1]);
}

void TestLessonPacker::chapters_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("Matroska") << "chapters.mkv";
    QTest::newRow("MP4") << "chapters.mp4";
}

void TestLessonPacker::chapters()
{
    QFETCH(QString, name);
    const QString meta = dir.filePath("chapters.ffmeta");
    QFile f(meta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // With a time base of 1/1000 the chapter times are milliseconds, the unit of startMs. The
    // spaces before the title must be gone from the probed title.
    f.write(";FFMETADATA1\ntitle=  A Lesson\n"
            "[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=1500\ntitle=Opening\n"
            "[CHAPTER]\nTIMEBASE=1/1000\nSTART=1500\nEND=3000\ntitle=Second part\n");
    // Closing flushes the text to disk before ffmpeg, a separate process, reads it.
    f.close();
    // The metadata file is the third input, index 2, after the picture and the tone; both the
    // title and the chapters are taken from it.
    const QString source =
        Encode(name, kPicture + kTone + QStringList{"-i", meta, "-map", "0:v", "-map", "1:a", "-map_metadata", "2",
                                                    "-map_chapters", "2"} + kH264 + QStringList{"-c:a", "aac"});
    QVERIFY(!source.isEmpty());
    const PackProbe probe = LessonPacker::Probe(source);
    QVERIFY2(probe.media, qPrintable(probe.error));
    QCOMPARE(probe.title, QString("A Lesson"));
    QCOMPARE(probe.chapters.size(), 2);
    QCOMPARE(probe.chapters[0].name, QString("Opening"));
    QCOMPARE(probe.chapters[0].startMs, 0);
    QCOMPARE(probe.chapters[1].name, QString("Second part"));
    QCOMPARE(probe.chapters[1].startMs, 1500);
}

void TestLessonPacker::refusals_data()
{
    QTest::addColumn<QString>("damage");
    // A part of the expected error text, searched with contains(), so the wording around it may
    // change.
    QTest::addColumn<QString>("message");
    QTest::newRow("empty file") << "empty" << "the file is empty";
    QTest::newRow("random bytes") << "random" << "not a video or audio file";
    QTest::newRow("Matroska cut in half") << "cut-mkv" << "damaged";
    // ffmpeg normally writes an MP4's index at the end, so half of the file has none and cannot be
    // opened. Matroska can be read from its start, which is why the row above gets another
    // message.
    QTest::newRow("MP4 cut in half") << "cut-mp4" << "not a video or audio file";
    QTest::newRow("a picture") << "picture" << "a picture";
    QTest::newRow("missing file") << "missing" << "No such file";
    QTest::newRow("subtitles only") << "subtitles" << "no audio or video stream";
}

// Bad files get a reason and leave nothing at the destination.
void TestLessonPacker::refusals()
{
    QFETCH(QString, damage);
    QFETCH(QString, message);
    // For "missing" no branch below creates this path, so it goes to Probe() and Pack() as a file
    // that does not exist.
    QString source = dir.filePath("bad-" + damage);
    // Writes the first half of a file to the source path. Both files close when the lambda
    // returns, so the bytes are on disk before probing starts.
    const auto cut = [&](const QString &from) {
        QFile in(from);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QFile out(source);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(in.read(in.size() / 2));
    };
    if (damage == "empty" || damage == "random") {
        QFile f(source);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The loop condition also tests the kind of damage, so "empty" creates the file and writes
        // nothing.
        for (int i = 0; damage == "random" && i < 100000; ++i)
            f.putChar(char(QRandomGenerator::global()->generate()));
    } else if (damage == "cut-mkv") {
        const QString whole = Encode("whole.mkv", QStringList{"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=25:duration=20"} +
                                                      kTone + kBoth + kH264 + QStringList{"-c:a", "aac"});
        cut(whole);
    } else if (damage == "cut-mp4") {
        const QString whole = Encode("whole.mp4", kPicture + kTone + kBoth + kH264 + QStringList{"-c:a", "aac"});
        cut(whole);
    } else if (damage == "picture") {
        source = Encode("picture.png", QStringList{"-f", "lavfi", "-i", "testsrc2=size=64x64", "-frames:v", "1"});
    } else if (damage == "subtitles") {
        const QString srt = dir.filePath("lines.srt");
        QFile f(srt);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("1\n00:00:00,000 --> 00:00:01,000\nHello\n");
        f.close();
        source = Encode("lines.mkv", QStringList{"-i", srt});
    }
    QVERIFY(!source.isEmpty());
    const PackProbe probe = LessonPacker::Probe(source);
    const QString lesson = dir.filePath("bad.orvi");
    const LessonPacker::Result result = LessonPacker::Pack(source, lesson, LessonPacker::Options());
    // A refusal is an error and must not be reported as a cancel.
    QVERIFY(!result.ok && !result.cancelled);
    QVERIFY2(result.error.contains(message), qPrintable(result.error));
    // Half a Matroska file may still have readable headers, so Probe() is not held to refuse it;
    // Pack() has to find the damage while reading.
    if (damage != "cut-mkv") {
        QVERIFY(!probe.media);
        QVERIFY2(probe.error.contains(message), qPrintable(probe.error));
    }
    QVERIFY(!QFile::exists(lesson));
    // Unfinished output would show up as .orvi-*. The Hidden filter is needed because names with a
    // leading dot are otherwise left out of the list, and the check would then pass with files
    // left behind.
    QCOMPARE(QDir(dir.path()).entryList({".orvi-*"}, QDir::Files | QDir::Hidden), QStringList());
}

// A cancel stops the pack soon and leaves nothing behind.
void TestLessonPacker::cancel()
{
    // 60 s of VP9 are 1500 pictures to convert, enough work for an ignored cancel to be noticed.
    const QString source = Encode("long.webm", QStringList{"-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25:duration=60"} +
                                                   QStringList{"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8"});
    QVERIFY(!source.isEmpty());
    std::atomic_bool stop{false};
    int calls = 0;
    LessonPacker::Options options;
    options.cancel = &stop;
    // The flag is raised from the first progress call, so the cancel arrives when packing is
    // already under way. A second call would mean that work went on after it, hence the count of 1
    // below.
    options.progress = [&](double) {
        ++calls;
        stop = true;
    };
    QElapsedTimer clock;
    clock.start();
    const QString lesson = dir.filePath("cancelled.orvi");
    const LessonPacker::Result result = LessonPacker::Pack(source, lesson, options);
    QVERIFY(!result.ok && result.cancelled);
    QCOMPARE(calls, 1);
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!QFile::exists(lesson));
    QCOMPARE(QDir(dir.path()).entryList({".orvi-*"}, QDir::Files | QDir::Hidden), QStringList());
}

// Streams stored far apart are refused once too much would wait, instead of
// being held in memory.
void TestLessonPacker::interleaverBound()
{
    OrviWriter writer;
    OrviInterleaver order(&writer, AVRational{1, 1000}, AVRational{1, 1000}, true);
    const QByteArray picture(1 << 20, 'v');
    int pushed = 0;
    // One stream is fed and the other stays silent, so the pictures cannot be put in order and
    // pile up in the queue. The loop ends at the first refused packet, which is not counted.
    while (order.Push(false, {pushed, true, 2, 1, picture}))
        ++pushed;
    // The pictures are 1 MiB each, so shifting the limit by 20 bits gives the number that fits: a
    // limit of 64 MiB would allow 64 pushes and refuse the next.
    QCOMPARE(pushed, int(OrviInterleaver::kMaxQueued >> 20));
    QVERIFY2(order.Error().contains("too far apart"), qPrintable(order.Error()));
}

void TestLessonPacker::stills_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("ffmpeg");
    QTest::addColumn<QSize>("size");  // empty: no picture
    QTest::newRow("frame of a video") << "still.mkv" << kPicture + QStringList{"-c:v", "mpeg4"} << QSize(320, 180);
    // Both sides shrink by the same factor: 1920 x 2/3 = 1280 and 1080 x 2/3 = 720.
    QTest::newRow("large video, scaled down")
        << "large.mkv" << QStringList{"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=5:duration=2", "-c:v", "mpeg4"}
        << QSize(1280, 720);
    // The arguments stay empty here because stills() fills them in after making h264.mp4.
    QTest::newRow("rotated video") << "rotated.mp4" << QStringList() << QSize(180, 320);
    QTest::newRow("cover of an MP3")
        << "cover.mp3"
        << kTone + QStringList{"-f", "lavfi", "-i", "testsrc2=size=200x200:duration=1", "-frames:v", "1", "-map", "0:a", "-map",
                               "1:v", "-c:a", "libmp3lame", "-c:v", "png", "-disposition:v", "attached_pic"}
        << QSize(200, 200);
    // An invalid size tells stills() to expect a failure.
    QTest::newRow("sound only") << "tone.mp3" << kTone + QStringList{"-c:a", "libmp3lame"} << QSize();
}

void TestLessonPacker::stills()
{
    QFETCH(QString, name);
    QFETCH(QStringList, ffmpeg);
    QFETCH(QSize, size);
    // Uses the same arguments as sources(), so it does not matter which of the two tests creates
    // the files.
    if (name == "rotated.mp4") {
        QVERIFY(!Encode("h264.mp4", kPicture + kTone + kBoth + kH264 + QStringList{"-c:a", "aac"}).isEmpty());
        ffmpeg = QStringList{"-i", dir.filePath("h264.mp4"), "-c", "copy", "-metadata:s:v:0", "rotate=90"};
    }
    const QString source = Encode(name, ffmpeg);
    QVERIFY(!source.isEmpty());
    const QString jpeg = dir.filePath(name + ".jpg");
    QString error;
    const bool ok = LessonPacker::Still(source, 0.1, jpeg, &error);
    QCOMPARE(ok, size.isValid());
    // A failed still must give a reason and leave no picture file.
    if (!ok) {
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFile::exists(jpeg));
        return;
    }
    QImage image(jpeg, "JPG");
    // A file that cannot be read as an image gives a null QImage of size 0 x 0, so this comparison
    // also proves that the picture is readable.
    QCOMPARE(image.size(), size);
    // The cover is stored as a video stream in the MP3, but it must be reported as cover art and
    // not make the file a video.
    if (name == "cover.mp3")
        QVERIFY(LessonPacker::Probe(source).coverArt && !LessonPacker::Probe(source).hasVideo);
}

// Runs on a core application without a display; loading a QImage does not need one.
QTEST_GUILESS_MAIN(TestLessonPacker)
#include "tst_lessonpacker.moc"
