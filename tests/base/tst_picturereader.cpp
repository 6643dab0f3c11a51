// Pictures from outside are decoded within a pixel limit: a picture of
// hundreds of megapixels in a few hundred kilobytes is refused (or, as a
// JPEG, read smaller) before it is decoded, wherever the player shows one:
// the course picture, an exam question's picture, a text page's pictures.
#include "base/PictureReader.h"
#include "exams/WQuestion.h"
#include "library/MImage.h"
#include "library/MText.h"
#include "support/TestMedia.h"
#include "widgets/LImage.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

namespace {
constexpr qint64 kMiB = 1024 * 1024;
// Growth of peak memory allowed for reading one crafted picture: what a
// picture at the limit takes (64 MiB) with room for the widgets. Decoding
// one whole takes 400 MiB (grey) to 1.6 GiB (once it is a pixmap).
constexpr qint64 kAllowed = 160 * kMiB;
}  // namespace

class TestPictureReader : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    QString Write(const QString &name, const QByteArray &bytes)
    {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return QString();
        return file.fileName();
    }

    // A JPEG of width x height made with the ffmpeg tool (libjpeg scales
    // it while it decodes).
    QString Jpeg(int width, int height)
    {
        const QString path = dir.filePath(QStringLiteral("big-%1x%2.jpg").arg(width).arg(height));
        if (!QFile::exists(path))
            TestMedia::Run("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                      QStringLiteral("color=c=gray:s=%1x%2").arg(width).arg(height), "-frames:v", "1",
                                      "-q:v", "20", path});
        return QFile::exists(path) ? path : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QVERIFY(!Write("huge.png", TestMedia::FlatPng(20000, 20000)).isEmpty());
        QVERIFY(!Write("small.png", TestMedia::FlatPng(300, 200)).isEmpty());
        QVERIFY(QFileInfo(dir.filePath("huge.png")).size() < 2 * kMiB);
    }

    void reads_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("expected");  // invalid: refused
        QTest::newRow("small PNG as it is") << dir.filePath("small.png") << QSize(300, 200);
        QTest::newRow("PNG at the limit") << Write("limit.png", TestMedia::FlatPng(4096, 4096)) << QSize(4096, 4096);
        QTest::newRow("PNG one row past the limit refused")
            << Write("past.png", TestMedia::FlatPng(4096, 4097)) << QSize();
        QTest::newRow("PNG of 20000 x 20000 refused") << dir.filePath("huge.png") << QSize();
        // Halved until it fits, as libjpeg decodes straight to a half, a
        // quarter or an eighth: a half is still 27 megapixels.
        QTest::newRow("JPEG of 12000 x 9000 read at a quarter") << Jpeg(12000, 9000) << QSize(3000, 2250);
        QTest::newRow("not a picture") << Write("text.png", "not a picture at all") << QSize();
        QTest::newRow("no file") << dir.filePath("absent.png") << QSize();
    }

    void reads()
    {
        QFETCH(QString, file);
        QFETCH(QSize, expected);
        QVERIFY(!file.isEmpty());
        const qint64 before = TestMedia::PeakMemory();
        const QImage image = PictureReader::Read(file);
        QCOMPARE(image.size(), expected.isValid() ? expected : QSize(0, 0));
        QVERIFY(qint64(image.width()) * image.height() <= PictureReader::kMaxPixels);
        QCOMPARE(PictureReader::Size(file), expected);
        QFile bytes(file);
        if (bytes.open(QIODevice::ReadOnly))
            QCOMPARE(PictureReader::Decode(bytes.readAll()).size(), image.size());
        const qint64 grown = TestMedia::PeakMemory() - before;
        QVERIFY2(grown < kAllowed, qPrintable(QStringLiteral("peak memory grew by %1 MiB").arg(grown / kMiB)));
    }

    // Every place that shows a picture from a course reads it through the
    // limit: the huge picture shows as no picture, and memory stays flat.
    void placesThatShowPictures()
    {
        const qint64 before = TestMedia::PeakMemory();

        // The course picture in the player area.
        QWidget area;
        area.resize(800, 450);
        MImage cover(&area);
        cover.resize(800, 450);
        cover.SetFolder(QDir(dir.path()));
        area.show();
        cover.Show("huge.png");
        QVERIFY(cover.isHidden());
        cover.Show("small.png");
        QVERIFY(cover.isVisible());
        QCOMPARE(cover.Picture().size(), QSize(300, 200));

        // An exam question's picture: an empty picture area.
        const WQuestion question(QJsonObject{{"_id", "0123456789abcdef01234567"},
                                             {"desc", "Which?"},
                                             {"img", "huge.png"},
                                             {"opts", QJsonArray{"a", "b"}}},
                                 1, QDir(dir.path()));
        // LImage has no meta-object of its own: found by name, then cast.
        const auto *picture = dynamic_cast<LImage *>(question.findChild<QLabel *>("image"));
        QVERIFY(picture);
        QCOMPARE(picture->NaturalSize(), QSize(0, 0));

        // A text page's pictures, from a file or a data address: the
        // document holds no huge image.
        MText page;
        page.resize(600, 400);
        QFile huge(dir.filePath("huge.png"));
        QVERIFY(huge.open(QIODevice::ReadOnly));
        const QString inline_ = "data:image/png;base64," + QString::fromLatin1(huge.readAll().toBase64());
        page.Show("page", "<p>text</p><img src='" + dir.filePath("huge.png") + "'><img src='" +
                              dir.filePath("small.png") + "'><img src='" + inline_ + "'>");
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const QVariant refused = page.document()->resource(QTextDocument::ImageResource, QUrl(dir.filePath("huge.png")));
        QVERIFY(refused.value<QImage>().width() <= 1);
        QVERIFY(page.document()->resource(QTextDocument::ImageResource, QUrl(inline_)).value<QImage>().width() <= 1);
        const QVariant small = page.document()->resource(QTextDocument::ImageResource, QUrl(dir.filePath("small.png")));
        QCOMPARE(small.value<QImage>().size(), QSize(300, 200));

        const qint64 grown = TestMedia::PeakMemory() - before;
        QVERIFY2(grown < kAllowed, qPrintable(QStringLiteral("peak memory grew by %1 MiB").arg(grown / kMiB)));
    }
};

QTEST_MAIN(TestPictureReader)
#include "tst_picturereader.moc"
