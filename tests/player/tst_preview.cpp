// The seek bar's preview pictures: the seek point's picture before the
// moment asked for (against the ffmpeg tool's picture of it), only the
// newest request answered, nothing from the part of a lesson not on disk,
// and pictures kept per lesson.
#include "support/TestMedia.h"

#include "player/Preview.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

// Mean difference per colour channel between two pictures of one size.
double Difference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row);
            const QRgb q = y.pixel(col, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * x.width() * x.height());
}

} // namespace

class TestPreview : public QObject
{
    Q_OBJECT
    QTemporaryDir media;
    QString lesson;  // 4 s, 640x360, 25 pictures a second, seek points at 0 s and 2 s

    // The ffmpeg tool's picture number n of the source clip, at the preview's size.
    QImage Reference(int n)
    {
        const QString out = media.filePath(QString("ref%1.png").arg(n));
        const QString source = TestMedia::Source(media.path(), 4, true);
        if (TestMedia::Run("ffmpeg", {"-v", "error", "-y", "-i", source, "-vf",
                                      QString("select=eq(n\\,%1),scale=%2:%3").arg(n).arg(Preview::kWidth).arg(Preview::kHeight),
                                      "-frames:v", "1", out}) != 0)
            return QImage();
        return QImage(out);
    }

    // A copy of the lesson with only its first bytes on disk.
    QString Part(const QString &name, qint64 bytes)
    {
        const QString path = media.filePath(name);
        QFile in(lesson);
        QFile out(path);
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        out.write(in.read(bytes < 0 ? in.size() : bytes));
        return path;
    }

    static QImage Answer(Preview &preview, double second)
    {
        QSignalSpy answers(&preview, &Preview::Picture);
        preview.Ask(second);
        if (!answers.wait(30000))
            return QImage(1, 1, QImage::Format_Mono);  // stands out from every answer
        return answers.first().at(1).value<QImage>();
    }

private slots:
    void initTestCase()
    {
        lesson = TestMedia::Lesson(media.path(), 4, true);
        QVERIFY(!lesson.isEmpty());
    }

    void pictureOfTheSeekPointBefore()
    {
        Preview preview;
        preview.Lesson(lesson);
        const QImage at = Answer(preview, 3.5);  // the group from 2 s
        QCOMPARE(at.size(), QSize(Preview::kWidth, Preview::kHeight));
        const QImage seekPoint = Reference(50);
        const QImage start = Reference(0);
        const QImage moment = Reference(87);
        QVERIFY(!seekPoint.isNull() && !start.isNull() && !moment.isNull());
        const double own = Difference(at, seekPoint);
        QVERIFY2(own < 3.0 && Difference(at, start) > 2 * own && Difference(at, moment) > 2 * own,
                 qPrintable(QString("%1 %2 %3").arg(own).arg(Difference(at, start)).arg(Difference(at, moment))));
        QVERIFY(Difference(Answer(preview, 0.9), start) < 3.0);
    }

    void onlyTheNewestRequestIsAnswered()
    {
        Preview preview;
        preview.Lesson(lesson);
        QSignalSpy answers(&preview, &Preview::Picture);
        for (double second : {0.2, 0.6, 1.0, 2.4, 3.1})
            preview.Ask(second);
        QVERIFY(answers.wait(30000));
        QTest::qWait(500);
        QCOMPARE(answers.size(), 1);
        QCOMPARE(answers.first().at(0).toDouble(), 3.1);
        // A cancelled request is not answered at all.
        preview.Ask(1.0);
        preview.Cancel();
        QVERIFY(!answers.wait(1000));
    }

    void nothingFromMissingBytesAndKeptPerLesson()
    {
        Preview preview;
        // The first half on disk: a picture of the second half is not there.
        const QString half = Part("half.orvi", QFileInfo(lesson).size() / 2);
        preview.Lesson(half);
        QVERIFY(Answer(preview, 3.5).isNull());
        QVERIFY(!Answer(preview, 0.5).isNull());
        // A lesson whose file is emptied after its start was shown: the
        // picture kept is shown again, one never decoded is not there.
        const QString whole = Part("whole.orvi", -1);
        preview.Lesson(whole);
        const QImage late = Answer(preview, 2.2);
        QVERIFY(!late.isNull());
        QVERIFY(QFile(whole).resize(0));
        QCOMPARE(Answer(preview, 3.9), late);
        QVERIFY(Answer(preview, 0.5).isNull());
        // Another lesson starts with nothing kept.
        preview.Lesson(half);
        QVERIFY(!Answer(preview, 0.5).isNull());
        preview.Lesson(whole);
        QVERIFY(Answer(preview, 2.2).isNull());
    }
};

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
