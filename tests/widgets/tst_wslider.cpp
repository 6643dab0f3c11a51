// The seek slider: its three-colour track with chapter gaps, chapter tool
// tips, the learner's marks and their hover texts, and presses and drags
// held to the downloaded part.
#include "app/Main.h"
#include "widgets/WSlider.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QToolTip>
#include <QtTest>

namespace {

const QRgb kPlayed = QColor("#d3b105").rgb();
const QRgb kAvailable = QColor("#CCC").rgb();
const QRgb kBackground = QColor("#555").rgb();
const QRgb kBookmark = QColor(0x4f, 0xc3, 0xf7).rgb();
const QRgb kNote = QColor(0x8b, 0xe0, 0x7a).rgb();

void send(QWidget *widget, QEvent::Type type, int x, Qt::MouseButtons buttons)
{
    const QPoint local(x, widget->height() / 2);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, widget->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

class TestWSlider : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { qApp->setStyleSheet(Main::StyleSheet()); }

    // 200 px wide, 0..100: k = 2. Played to 30 (60 px), 60 % available
    // (120 px), a chapter at 50 s puts its gap on columns 99 and 100.
    void track_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<QString>("expected");
        QTest::newRow("chapter at 0 leaves column 0 empty") << 0 << "gap";
        QTest::newRow("first played column") << 1 << "played";
        QTest::newRow("last played column") << 59 << "played";
        QTest::newRow("first available column") << 60 << "available";
        QTest::newRow("available before the gap") << 98 << "available";
        QTest::newRow("gap left column") << 99 << "gap";
        QTest::newRow("gap right column") << 100 << "gap";
        QTest::newRow("available after the gap") << 101 << "available";
        QTest::newRow("last available column") << 119 << "available";
        QTest::newRow("first background column") << 120 << "background";
        QTest::newRow("right end") << 199 << "background";
    }

    void track()
    {
        QFETCH(int, x);
        QFETCH(QString, expected);
        WSlider slider(0, 100, 30);
        slider.setFixedSize(200, 12);
        slider.Available(0.6);
        slider.SetChapters({{"Intro", 0}, {"Second", 50}});
        const QImage image = slider.grab().toImage();
        const int row = 12 / 2 - 1;
        const QRgb above = image.pixel(x, row - 2);  // the widget's own background
        QCOMPARE(image.pixel(x, row - 1), above);
        QCOMPARE(image.pixel(x, row + 2), above);
        const QRgb want = expected == "played"      ? kPlayed
                          : expected == "available" ? kAvailable
                          : expected == "background" ? kBackground
                                                     : above;
        QCOMPARE(image.pixel(x, row), want);
        QCOMPARE(image.pixel(x, row + 1), want);
    }

    void trackWithoutChaptersHasNoGap()
    {
        WSlider slider(0, 100, 50);
        slider.setFixedSize(200, 12);
        const QImage image = slider.grab().toImage();
        for (int x = 0; x < 100; ++x)
            QCOMPARE(image.pixel(x, 5), kPlayed);
        for (int x = 100; x < 200; ++x)
            QCOMPARE(image.pixel(x, 5), kAvailable);  // everything is available at first
    }

    void pressBeyondAvailableIsIgnored()
    {
        WSlider slider(0, 100, 0);
        slider.setFixedSize(200, 12);
        slider.Available(0.5);
        slider.show();
        QSignalSpy pressed(&slider, &QSlider::sliderPressed);
        QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(150, 6));
        QCOMPARE(slider.value(), 0);
        QCOMPARE(pressed.count(), 0);

        QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(60, 6));
        QVERIFY2(qAbs(slider.value() - 30) <= 2, qPrintable(QString::number(slider.value())));
    }

    void dragStopsAtAvailableEnd()
    {
        WSlider slider(0, 100, 0);
        slider.setFixedSize(200, 12);
        slider.setTracking(false);
        slider.Available(0.5);
        slider.show();
        send(&slider, QEvent::MouseButtonPress, 20, Qt::LeftButton);
        send(&slider, QEvent::MouseMove, 190, Qt::LeftButton);
        QVERIFY2(slider.sliderPosition() <= 51, qPrintable(QString::number(slider.sliderPosition())));
        QVERIFY(slider.sliderPosition() >= 48);
        send(&slider, QEvent::MouseButtonRelease, 190, Qt::NoButton);
        QVERIFY2(slider.value() >= 48 && slider.value() <= 51, qPrintable(QString::number(slider.value())));
    }

    void chapterToolTip_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<QString>("tip");
        // 0..100 on 200 px: chapters at 10 s (20 px) and 50 s (100 px).
        QTest::newRow("before the first chapter") << 10 << "";
        QTest::newRow("on the first boundary") << 20 << "Basics";
        QTest::newRow("inside the first chapter") << 99 << "Basics";
        QTest::newRow("on the second boundary") << 100 << "Practice";
        QTest::newRow("end") << 199 << "Practice";
    }

    void chapterToolTip()
    {
        QFETCH(int, x);
        QFETCH(QString, tip);
        WSlider slider(0, 100, 0);
        slider.setFixedSize(200, 12);
        slider.SetChapters({{"Basics", 10}, {"Practice", 50}});
        slider.show();
        QToolTip::hideText();
        const QPoint local(x, 6);
        QHelpEvent event(QEvent::ToolTip, local, slider.mapToGlobal(local));
        QApplication::sendEvent(&slider, &event);
        QTRY_COMPARE(QToolTip::text(), tip);
    }

    // A repeat from 20 s to 45 s on 200 px (k = 2): a band over the track
    // between columns 40 and 89 and a mark at each end; its start alone
    // is one mark; none when cleared.
    void repeatSegment()
    {
        WSlider slider(0, 100, 0);
        slider.setFixedSize(200, 16);
        const int row = 16 / 2 - 1;
        const auto at = [&slider](int x, int y) { return slider.grab().toImage().pixel(x, y); };
        const QRgb plain = at(60, row - 3);
        const QRgb mark = QColor("#4fc3f7").rgb();
        slider.Segment(20, -1);
        QCOMPARE(at(40, row - 5), mark);
        QCOMPARE(at(60, row - 3), plain);
        slider.Segment(20, 45);
        QCOMPARE(at(40, row - 5), mark);
        QCOMPARE(at(90, row - 5), mark);
        QVERIFY(at(60, row - 3) != plain);   // the band
        QCOMPARE(at(60, row - 5), plain);    // above the band only the marks
        QCOMPARE(at(120, row - 3), plain);  // beyond its end
        slider.Segment(-1, 45);
        QCOMPARE(slider.SegmentShown(), qMakePair(-1.0, -1.0));
        QCOMPARE(at(40, row - 5), plain);
        QCOMPARE(at(60, row - 3), plain);
    }

    // 0..100 on 200 px: a mark's arrow is centred on its second's column
    // above the track (rows 0..4 of the 12-px bar: a head 5 px wide, a 1-px stem), a mark past the end
    // sits at the last column, and the track itself stays as it was.
    void marks_data()
    {
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("column");
        QTest::newRow("start") << 0 << int(SeekMark::Bookmark) << 0;
        QTest::newRow("quarter") << 25 << int(SeekMark::Note) << 50;
        QTest::newRow("odd second") << 33 << int(SeekMark::Bookmark) << 66;
        QTest::newRow("end") << 100 << int(SeekMark::Note) << 199;
        QTest::newRow("past the end") << 140 << int(SeekMark::Bookmark) << 199;
    }
    void marks()
    {
        QFETCH(int, second);
        QFETCH(int, kind);
        QFETCH(int, column);
        WSlider slider(0, 100, 0);
        slider.setFixedSize(200, 12);
        const QImage plain = slider.grab().toImage();
        slider.SetMarks({{second, SeekMark::Kind(kind), "text"}});
        const QImage image = slider.grab().toImage();
        const QRgb colour = kind == SeekMark::Note ? kNote : kBookmark;
        QCOMPARE(image.pixel(column, 3), colour);  // the stem
        QCOMPARE(image.pixel(column, 4), colour);  // its foot, just above the track
        QCOMPARE(SeekMarks::X(second, 200, 100), column);
        // Nothing else moved: the track rows, and columns away from the arrow.
        for (int x = 0; x < 200; ++x) {
            QCOMPARE(image.pixel(x, 5), plain.pixel(x, 5));
            QCOMPARE(image.pixel(x, 6), plain.pixel(x, 6));
            if (qAbs(x - column) > 3)
                QCOMPARE(image.pixel(x, 2), plain.pixel(x, 2));
        }
    }

    // Hovering a mark shows its text (the note's first line, as given),
    // before the chapter's name; off the marks the chapter's name shows.
    void markToolTip_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<QString>("tip");
        QTest::newRow("on the note") << 60 << "Derivation";
        QTest::newRow("within reach") << 63 << "Derivation";
        QTest::newRow("out of reach") << 66 << "Basics";
        QTest::newRow("nearest of two") << 148 << "Second";
        QTest::newRow("bookmark without text") << 120 << "Basics";
    }
    void markToolTip()
    {
        QFETCH(int, x);
        QFETCH(QString, tip);
        WSlider slider(0, 100, 0);
        slider.setFixedSize(200, 12);
        slider.SetChapters({{"Basics", 10}});
        slider.SetMarks({{30, SeekMark::Note, "Derivation"},
                         {60, SeekMark::Bookmark, QString()},
                         {72, SeekMark::Note, "First"},
                         {75, SeekMark::Note, "Second"}});
        slider.show();
        QToolTip::hideText();
        const QPoint local(x, 6);
        QHelpEvent event(QEvent::ToolTip, local, slider.mapToGlobal(local));
        QApplication::sendEvent(&slider, &event);
        QTRY_COMPARE(QToolTip::text(), tip);
    }

    void noToolTipWithoutChapters()
    {
        WSlider slider(0, 100, 0);
        slider.setFixedSize(200, 12);
        slider.show();
        QToolTip::hideText();
        QHelpEvent event(QEvent::ToolTip, QPoint(50, 6), slider.mapToGlobal(QPoint(50, 6)));
        QApplication::sendEvent(&slider, &event);
        QCOMPARE(QToolTip::text(), QString());
    }
};

QTEST_MAIN(TestWSlider)
#include "tst_wslider.moc"
