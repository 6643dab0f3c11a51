// The compiled-in resources: fonts with the scripts and icon glyphs the
// interface needs, catalogues, icons and skin pictures.
#include "app/Main.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QIcon>
#include <QRawFont>
#include <QtTest>

// Loads the built-in resources through Qt and checks that they are usable, not only present,
// except for catalogues, where existence is enough. Fonts are examined twice: as families
// registered with the application, and as raw files whose glyphs are looked up one by one.
class TestResources : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the other tests; the check of registered families depends on it.
    void initTestCase() { Main::PrepareApplication(*qApp); }

    void fontsAreRegistered()
    {
        QVERIFY(QFontDatabase().families().contains("ovfont"));
        const QStringList styles = QFontDatabase().styles("ovfont");
        QVERIFY2(styles.contains("Regular") && styles.contains("Bold"), qPrintable(styles.join(',')));
    }

    void fontsCoverTheScripts_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text");
        const QString persian = QString::fromUtf8("سلام پ چ ژ گ ی ک ۱۲۳");
        const QString kurdish = QString::fromUtf8("ێ ۆ ڕ ڵ");
        QTest::newRow("regular latin") << ":/font/fn.ttf" << "Hello, Wörld 0123";
        QTest::newRow("regular persian") << ":/font/fn.ttf" << persian;
        QTest::newRow("regular kurdish") << ":/font/fn.ttf" << kurdish;
        QTest::newRow("bold persian") << ":/font/fb.ttf" << persian;
        QTest::newRow("bold kurdish") << ":/font/fb.ttf" << kurdish;
        // These five code points lie in Unicode's private use area, so no ordinary font can be
        // expected to supply them.
        QTest::newRow("bold exam icons") << ":/font/fb.ttf" << QString::fromUtf8("\uE000\uE001\uE002\uE003\uE004");
        QTest::newRow("thin latin") << ":/font/ft.ttf" << "Hello 0123";
    }

    // Reads the font file itself, because text drawn through the font database could borrow a
    // missing glyph from another font.
    void fontsCoverTheScripts()
    {
        QFETCH(QString, file);
        QFETCH(QString, text);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QRawFont font(f.readAll(), 16);
        QVERIFY(font.isValid());
        for (QChar c : text) {
            if (c.isSpace())
                continue;
            // The message names the missing character in four hex digits: ö, 0xF6, appears as
            // U+00f6. One QChar is one UTF-16 unit, so test texts must stay below U+10000.
            QVERIFY2(font.supportsCharacter(c), qPrintable(QString("U+%1").arg(c.unicode(), 4, 16, QChar('0'))));
        }
        // The bold file must carry the shared family name to be offered as a style of ovfont.
        if (file.endsWith("fb.ttf"))
            QCOMPARE(font.familyName(), QString("ovfont"));
    }

    // One code point, the first of the icons, is tested for the whole set. Text that shows icons
    // therefore has to use the bold style.
    void iconGlyphsOnlyInBold()
    {
        QFile f(":/font/fn.ttf");
        QVERIFY(f.open(QIODevice::ReadOnly));
        QRawFont regular(f.readAll(), 16);
        QVERIFY(!regular.supportsCharacter(QChar(0xE000)));
    }

    void catalogues_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : {"English", "Farsi", "Kurdi", "Arabic"})
            QTest::newRow(name) << name;
    }

    void catalogues()
    {
        QFETCH(QString, name);
        QVERIFY(QFile::exists(":/qm/" + name));
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("path");
        for (const char *path : {":/skin/icon", ":/skin/logo", ":/img/arrow_b.svg", ":/img/grip.svg"})
            QTest::newRow(path) << path;
    }

    void pictures()
    {
        QFETCH(QString, path);
        // Goes through QIcon so that bitmap and SVG files take the same path; a file that cannot
        // be loaded ends as a null image.
        const QImage image = QIcon(path).pixmap(32, 32).toImage();
        QVERIFY(!image.isNull());
        // Something was drawn: not every pixel is transparent.
        bool drawn = false;
        // Both loops stop at the first pixel with any opacity.
        for (int y = 0; y < image.height() && !drawn; ++y)
            for (int x = 0; x < image.width() && !drawn; ++x)
                drawn = qAlpha(image.pixel(x, y)) > 0;
        QVERIFY(drawn);
    }
};

QTEST_MAIN(TestResources)
#include "tst_resources.moc"
