// Caption files read through FFmpeg's subtitle demuxers: each format and
// text encoding gives the cues it holds, a file that cannot be read gives
// a reason, the files beside a lesson are found with their language, and a
// track answers which cues show at a time with the lesson's offset.
#include "playback/CaptionFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

// QTest keeps column values in QVariants, so the vector must be a known meta type before addColumn
// and QFETCH can use it.
Q_DECLARE_METATYPE(QVector<CaptionCue>)

namespace {

const QString kPersian = QString::fromUtf8("سلام، به درس گرافیک خوش آمدید");
const QString kPersian2 = QString::fromUtf8("امروز درباره ژاپن و چای حرف می‌زنیم");

QByteArray Srt(const QString &first, const QString &second)
{
    // The second cue lies almost two hours in, so hours and minutes count too: 01:59:58,250 is
    // 3600000 + 3540000 + 58250 = 7198250 ms. The two-argument arg() fills both places in one
    // pass, so a percent sign in the first text is not taken for a place.
    return QStringLiteral("1\n00:00:01,000 --> 00:00:03,500\n%1\n\n"
                          "2\n01:59:58,250 --> 01:59:59,900\n%2\n\n")
        .arg(first, second)
        .toUtf8();
}

// Leaves align, at and runs at their defaults; a case that expects a placed cue sets align and at
// afterwards.
CaptionCue Cue(qint64 start, qint64 end, const QString &text)
{
    CaptionCue cue;
    cue.start = start;
    cue.end = end;
    cue.text = text;
    return cue;
}

// The cue's text with its bold and italic runs marked as <b> and <i>.
QString Marked(const CaptionCue &cue)
{
    QString text = cue.text;
    // Goes from the last run to the first, and puts the closing mark in before the opening one, so
    // that no insertion shifts a position still to be used. For "Two lines" with a bold run at 4
    // of length 5, "</b>" goes in at 9 and then "<b>" at 4. This relies on runs that are in order
    // and do not overlap.
    for (int i = cue.runs.size() - 1; i >= 0; --i) {
        const CaptionCue::Run &run = cue.runs[i];
        const QString open = QString(run.bold ? "<b>" : "") + (run.italic ? "<i>" : "");
        const QString close = QString(run.italic ? "</i>" : "") + (run.bold ? "</b>" : "");
        text.insert(run.start + run.length, close);
        text.insert(run.start, open);
    }
    return text;
}

QByteArray Encoded(const char *codec, const QByteArray &utf8)
{
    return QTextCodec::codecForName(codec)->fromUnicode(QString::fromUtf8(utf8));
}

}  // namespace

class TestCaptions : public QObject
{
    Q_OBJECT
private slots:
    void Files_data();
    void Files();
    void Unreadable_data();
    void Unreadable();
    void Beside();
    void At_data();
    void At();
};

void TestCaptions::Files_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QVector<CaptionCue>>("cues");

    const QVector<CaptionCue> persian = {Cue(1000, 3500, kPersian), Cue(7198250, 7199900, kPersian2)};
    QTest::newRow("SubRip, UTF-8") << "srt" << Srt(kPersian, kPersian2) << persian;
    // The expected cues are the same as without the mark, so the mark may neither end up in the
    // text nor hide the first cue.
    QTest::newRow("SubRip, UTF-8 with a mark") << "srt" << QByteArray("\xEF\xBB\xBF") + Srt(kPersian, kPersian2)
                                               << persian;
    QTest::newRow("SubRip, UTF-16 LE with a mark")
        << "srt" << QByteArray("\xFF\xFE") + Encoded("UTF-16LE", Srt(kPersian, kPersian2)) << persian;
    QTest::newRow("SubRip, UTF-16 BE with a mark")
        << "srt" << QByteArray("\xFE\xFF") + Encoded("UTF-16BE", Srt(kPersian, kPersian2)) << persian;
    // The code page has no Farsi yeh: legacy Persian files write the Arabic one.
    QString legacy = kPersian, legacy2 = kPersian2;
    // The expected cues below use the replaced letters too: reading has to give back what the file
    // holds, not turn the letter into the Farsi one.
    legacy.replace(QChar(0x06CC), QChar(0x064A));
    legacy2.replace(QChar(0x06CC), QChar(0x064A));
    QTest::newRow("SubRip, Windows-1256 Persian")
        << "srt" << Encoded("windows-1256", Srt(legacy, legacy2))
        << QVector<CaptionCue>{Cue(1000, 3500, legacy), Cue(7198250, 7199900, legacy2)};

    // The line ends are CR LF in the file but a single line feed in the expected text. The tags
    // there stand for runs, as Marked writes them.
    QTest::newRow("SubRip, markup and two lines")
        << "srt"
        << QByteArray("1\r\n00:00:01,000 --> 00:00:03,500\r\nTwo <b>lines</b>,\r\n<i>the second in italics</i>\r\n\r\n")
        << QVector<CaptionCue>{Cue(1000, 3500, QStringLiteral("Two <b>lines</b>,\n<i>the second in italics</i>"))};

    // The y of 0.1 is the cue's "line:10%", and 7 is top left in the numbering of ASS's \an tag.
    // The cue settings give no horizontal position, so the x of 0.05 is the parser's own choice
    // for a cue aligned to the start.
    CaptionCue top = Cue(2000, 4000, QStringLiteral("At the top, on the left"));
    top.align = 7;
    top.at = QPointF(0.05, 0.1);
    CaptionCue plain = Cue(61000, 62500, QStringLiteral("Where it belongs"));
    QTest::newRow("WebVTT with cue settings")
        << "vtt"
        << QByteArray("WEBVTT\n\nintro\n00:00:02.000 --> 00:00:04.000 line:10% align:start\nAt the top, on the left\n\n"
                      "00:01:01.000 --> 00:01:02.500\nWhere it belongs\n\n")
        << QVector<CaptionCue>{top, plain};

    // The later line is written first, yet the cues are expected by start time. Text is the last
    // of the ten fields in Format, so commas inside it belong to the caption.
    const QByteArray ass =
        "[Script Info]\nScriptType: v4.00+\nPlayResX: 1280\nPlayResY: 720\n\n"
        "[V4+ Styles]\nFormat: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, "
        "BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, "
        "Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\n"
        "Style: Default,Arial,40,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,2,0,2,10,10,10,1\n\n"
        "[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
        "Dialogue: 0,0:00:05.00,0:00:07.50,Default,,0,0,0,,{\\an8\\pos(640,72)\\b1}Placed, bold\\Nand, two lines\n"
        "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,Plain, with commas\n";
    // \b1 is never switched off, so the bold run reaches over the \N line break to the end of the
    // text.
    CaptionCue placed = Cue(5000, 7500, QStringLiteral("<b>Placed, bold\nand, two lines</b>"));
    placed.align = 8;
    // \pos counts in PlayResX by PlayResY, while at holds fractions of the picture: 640 / 1280 =
    // 0.5 and 72 / 720 = 0.1.
    placed.at = QPointF(0.5, 0.1);
    QTest::newRow("ASS with positions")
        << "ass" << ass << QVector<CaptionCue>{Cue(1000, 2000, QStringLiteral("Plain, with commas")), placed};
}

void TestCaptions::Files()
{
    QFETCH(QString, suffix);
    QFETCH(QByteArray, bytes);
    QFETCH(QVector<CaptionCue>, cues);

    QString error;
    const CaptionTrack track(QString(), QString(), CaptionFile::Parse(bytes, suffix, &error));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // A failed QCOMPARE leaves the function, so the loop below can index both lists by the
    // expected size.
    QCOMPARE(track.Cues().size(), cues.size());
    for (int i = 0; i < cues.size(); ++i) {
        const CaptionCue &got = track.Cues()[i], &want = cues[i];
        QCOMPARE(got.start, want.start);
        QCOMPARE(got.end, want.end);
        QCOMPARE(Marked(got), want.text);  // want's text is written marked
        QCOMPARE(got.align, want.align);
        QVERIFY2(qAbs(got.at.x() - want.at.x()) < 1e-6 && qAbs(got.at.y() - want.at.y()) < 1e-6,
                 qPrintable(QStringLiteral("at %1,%2").arg(got.at.x()).arg(got.at.y())));
    }
}

void TestCaptions::Unreadable_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("no cue in the text") << "srt" << QByteArray("this is not\na caption file\n");
    QTest::newRow("empty file") << "vtt" << QByteArray();
    // The length is given because the bytes begin with a NUL: without it QByteArray would stop
    // there and this row would repeat the empty file. The 14 counts every byte written here.
    QTest::newRow("binary noise") << "ass" << QByteArray("\x00\x01\x02\xff\xfe\x00\x89PNG\r\n\x1a\n", 14);
    // The bytes are valid SubRip, so only the suffix can be the reason to refuse them.
    QTest::newRow("unknown suffix") << "sub" << Srt(QStringLiteral("a"), QStringLiteral("b"));
}

void TestCaptions::Unreadable()
{
    QFETCH(QString, suffix);
    QFETCH(QByteArray, bytes);

    QString error;
    // Both halves matter: no cues come back, and the caller gets a reason to show.
    QVERIFY(CaptionFile::Parse(bytes, suffix, &error).isEmpty());
    QVERIFY(!error.isEmpty());
}

void TestCaptions::Beside()
{
    QTemporaryDir dir;
    for (const char *name : {"lesson.orvi", "lesson.srt", "lesson.fa.srt", "lesson.pt-BR.VTT", "lesson.en.ass",
                             "lesson.a.b.srt", "lesson.txt", "lesson2.fa.srt", "other.en.srt"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        // The files are created empty, so Beside has to find them by name alone.
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QStringList found;
    for (const CaptionFile::Source &source : CaptionFile::Beside(dir.filePath(QStringLiteral("lesson.orvi"))))
        found << source.language + '=' + QFileInfo(source.path).fileName();
    // The order is part of the check: by language, with the file that names none last. The suffix
    // may be in capitals, as in VTT. Left out are the lesson itself, lesson.txt, lesson.a.b.srt
    // with two parts before its suffix, and the files whose base name is not exactly "lesson".
    QCOMPARE(found, QStringList({"en=lesson.en.ass", "fa=lesson.fa.srt", "pt-BR=lesson.pt-BR.VTT", "=lesson.srt"}));

    QString error;
    const CaptionTrack missing = CaptionFile::Read({QStringLiteral("fa"), dir.filePath(QStringLiteral("gone.srt"))}, &error);
    QVERIFY(missing.Empty());
    QVERIFY(!error.isEmpty());
}

void TestCaptions::At_data()
{
    // The times are cast to qint64 in the rows because a plain int would not match the column's
    // type.
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<QStringList>("shown");

    // a 1000..3000, b (long) 2000..10000, c 4000..5000
    QTest::newRow("before the first") << qint64(999) << qint64(0) << QStringList();
    QTest::newRow("at a start") << qint64(1000) << qint64(0) << QStringList({"a"});
    QTest::newRow("two at once") << qint64(2500) << qint64(0) << QStringList({"a", "b"});
    // A cue shows from its start up to but not including its end: at 3000 a is gone, and at 10000
    // so is b.
    QTest::newRow("at an end it has gone") << qint64(3000) << qint64(0) << QStringList({"b"});
    // The cue that started last is not enough to go by: at 4500 c has just begun, but b, which
    // began before it, still runs.
    QTest::newRow("a long one behind a short one") << qint64(4500) << qint64(0) << QStringList({"b", "c"});
    // The offset is taken off the time before the cues are looked up: 1000 - 100 = 900 is before
    // a, 1100 - 100 = 1000 is its start, and 900 + 100 = 1000 is too.
    QTest::newRow("later by the offset") << qint64(1000) << qint64(100) << QStringList();
    QTest::newRow("later by the offset, shown") << qint64(1100) << qint64(100) << QStringList({"a"});
    QTest::newRow("earlier by the offset") << qint64(900) << qint64(-100) << QStringList({"a"});
    QTest::newRow("after the last") << qint64(10000) << qint64(0) << QStringList();
}

void TestCaptions::At()
{
    QFETCH(qint64, ms);
    QFETCH(qint64, offset);
    QFETCH(QStringList, shown);

    // Handed over out of order on purpose: the answers are expected by start time, so b comes
    // before c although c is given first.
    const CaptionTrack track(QStringLiteral("en"), QString(),
                             {Cue(4000, 5000, "c"), Cue(1000, 3000, "a"), Cue(2000, 10000, "b")});
    QStringList got;
    for (const CaptionCue &cue : track.At(ms, offset))
        got << cue.text;
    QCOMPARE(got, shown);
}

// Runs with a QCoreApplication only, so the test needs no display.
QTEST_GUILESS_MAIN(TestCaptions)
#include "tst_captions.moc"
