// The text viewer's page rules (line breaks, picture blocks and widths,
// each paragraph in its own direction), the picture viewer's geometry and the picture
// label's height.
#include "base/Configs.h"
#include "widgets/LImage.h"
#include "library/MImage.h"
#include "library/MText.h"

#include <QApplication>
#include <QDesktopServices>
#include <QImage>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

// Takes the addresses the desktop would open.
class Desktop : public QObject
{
    Q_OBJECT
public:
    // Addresses in the order they arrived, so a test can check both what was opened and that it
    // was opened once.
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls its handler by name through the meta-object, so this has to stay a
    // slot taking one QUrl, and a new name must also go into the setUrlHandler calls.
    void Open(const QUrl &url) { opened << url; }
};

// One object runs all the tests, so the temporary folder and the pictures in it are shared between
// them. A slot with a _data partner runs once for each row of that table.
class TestViewers : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

    // Writes the picture only if the name is new. A later call with the same name but another size
    // or colour gets the first file back, so tests that share a name must ask for the same
    // picture.
    QString picture(const QString &name, int width, int height, QColor colour = Qt::red)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = dir.filePath(name);
        if (!QFile::exists(path))
            image.save(path);
        return path;
    }

    // Width the page gives each picture, in document order.
    static QList<qreal> widths(const MText &text)
    {
        QList<qreal> found;
        // Neighbouring pictures with equal formats merge into one fragment, one character per
        // picture. Counting characters rather than fragments gives one width per picture.
        for (const QTextFragment &fragment : text.Images())
            for (int i = 0; i < fragment.length(); ++i)
                found << fragment.charFormat().toImageFormat().width();
        return found;
    }

    // Finds the first match, ignoring case, so the word must not occur earlier in the page. A word
    // that is not found gives an invalid block.
    static QTextBlock blockOf(const MText &text, const QString &word)
    {
        return text.document()->find(word).block();
    }

private slots:
    void lineBreakRule_data()
    {
        // The body goes in as it is; the expected text leaves out the heading, which the test puts
        // in front itself.
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("break before a picture goes") << "a<br><img src='x.png'>" << "a<img src='x.png'>";
        QTest::newRow("self-closing break and spaces before pre go")
            << "a<br/>  \n\t<pre>b</pre>" << "a<pre>b</pre>";
        QTest::newRow("break before text stays") << "a<br>b" << "a<br>b";
        QTest::newRow("break before a paragraph stays") << "a<br><p>b</p>" << "a<br><p>b</p>";
        QTest::newRow("spaced self-closing break stays") << "a<br /><img src='x.png'>" << "a<br /><img src='x.png'>";
        QTest::newRow("every match goes") << "<br><img src='1'><br> <img src='2'>" << "<img src='1'><img src='2'>";
    }

    void lineBreakRule()
    {
        QFETCH(QString, body);
        QFETCH(QString, expected);
        QCOMPARE(MText::Html("t", body), "<h2 style='text-align: center;'>t</h2>" + expected);
    }

    void picturesFitThePage()
    {
        const QString big = picture("big.png", 1200, 80);
        const QString small = picture("small.png", 300, 60);
        // This file is never written; only its path is used.
        const QString missing = dir.filePath("missing.png");
        MText text;
        text.resize(600, 400);
        text.Show("lesson", "<p>before</p><img src='" + big + "'><img src='" + small + "'><p>after</p><img src='" +
                                missing + "'>tail");
        // The two neighbours differ in source and width, so they stay separate fragments, and the
        // unreadable picture still counts as one.
        QCOMPARE(text.Images().size(), 3);
        const QList<qreal> found = widths(text);
        // The page leaves 42 pixels less than the widget's width: 600 - 42 = 558 for the big
        // picture. The small one already fits and is not enlarged to fill the page.
        QCOMPARE(found.mid(0, 2), (QList<qreal>{558, 300}));
        // A picture that cannot be read keeps Qt's own size.
        QVERIFY(!text.Images()[2].charFormat().toImageFormat().hasProperty(QTextFormat::ImageWidth));

        text.resize(400, 400);
        QCOMPARE(widths(text).mid(0, 2), (QList<qreal>{358, 300}));
        // Here the limit is far above 1200, so the big picture must return to its own width. This
        // fails if a resize starts from the width set last time, 358, instead of the file's.
        text.resize(2000, 400);
        QCOMPARE(widths(text).mid(0, 2), (QList<qreal>{1200, 300}));
    }

    void pictureBlocks()
    {
        const QString a = picture("a.png", 100, 50);
        const QString b = picture("b.png", 120, 50);
        MText text;
        text.resize(600, 400);
        text.Show("lesson", "<p>before</p><img src='" + a + "'><img src='" + b + "'><p>after</p>");

        const QTextBlock first(text.document()->findBlock(text.Images()[0].position()));
        const QTextBlock second(text.document()->findBlock(text.Images()[1].position()));
        QCOMPARE(first.blockNumber(), second.blockNumber());  // pictures in a row share a block
        QCOMPARE(first.blockFormat().alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
        QCOMPARE(first.blockFormat().topMargin(), 5.0);
        QCOMPARE(first.blockFormat().bottomMargin(), 10.0);
        QCOMPARE(first.position(), text.Images()[0].position());  // the picture starts its block
        QCOMPARE(first.length(), 3);  // two pictures and the block's end

        // The picture's centring and margins belong to its block alone; the heading and the
        // paragraphs on both sides keep the text's line height.
        for (const QString &word : {QStringLiteral("before"), QStringLiteral("after"), QStringLiteral("lesson")}) {
            const QTextBlockFormat format = blockOf(text, word).blockFormat();
            QCOMPARE(format.lineHeight(), 125.0);
            QCOMPARE(format.lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
        }
        QVERIFY(!(blockOf(text, "after").blockFormat().alignment() & Qt::AlignHCenter));
    }

    void pictureFollowedByTextEndsItsBlock()
    {
        const QString a = picture("a.png", 100, 50);
        MText text;
        text.resize(600, 400);
        text.Show("t", "<p>x<img src='" + a + "'>tail words</p>");
        const QTextBlock picture = text.document()->findBlock(text.Images()[0].position());
        // The picture's character and the block's end: both the x before it and the words after it
        // have been moved to other blocks, though the HTML has them in one paragraph.
        QCOMPARE(picture.length(), 2);
        const QTextBlock tail = blockOf(text, "tail words");
        QVERIFY(tail.blockNumber() > picture.blockNumber());
        QCOMPARE(tail.blockFormat().lineHeight(), 125.0);
        // A block split off another can inherit its format, so the tail must have lost the
        // picture's centring.
        QVERIFY(!(tail.blockFormat().alignment() & Qt::AlignHCenter));
    }

    void samePictureTwiceInARow()
    {
        // Identical pictures side by side make one fragment of two characters.
        const QString big = picture("big.png", 1200, 80);
        MText text;
        text.resize(600, 400);
        text.Show("t", "<p>x</p><img src='" + big + "'><img src='" + big + "'><p>y</p>");
        // Two widths from a single fragment: both characters must carry the limited width.
        QCOMPARE(widths(text), (QList<qreal>{558, 558}));
        const QTextBlock block = text.document()->findBlock(text.Images()[0].position());
        QCOMPARE(block.length(), 3);
        QCOMPARE(block.blockFormat().alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
    }

    // Each paragraph runs the way its own first strong character does
    // (dir="auto"), whatever the interface; the heading keeps its case.
    void paragraphsFollowTheirText_data()
    {
        QTest::addColumn<int>("interface");
        QTest::newRow("English interface") << int(Qt::LeftToRight);
        QTest::newRow("Farsi interface") << int(Qt::RightToLeft);
    }

    void paragraphsFollowTheirText()
    {
        QFETCH(int, interface);
        Configs record;
        record.ltr = interface == Qt::LeftToRight;
        CONFS = &record;
        // Declared after record and before text, so on leaving, even through a failed check, text
        // goes first, then the pointer is cleared, and only then does record die.
        auto restore = qScopeGuard([] { CONFS = nullptr; });
        MText text;
        text.resize(600, 400);
        text.Show("How a Course Is Stored",
                  QString::fromUtf8("<p>Files that come with the course:</p><p>فایل‌های دوره:</p>"
                                    "<p>12. <b>The</b> folder with its pictures.</p><p>۱۲. <i>پوشه</i> با تصویرها.</p>"));
        QCOMPARE(text.layoutDirection(), Qt::LayoutDirection(interface));
        QVERIFY(text.toPlainText().startsWith("How a Course Is Stored"));
        const qreal width = text.document()->textWidth();
        // Where a short line of a block starts: at the left for left to
        // right, at the right for right to left.
        auto runs = [&](const QString &word) {
            const QTextBlock block = blockOf(text, word);
            // The natural rectangle covers just the text, not the whole line, so its left edge
            // shows which side the text is set against.
            const QRectF line = block.layout()->lineAt(0).naturalTextRect();
            // Holds only for lines shorter than half the page: a longer right-to-left line would
            // begin in the left half and be taken for left to right.
            return line.left() < width / 2 ? Qt::LeftToRight : Qt::RightToLeft;
        };
        QCOMPARE(runs("Files"), Qt::LeftToRight);
        // The paragraph opens with "12.", and digits are not strong characters, so the T of "The"
        // decides. The Farsi paragraph with a number is decided by its first letter in the same
        // way.
        QCOMPARE(runs("folder"), Qt::LeftToRight);
        QCOMPARE(runs(QString::fromUtf8("دوره")), Qt::RightToLeft);
        QCOMPARE(runs(QString::fromUtf8("تصویرها")), Qt::RightToLeft);
        // The block's direction is checked apart from where its line is drawn, since the two could
        // disagree.
        QCOMPARE(blockOf(text, "Files").textDirection(), Qt::LeftToRight);
        QCOMPARE(blockOf(text, QString::fromUtf8("دوره")).textDirection(), Qt::RightToLeft);
        QCOMPARE(text.document()->documentMargin(), 20.0);
        QCOMPARE(text.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }

    void linksOpenOnTheDesktop_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("a file of the course") << "file:///course/data/notes.txt";
        QTest::newRow("a web page") << "https://example.org/notes";
    }

    void linksOpenOnTheDesktop()
    {
        // A files page links the course's own files: a click hands the link
        // to the desktop and the page stays on screen.
        QFETCH(QString, address);
        Desktop desktop;
        // Handlers are set per scheme for the whole process; with both taken over, the click
        // reaches this object and starts no outside program.
        QDesktopServices::setUrlHandler("file", &desktop, "Open");
        QDesktopServices::setUrlHandler("https", &desktop, "Open");
        MText text;
        text.resize(600, 400);
        text.show();
        text.Show("Files", QString("<p><a href=\"%1\">notes notes notes</a></p>").arg(address));
        QVERIFY(QTest::qWaitForWindowExposed(&text));
        const QString page = text.toPlainText();
        QTextCursor inside = text.document()->find("notes");
        QVERIFY(!inside.isNull());
        // Moves two characters into the word and drops the selection, so the point clicked lies
        // inside the link and not on its edge.
        inside.setPosition(inside.selectionStart() + 2);
        const QPoint at = text.cursorRect(inside).center();
        // cursorRect gives viewport coordinates, so the click goes to the viewport and not to the
        // viewer itself.
        QTest::mouseClick(text.viewport(), Qt::LeftButton, {}, at);
        QTRY_COMPARE(desktop.opened, QList<QUrl>({QUrl(address)}));
        QCOMPARE(text.toPlainText(), page);
        // An empty source shows that the viewer did not follow the link itself.
        QVERIFY(text.source().isEmpty());
        QDesktopServices::unsetUrlHandler("file");
        QDesktopServices::unsetUrlHandler("https");
    }

    void imageGeometry_data()
    {
        QTest::addColumn<QSize>("area");
        QTest::addColumn<QRect>("backdrop");
        QTest::addColumn<QRect>("square");
        // The backdrop starts from a square on the longer side, centred: y = -(1000 - 500) / 2 =
        // -250. It then reaches 16 further left and 32 further down, giving 1016 by 1032. The
        // picture's square is centred too: (1000 - 334) / 2 = 333 and (500 - 334) / 2 = 83.
        QTest::newRow("wide 1000x500") << QSize(1000, 500) << QRect(-16, -250, 1016, 1032) << QRect(333, 83, 334, 334);
        QTest::newRow("tall 500x1000") << QSize(500, 1000) << QRect(-266, 0, 1016, 1032) << QRect(83, 333, 334, 334);
        QTest::newRow("square 59x59 has no margin") << QSize(59, 59) << QRect(0, 0, 59, 59) << QRect(9, 9, 40, 40);
    }

    void imageGeometry()
    {
        QFETCH(QSize, area);
        QFETCH(QRect, backdrop);
        QFETCH(QRect, square);
        QCOMPARE(MImage::BackdropRect(area.width(), area.height()), backdrop);
        QCOMPARE(MImage::PictureRect(area.width(), area.height()), square);
    }

    void imageShowAndHide()
    {
        // This copy lies one level above the store, so "../course.png" names a file that exists
        // and is refused for leaving the folder, not for being absent.
        picture("course.png", 64, 48, Qt::red);
        QDir store(dir.filePath("store"));
        QVERIFY(store.mkpath("."));
        QVERIFY(QFile::copy(dir.filePath("course.png"), store.filePath("course.png")));
        QWidget area;
        area.resize(1000, 500);
        MImage image(&area);
        image.resize(1000, 500);
        image.SetFolder(store);
        area.show();

        image.Show("course.png");
        QVERIFY(image.isVisible());
        QCOMPARE(image.Backdrop().size(), QSize(64, 48));
        const QImage shot = image.grab().toImage();
        QCOMPARE(shot.pixelColor(500, 250), QColor(Qt::red));  // the picture itself, centred
        // One pixel inside the square's corner at (333, 83). The 64x48 picture must fill the whole
        // square; fitted with its proportions kept, it would leave this point uncovered.
        QCOMPARE(shot.pixelColor(334, 84), QColor(Qt::red));
        QVERIFY(shot.pixelColor(20, 20) != QColor(Qt::red));   // the dimmed backdrop

        for (const QString &name : {QString(), QStringLiteral("absent.png"), QStringLiteral("../course.png"),
                                    store.filePath("course.png")}) {
            // Shown again before each bad name, so the hidden state checked below comes from that
            // name and not from the round before.
            image.Show("course.png");
            QVERIFY(image.isVisible());
            image.Show(name);
            QVERIFY2(image.isHidden(), qPrintable(name));
        }
    }

    void labelHeightFollowsWidth()
    {
        LImage label(QPixmap::fromImage(QImage(picture("q.png", 400, 300))));
        QCOMPARE(label.objectName(), QStringLiteral("image"));
        QVERIFY(label.hasScaledContents());
        // The height of 10 is deliberately wrong: the label must replace it with 200 * 300 / 400 =
        // 150.
        label.resize(200, 10);
        // A hidden widget gets its pending resize event when it is shown, and the checks wait
        // because the height may follow later.
        label.show();
        QTRY_COMPARE(label.height(), 150);
        label.resize(401, 150);
        QTRY_COMPARE(label.height(), 300);  // 401 * 300 / 400 truncated
    }
};

// Widgets and pixmaps need a QApplication, which this macro creates before running the tests.
QTEST_MAIN(TestViewers)
#include "tst_viewers.moc"
