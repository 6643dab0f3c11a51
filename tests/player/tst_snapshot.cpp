// Snapshots of the picture on screen: names made safe, the picture decoded
// again at the lesson's own size (its pixels against the ffmpeg tool's own
// picture of the same moment), no file written over, and nothing from the
// part of a lesson not on disk yet.
#include "support/TestMedia.h"

#include "base/SafeName.h"
#include "player/Snapshot.h"

#include <QSignalSpy>
#include <QStandardPaths>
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

class TestSnapshot : public QObject
{
    Q_OBJECT
    QTemporaryDir media;
    QString lesson;  // 4 s, 640x360, 25 pictures a second, a seek point every 2 s

    // The ffmpeg tool's picture number n of the lesson's source clip.
    QImage Reference(int n)
    {
        const QString out = media.filePath(QString("ref%1.png").arg(n));
        if (!QFile::exists(out)) {
            const QString source = TestMedia::Source(media.path(), 4, true);
            if (TestMedia::Run("ffmpeg", {"-v", "error", "-i", source, "-vf", QString("select=eq(n\\,%1)").arg(n),
                                          "-frames:v", "1", out}) != 0)
                return QImage();
        }
        return QImage(out);
    }

    QString Take(Snapshot &snapshot, const QString &file, int picture, int second, const QString &course,
                 const QString &name)
    {
        QSignalSpy saved(&snapshot, &Snapshot::Saved);
        snapshot.Take(file, picture, second, course, name);
        if (!saved.wait(60000))
            return QStringLiteral("(no answer)");
        return saved.first().at(0).toString();
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QDir(Snapshot::Folder()).removeRecursively();
        lesson = TestMedia::Lesson(media.path(), 4, true);
        QVERIFY(!lesson.isEmpty());
    }

    void cleanupTestCase() { QDir(Snapshot::Folder()).removeRecursively(); }

    void safeNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("safe");
        QTest::newRow("plain") << "Lesson 1" << "Lesson 1";
        QTest::newRow("separators") << "Maths/Algebra\\1" << "Maths_Algebra_1";
        QTest::newRow("refused marks") << "a:b*c?\"d<e>f|g" << "a_b_c__d_e_f_g";
        QTest::newRow("control") << QString("a\nb\tc") << "a_b_c";
        QTest::newRow("parent folder") << ".." << "_";
        QTest::newRow("outer dots and spaces") << " . hidden. " << "hidden";
        QTest::newRow("empty") << "" << "_";
        QTest::newRow("Farsi kept") << QString::fromUtf8("درس ۱") << QString::fromUtf8("درس ۱");
        QTest::newRow("long") << QString(300, 'x') << QString(SafeName::kMaxLength, 'x');
    }

    void safeNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, safe);
        QCOMPARE(SafeName::Of(name), safe);
    }

    void savesThePictureAtItsOwnSize()
    {
        Snapshot snapshot;
        // Picture 37: inside a group, after B-frames.
        const QString path = Take(snapshot, lesson, 37, 1, "Course: A/B", "Lesson 1");
        QCOMPARE(path, Snapshot::Folder() + "/Course_ A_B/Lesson 1 00-01.png");
        const QImage saved(path);
        QCOMPARE(saved.size(), QSize(640, 360));
        const QImage same = Reference(37);
        const QImage next = Reference(38);
        QVERIFY(!same.isNull() && !next.isNull());
        // The same picture as the tool's but for rounding of the colours;
        // the next picture is further off than that.
        const double own = Difference(saved, same);
        const double neighbour = Difference(saved, next);
        QVERIFY2(own < 1.0 && neighbour > 2 * own, qPrintable(QString("%1 %2").arg(own).arg(neighbour)));

        // Never over a file that is there.
        QCOMPARE(Take(snapshot, lesson, 37, 1, "Course: A/B", "Lesson 1"),
                 Snapshot::Folder() + "/Course_ A_B/Lesson 1 00-01 (2).png");
        QCOMPARE(Take(snapshot, lesson, 37, 1, "Course: A/B", "Lesson 1"),
                 Snapshot::Folder() + "/Course_ A_B/Lesson 1 00-01 (3).png");
        QCOMPARE(QImage(path), saved);
    }

    void nothingFromMissingBytes()
    {
        // The first half of the file on disk: a picture of its second half
        // cannot be made, one of its start can.
        const QString half = media.filePath("half.orvi");
        QFile in(lesson);
        QFile out(half);
        QVERIFY(in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly));
        out.write(in.read(in.size() / 2));
        out.close();
        Snapshot snapshot;
        QCOMPARE(Take(snapshot, half, 90, 3, "Half", "Late"), QString());
        QCOMPARE(Take(snapshot, half, 5, 0, "Half", "Early"), Snapshot::Folder() + "/Half/Early 00-00.png");
        QCOMPARE(Take(snapshot, media.filePath("none.orvi"), 5, 0, "Half", "None"), QString());
        QVERIFY(!QFile::exists(Snapshot::Folder() + "/Half/Late 00-03.png"));
    }
};

QTEST_MAIN(TestSnapshot)
#include "tst_snapshot.moc"
