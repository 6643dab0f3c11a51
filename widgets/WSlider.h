#pragma once

#include "base/CourseItem.h"
#include "widgets/SeekMarks.h"

#include <QColor>
#include <QPair>
#include <QSlider>

#include <functional>

// Horizontal slider of the control bar (seek, volume, rate). It draws a thin
// track in three colours: played, available (downloaded) and the rest, with a
// 2-pixel gap at each chapter start, and the learner's marks above it. Presses beyond the available part are
// ignored and drags stop at its end, so the user cannot seek into bytes that
// are not on disk yet.
class WSlider : public QSlider
{
    Q_OBJECT
public:
    WSlider(int minimum, int maximum, int value);

    // Sets the available fraction (0..1) and repaints.
    void Available(double fraction);
    // Sets the chapter list (may be empty) and repaints.
    void SetChapters(const Chapters &list);

    // The part of an A-B repeat, in the slider's units: from < 0 none, to
    // < 0 its start alone.
    void Segment(double from, double to);
    // How assistive technology reads a value ("1:05 of 3:20", "50%"); the
    // plain number without one.
    void SetValueText(std::function<QString(int)> text) { valueText = std::move(text); }
    QString ValueText() const { return valueText ? valueText(value()) : QString::number(value()); }
    // Sets the learner's bookmarks and notes (SeekMarks draws them) and repaints.
    void SetMarks(const SeekMarkList &list);

    double Fraction() const { return fraction; }
    QPair<double, double> SegmentShown() const { return {segmentFrom, segmentTo}; }
    const Chapters &ChapterList() const { return chapters; }
    const SeekMarks &Marks() const { return marks; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QColor background{QStringLiteral("#555")};
    QColor available{QStringLiteral("#CCC")};
    QColor played{QStringLiteral("#d3b105")};
    double fraction = 1;
    Chapters chapters;
    QColor segment{QStringLiteral("#4fc3f7")};
    double segmentFrom = -1;
    double segmentTo = -1;
    std::function<QString(int)> valueText;
    SeekMarks marks;
};
