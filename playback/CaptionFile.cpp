/*
 * Turns a caption file into timed cues. Read loads the bytes, Parse has Decode make text of them,
 * hands that text as UTF-8 from memory to an FFmpeg demuxer, and decodes packet by packet. A cue's
 * times come from its packet; its place comes from WebVTT side data through Settings, then from
 * override blocks through Markup, which can replace it. A setup step that fails ends the parse
 * with a reason and no cues, while a packet that yields no usable cue is only skipped.
 */
#include "CaptionFile.h"

#include "AVFree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSizeF>
#include <QTextCodec>

#include <unicode/ucsdet.h>

#include <algorithm>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

namespace {

// Lower case, because IsCaption lowers the suffix before it looks here. A suffix added here also
// needs a demuxer name in Parse, or its files are listed and then refused.
const QStringList kSuffixes = {QStringLiteral("srt"), QStringLiteral("vtt"), QStringLiteral("ass"),
                               QStringLiteral("ssa")};
constexpr int kIoBuffer = 16384;  // bytes FFmpeg reads from the file's text at a time

struct DetectorFree
{
    void operator()(UCharsetDetector *detector) const { ucsdet_close(detector); }
};

struct SubtitleFree
{
    // avsubtitle_free releases the rectangles and what they hold but not the struct itself, which
    // Parse makes with new.
    void operator()(AVSubtitle *subtitle) const
    {
        avsubtitle_free(subtitle);
        delete subtitle;
    }
};

// The UTF-8 text FFmpeg reads through a custom context.
struct Reader
{
    QByteArray bytes;
    int at = 0;

    // FFmpeg's read callback: hands over at most size bytes from at onwards and moves at along.
    // With 20000 bytes and requests of 16384 it gives 16384, then 3616, then AVERROR_EOF;
    // returning 0 would not signal the end.
    static int Read(void *opaque, uint8_t *buffer, int size)
    {
        auto *self = static_cast<Reader *>(opaque);
        const int n = std::min(size, int(self->bytes.size()) - self->at);
        if (n <= 0)
            return AVERROR_EOF;
        memcpy(buffer, self->bytes.constData() + self->at, size_t(n));
        self->at += n;
        return n;
    }
};

// The script's size that ASS positions are given in ("PlayResX: 1280");
// ASS's own default without one.
QSizeF PlayRes(const QByteArray &header)
{
    // Width and height are replaced independently: a header with only "PlayResX: 1280" gives 1280
    // by 288. Zero, or a number too large for an int (which converts to 0), keeps the default, so
    // Markup never divides by zero.
    QSizeF size(384, 288);
    static const QRegularExpression x(QStringLiteral("^PlayResX:\\s*(\\d+)"), QRegularExpression::MultilineOption);
    static const QRegularExpression y(QStringLiteral("^PlayResY:\\s*(\\d+)"), QRegularExpression::MultilineOption);
    const QString text = QString::fromUtf8(header);
    const auto mx = x.match(text), my = y.match(text);
    if (mx.hasMatch() && mx.captured(1).toInt() > 0)
        size.setWidth(mx.captured(1).toInt());
    if (my.hasMatch() && my.captured(1).toInt() > 0)
        size.setHeight(my.captured(1).toInt());
    return size;
}

// Takes the text of an ASS event apart: override blocks ("{\an8\pos(10,20)\b1}")
// give the cue its alignment and position and start or end bold and italic
// runs; "\N" breaks lines. FFmpeg's decoders give every format's cues in
// this form. The event's text and runs are appended to the cue's.
void Markup(const QString &ass, const QSizeF &playRes, CaptionCue *cue)
{
    // Bold and italic carry over from one block to the next within an event, but start afresh with
    // each call.
    bool bolded = false, slanted = false;
    QString text;
    QVector<CaptionCue::Run> runs;
    // Appends part in the current style. Text arrives mostly one character at a time, so a run
    // that ends exactly here with the same style is lengthened instead of a new one being started.
    const auto add = [&](const QString &part) {
        if (bolded || slanted) {
            if (!runs.isEmpty() && runs.last().start + runs.last().length == text.size() &&
                runs.last().bold == bolded && runs.last().italic == slanted)
                runs.last().length += part.size();
            else
                runs.append({int(text.size()), int(part.size()), bolded, slanted});
        }
        text += part;
    };
    static const QRegularExpression an(QStringLiteral("\\\\an([1-9])"));
    static const QRegularExpression pos(QStringLiteral("\\\\pos\\(\\s*([-0-9.]+)\\s*,\\s*([-0-9.]+)\\s*\\)"));
    static const QRegularExpression bold(QStringLiteral("\\\\b([0-9]+)"));
    static const QRegularExpression italic(QStringLiteral("\\\\i([01])"));
    int i = 0;
    while (i < ass.size()) {
        if (ass[i] == '{') {
            const int close = ass.indexOf('}', i);
            // A brace that is never closed ends the event's text: what came before it is kept, the
            // rest is dropped.
            if (close < 0)
                break;
            const QString block = ass.mid(i + 1, close - i - 1);
            if (const auto m = an.match(block); m.hasMatch())
                cue->align = m.captured(1).toInt();
            // Script units become fractions of the picture: with a 384 by 288 script,
            // "\pos(192,72)" gives (0.5, 0.25).
            if (const auto m = pos.match(block); m.hasMatch())
                cue->at = QPointF(m.captured(1).toDouble() / playRes.width(),
                                  m.captured(2).toDouble() / playRes.height());
            // The number may be a weight as well as a switch, so "\b700" is bold like "\b1" and
            // only "\b0" turns it off.
            if (const auto m = bold.match(block); m.hasMatch())
                bolded = m.captured(1) != QLatin1String("0");
            if (const auto m = italic.match(block); m.hasMatch())
                slanted = m.captured(1) == QLatin1String("1");
            i = close + 1;
        } else if (ass[i] == '\\' && i + 1 < ass.size() && (ass[i + 1] == 'N' || ass[i + 1] == 'n')) {
            add(QStringLiteral("\n"));
            i += 2;
        } else if (ass[i] == '\\' && i + 1 < ass.size() && ass[i + 1] == 'h') {
            // "\h" is ASS's hard space, kept as a no-break space so that a line does not wrap
            // there.
            add(QString(QChar(0x00A0)));
            i += 2;
        } else {
            add(QString(ass[i++]));
        }
    }
    // Space around the text goes; the runs keep to what is left.
    int lead = 0;
    while (lead < text.size() && text[lead].isSpace())
        ++lead;
    const QString trimmed = text.mid(lead).trimmed();
    // An event of blanks adds no text, but an alignment or position its blocks gave stays on the
    // cue.
    if (trimmed.isEmpty())
        return;
    if (!cue->text.isEmpty())
        cue->text += '\n';
    // Runs are offsets into the whole cue, so this event's runs shift by the text already there:
    // after "One" and the line break, base is 4.
    const int base = int(cue->text.size());
    for (CaptionCue::Run run : qAsConst(runs)) {
        // Moves the run back by the trimmed lead and clips it to the remaining text. For "  Hi "
        // in bold, the run 0 to 5 becomes 0 to 2; a run that covered only trimmed space comes out
        // empty and is dropped.
        const int from = qMax(run.start - lead, 0), to = qMin(run.start + run.length - lead, int(trimmed.size()));
        if (to > from)
            cue->runs.append({base + from, to - from, run.bold, run.italic});
    }
    cue->text += trimmed;
}

// WebVTT cue settings ("line:10% position:20% align:start") as the cue's
// place: a line in percent or a non-negative line number puts it at the
// top part of the picture, position moves it sideways.
void Settings(const QByteArray &settings, CaptionCue *cue)
{
    int row = 2;     // keypad row: 1 bottom, 2 middle, 3 top (as 1.., 4.., 7..)
    int column = 2;  // 1 left, 2 centre, 3 right
    bool below = true;
    double x = -1, y = -1;
    for (const QByteArray &part : settings.simplified().split(' ')) {
        const int colon = part.indexOf(':');
        if (colon < 0)
            continue;
        // Only the part before a comma counts, so an alignment appended to a line or position
        // value is ignored.
        const QByteArray key = part.left(colon), value = part.mid(colon + 1).split(',').value(0);
        if (key == "line") {
            if (value.endsWith('%')) {
                y = value.chopped(1).toDouble() / 100;
                below = false;
            } else if (value.toInt() >= 0) {
                y = 0.05;
                below = false;
            }
        } else if (key == "position" && value.endsWith('%')) {
            x = value.chopped(1).toDouble() / 100;
        } else if (key == "align") {
            if (value == "start" || value == "left")
                column = 1;
            else if (value == "end" || value == "right")
                column = 3;
        }
    }
    row = below ? 1 : 3;
    // The bottom row is 1 to 3 and the top row 7 to 9 on the keypad: "line:10% align:start" gives
    // column 1 in the top row, so 7.
    cue->align = (row == 1 ? 0 : 6) + column;
    // Without a line or a position, at keeps its default. If just one is given the other is filled
    // in: "position:20%" alone gives (0.2, 0.9), and "line:10% align:start" gives (0.05, 0.1).
    if (y >= 0 || x >= 0)
        cue->at = QPointF(x >= 0 ? x : (column == 1 ? 0.05 : column == 3 ? 0.95 : 0.5), y >= 0 ? y : 0.9);
}

}  // namespace

bool CaptionFile::IsCaption(const QString &fileName)
{
    return kSuffixes.contains(QFileInfo(fileName).suffix().toLower());
}

QVector<CaptionFile::Source> CaptionFile::Beside(const QString &lessonFile)
{
    const QFileInfo lesson(lessonFile);
    const QString base = lesson.completeBaseName();
    QVector<Source> out;
    const QStringList names = lesson.dir().entryList({base + QStringLiteral(".*")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        if (!IsCaption(name))
            continue;
        // Between the base and the suffix: nothing, or one language tag.
        const QString middle = name.mid(base.size() + 1).section('.', 0, -2);
        // For the base "Intro", "Intro.srt" leaves an empty middle and "Intro.fa.srt" leaves "fa".
        // "Intro.part2.fa.srt" leaves "part2.fa", whose dot shows that it belongs to a longer base
        // name.
        if (middle.contains('.'))
            continue;
        out.append({middle, lesson.dir().filePath(name)});
    }
    return out;
}

QString CaptionFile::Decode(const QByteArray &bytes, QString *encoding)
{
    auto named = [&](const char *name, const QString &text) {
        if (encoding)
            *encoding = QString::fromLatin1(name);
        return text;
    };
    // The mark is cut off before decoding, so it cannot end up as a character in front of the
    // first cue.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return named("UTF-8", QString::fromUtf8(bytes.mid(3)));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const bool little = bytes.startsWith("\xFF\xFE");
        QTextCodec *codec = QTextCodec::codecForName(little ? "UTF-16LE" : "UTF-16BE");
        return named(little ? "UTF-16LE" : "UTF-16BE", codec->toUnicode(bytes.mid(2)));
    }
    QTextCodec::ConverterState state;
    const QString utf8 = QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    // Both counts must be zero: a sequence cut off at the end of the bytes shows up as remaining,
    // not invalid. Plain ASCII passes here too and never reaches the detector.
    if (state.invalidChars == 0 && state.remainingChars == 0)
        return named("UTF-8", utf8);

    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCharsetDetector, DetectorFree> detector(ucsdet_open(&status));
    if (U_FAILURE(status))
        return QString();
    // The detector keeps a pointer to the bytes rather than a copy, and owns the matches and their
    // names, so all of them are used before it is closed.
    ucsdet_setText(detector.get(), bytes.constData(), int32_t(bytes.size()), &status);
    int32_t count = 0;
    const UCharsetMatch **matches = ucsdet_detectAll(detector.get(), &count, &status);
    if (U_FAILURE(status))
        return QString();
    // The likeliest encoding Qt can decode; UTF-8 and UTF-16 without a mark
    // were ruled out above or are not given such files.
    for (int i = 0; i < count; ++i) {
        const char *name = ucsdet_getName(matches[i], &status);
        if (U_FAILURE(status) || !name || QByteArray(name).startsWith("UTF-"))
            continue;
        // ISO-8859-6 has no Persian letters and is all but unused: the
        // detector's Arabic guess means the Windows code page.
        if (qstrcmp(name, "ISO-8859-6") == 0)
            name = "windows-1256";
        // A guess Qt has no codec for is passed over and the next likeliest is tried.
        if (QTextCodec *codec = QTextCodec::codecForName(name))
            return named(name, codec->toUnicode(bytes));
    }
    return QString();
}

QVector<CaptionCue> CaptionFile::Parse(const QByteArray &bytes, const QString &suffix, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return QVector<CaptionCue>();
    };
    const QString kind = suffix.toLower();
    const char *formatName = kind == QLatin1String("srt")   ? "srt"
                             : kind == QLatin1String("vtt") ? "webvtt"
                             : (kind == QLatin1String("ass") || kind == QLatin1String("ssa")) ? "ass"
                                                                                            : nullptr;
    const AVInputFormat *format = formatName ? av_find_input_format(formatName) : nullptr;
    if (!format)
        return fail(QStringLiteral("unknown caption format"));
    QString encoding;
    const QString text = Decode(bytes, &encoding);
    if (text.isNull())
        return fail(QStringLiteral("unknown text encoding"));

    // The demuxer sees UTF-8 whatever the file's encoding was. The I/O context keeps a pointer to
    // reader, so reader is declared first and outlives it.
    Reader reader{text.toUtf8(), 0};
    auto *buffer = static_cast<unsigned char *>(av_malloc(kIoBuffer));
    if (!buffer)
        return fail(AVErrorText(AVERROR(ENOMEM)));
    std::unique_ptr<AVIOContext, AVFree> io(
        avio_alloc_context(buffer, kIoBuffer, 0, &reader, &Reader::Read, nullptr, nullptr));
    if (!io) {
        // The context owns the buffer only once it exists; until then it has to be freed here.
        av_free(buffer);
        return fail(AVErrorText(AVERROR(ENOMEM)));
    }
    AVFormatContext *raw = avformat_alloc_context();
    if (!raw)
        return fail(AVErrorText(AVERROR(ENOMEM)));
    raw->pb = io.get();
    // Marks pb as the caller's, so closing the input leaves it alone and io frees it once. As
    // input is declared after io, it is also closed before io goes.
    raw->flags |= AVFMT_FLAG_CUSTOM_IO;
    // On failure avformat_open_input frees the context itself.
    if (const int err = avformat_open_input(&raw, nullptr, format, nullptr); err < 0)
        return fail(AVErrorText(err));
    std::unique_ptr<AVFormatContext, AVFree> input(raw);
    if (input->nb_streams < 1 || input->streams[0]->codecpar->codec_type != AVMEDIA_TYPE_SUBTITLE)
        return fail(QStringLiteral("no captions"));
    AVStream *stream = input->streams[0];
    const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return fail(QStringLiteral("no decoder"));
    std::unique_ptr<AVCodecContext, AVFree> decoder(avcodec_alloc_context3(codec));
    if (!decoder)
        return fail(AVErrorText(AVERROR(ENOMEM)));
    avcodec_parameters_to_context(decoder.get(), stream->codecpar);
    decoder->pkt_timebase = stream->time_base;
    if (const int err = avcodec_open2(decoder.get(), codec, nullptr); err < 0)
        return fail(AVErrorText(err));
    // Read only after avcodec_open2, since the decoder fills in its header while opening.
    const QSizeF playRes = PlayRes(AVBytes(decoder->subtitle_header, decoder->subtitle_header_size));

    const AVRational ms{1, 1000};
    QVector<CaptionCue> cues;
    std::unique_ptr<AVPacket, AVFree> packet(av_packet_alloc());
    if (!packet)
        return fail(AVErrorText(AVERROR(ENOMEM)));
    // A read error ends the loop just as the end of the text does, and the cues gathered so far
    // are still returned.
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        // The clone holds its own reference to the data, so the shared packet can be cleared at
        // once and each continue below releases the clone by itself.
        std::unique_ptr<AVPacket, AVFree> held(av_packet_clone(packet.get()));
        av_packet_unref(packet.get());
        if (!held || held->pts == AV_NOPTS_VALUE)
            continue;
        // Zeroed, so that freeing it is valid even when the decoder fills in nothing.
        std::unique_ptr<AVSubtitle, SubtitleFree> subtitle(new AVSubtitle{});
        int got = 0;
        if (avcodec_decode_subtitle2(decoder.get(), subtitle.get(), &got, held.get()) < 0 || !got)
            continue;
        CaptionCue cue;
        // Both times are rescaled to milliseconds: in a time base of 1/100, a pts of 250 with a
        // duration of 150 gives 2500 to 4000.
        cue.start = av_rescale_q(held->pts, stream->time_base, ms);
        cue.end = cue.start + av_rescale_q(held->duration, stream->time_base, ms);
        size_t settingsSize = 0;
        if (const uint8_t *settings = av_packet_get_side_data(held.get(), AV_PKT_DATA_WEBVTT_SETTINGS, &settingsSize))
            Settings(AVBytes(settings, int(settingsSize)), &cue);
        for (unsigned r = 0; r < subtitle->num_rects; ++r) {
            const AVSubtitleRect *rect = subtitle->rects[r];
            if (rect->type != SUBTITLE_ASS || !rect->ass)
                continue;
            // "ReadOrder,Layer,Style,Name,MarginL,MarginR,MarginV,Effect,Text"
            const QString event = QString::fromUtf8(rect->ass);
            // Takes everything from the ninth field on, so commas in the text survive:
            // "0,0,Default,,0,0,0,,Well, yes" gives "Well, yes".
            const QString body = event.section(',', 8);
            Markup(body, playRes, &cue);
        }
        // Keeps CaptionCue's rule that end lies after start; a packet without a duration is
        // dropped here as well.
        if (cue.text.isEmpty() || cue.end <= cue.start)
            continue;
        cues << cue;
    }
    if (cues.isEmpty())
        return fail(QStringLiteral("no captions"));
    return cues;
}

CaptionTrack CaptionFile::Read(const Source &source, QString *error)
{
    QFile file(source.path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return CaptionTrack();
    }
    // Checked before readAll, so an oversized file is never loaded into memory; exactly kMaxBytes
    // is still accepted.
    if (file.size() > kMaxBytes) {
        if (error)
            *error = QStringLiteral("too large");
        return CaptionTrack();
    }
    const QByteArray bytes = file.readAll();
    // When parsing fails the track is empty but still carries its language and path, unlike the
    // default track returned above.
    return CaptionTrack(source.language, source.path, Parse(bytes, QFileInfo(source.path).suffix(), error));
}
