// Large counts from a short recipe: the byte harnesses stay within a few
// kilobytes, where no file is large enough to cost memory or time. Here the
// fuzzer's bytes choose a shape and its sizes, and the harness makes the
// large input and reads it as the player does:
//
//   byte 0      shape: 0 lesson container, 1 course page, 2 exam, 3 picture
//   bytes 1-3   a count (big-endian), scaled by the shape's budget
//   bytes 4-7   shape values: duration, layout, picture side, sampled bits
//   the rest    texts for names and descriptions
//
// Budgets (kMax...) keep one input within libFuzzer's memory limit when
// the player bounds memory as it should, and reach far past the player's
// own limits, so an unbounded allocation shows as a finding.
#include "FuzzSupport.h"
#include "support/FlatPng.h"

#include "base/CourseItem.h"
#include "base/PictureReader.h"
#include "library/CourseImport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QtEndian>


namespace {

constexpr uint32_t kMaxEntries = 1u << 23;   // lesson index entries: a 24 MB file at most
constexpr uint32_t kMaxLessons = 100000;     // course entries, past the per-section limit
constexpr uint32_t kMaxQuestions = 10000;    // exam questions, past the per-exam limit
constexpr uint32_t kMaxSide = 1u << 16;      // px a side a picture declares (2^28 pixels at most)

struct Recipe
{
    uint8_t shape = 0;
    uint32_t count = 0;   // 24 bits
    uint32_t values = 0;  // 32 bits
    QString text;
};

Recipe Parse(const uint8_t *data, size_t size)
{
    Recipe r;
    uint8_t head[8] = {};
    memcpy(head, data, std::min<size_t>(size, sizeof head));
    r.shape = head[0] % 4;
    r.count = uint32_t(head[1]) << 16 | uint32_t(head[2]) << 8 | head[3];
    r.values = qFromBigEndian<quint32>(head + 4);
    if (size > sizeof head)
        r.text = QString::fromUtf8(reinterpret_cast<const char *>(data + sizeof head), int(size - sizeof head));
    return r;
}

// count scaled to 0..budget, so that every count byte pattern matters.
uint32_t Scaled(uint32_t count, uint32_t budget)
{
    return uint32_t(uint64_t(count) * budget >> 24);
}

void Put32(QByteArray *out, uint32_t v)
{
    const quint32 be = qToBigEndian<quint32>(v);
    out->append(reinterpret_cast<const char *>(&be), 4);
}
void Put16(QByteArray *out, uint16_t v)
{
    const quint16 be = qToBigEndian<quint16>(v);
    out->append(reinterpret_cast<const char *>(&be), 2);
}

// A lesson that is nearly all index: entries of two bytes, packets of one
// byte, with a duration from the recipe that may or may not hold them.
void Lesson(const Recipe &r)
{
    const uint32_t entries = qMax<uint32_t>(1, Scaled(r.count, kMaxEntries));
    const bool video = r.values & 1;
    const uint32_t duration = qMax<uint32_t>(1, r.values >> 8);
    const uint32_t audio = video ? qMax<uint32_t>(1, entries / 2) : entries;
    QByteArray file("mp4s", 4);
    file.append(char(0)).append(char(video ? 1 : 0));
    Put32(&file, duration);
    Put32(&file, audio);
    Put16(&file, 8), Put16(&file, 0), Put16(&file, 2), Put16(&file, 44100);
    if (video) {
        Put32(&file, entries - audio);
        Put16(&file, 0), Put16(&file, 0), Put16(&file, 64), Put16(&file, 36);
    }
    file.reserve(file.size() + int(entries) * 3);
    for (uint32_t i = 0; i < entries; ++i) {
        // Video packets spread among the audio ones, a seek point every 64.
        const bool isVideo = video && i % 2 == 1 && (i - 1) / 2 < entries - audio;
        file.append(char(0x10 | (isVideo ? (i % 128 == 1 ? 2 : 1) : 0))).append(char(1));
    }
    file.append(QByteArray(int(entries), '\0'));
    FuzzSupport::Orvi(reinterpret_cast<const uint8_t *>(file.constData()), size_t(file.size()));
}

QJsonObject Item(const QString &type, uint32_t n, const QString &text)
{
    return QJsonObject{{"type", type},
                       {"stat", 1},
                       {"_id", QStringLiteral("%1").arg(n, 24, 16, QLatin1Char('0'))},
                       {"name", text.left(40) + QString::number(n)},
                       {"desc", n % 7 ? QString() : text},
                       {"time", int(n % 4000)},
                       {"size", QJsonArray{double(1000 + n), 0}}};
}

// A course of many lessons: in a few segments or one, or standing on the
// page; checked as an import would, and its page built whatever the check
// says (the course service's descriptor reaches the page as well).
void Course(const Recipe &r)
{
    const uint32_t lessons = Scaled(r.count, kMaxLessons);
    const uint32_t every = r.values & 0xffff;  // a segment before every this many lessons; 0: none
    QJsonArray data;
    for (uint32_t n = 0; n < lessons; ++n) {
        if (every && n % every == 0)
            data.append(QJsonObject{{"type", "seg"}, {"stat", 1}, {"name", r.text.left(20) + QString::number(n)}});
        data.append(Item(n % 5 ? QStringLiteral("vid") : QStringLiteral("aud"), n, r.text));
    }
    const QJsonObject info{{"name", r.text.left(60)}, {"desc", r.text}};
    QString error;
    CourseImport::Check(info, data, QStringLiteral("course.json"), &error);
    FuzzSupport::CourseWindow(info, data, r.values >> 16);
}

// An exam of many questions: checked, shown, an attempt begun and ended.
void Exam(const Recipe &r)
{
    const uint32_t count = Scaled(r.count, kMaxQuestions);
    QJsonArray questions;
    for (uint32_t n = 0; n < count; ++n)
        questions.append(QJsonObject{{"_id", QStringLiteral("%1").arg(n, 24, 16, QLatin1Char('0'))},
                                     {"desc", r.text.left(200)},
                                     {"opts", QJsonArray{"a", "b", r.text.left(30), "d"}}});
    QJsonObject exam = Item(QStringLiteral("exm"), 1, r.text);
    exam.insert(QStringLiteral("items"), questions);
    exam.insert(QStringLiteral("exam"), QJsonObject{{"mark", int(r.values % 101)}});
    QString error;
    CourseImport::Check(QJsonObject{{"name", "exam"}}, QJsonArray{exam}, QStringLiteral("course.json"), &error);
    FuzzSupport::ExamScreen(exam);
}


// A picture of up to 65536 pixels a side, decoded as covers, question
// pictures and fetched pictures are.
void Picture(const Recipe &r)
{
    const uint32_t width = qMax<uint32_t>(1, Scaled(r.count, kMaxSide));
    const uint32_t height = qMax<uint32_t>(1, (r.values & 0xffff) % kMaxSide);
    // Deflating the rows takes about a second for 100 megapixels: pictures
    // stay below 2^28 pixels (16 times the limit), so that a run stays
    // within seconds.
    if (uint64_t(width) * height > (uint64_t(1) << 28))
        return;
    const QImage image = PictureReader::Decode(FlatPng::Grey(width, height));
    if (qint64(image.width()) * image.height() > PictureReader::kMaxPixels)
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::StartWithDatabase();
    const Recipe r = Parse(data, size);
    switch (r.shape) {
    case 0:
        Lesson(r);
        break;
    case 1:
        Course(r);
        break;
    case 2:
        Exam(r);
        break;
    default:
        Picture(r);
        break;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
