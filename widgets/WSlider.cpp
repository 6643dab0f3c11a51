#include "WSlider.h"

#include "widgets/SClickable.h"
#include "widgets/WheelGuard.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionSlider>
#include <QToolTip>

#include <cmath>

namespace {

// Nearest integer with halves rounded up, as every geometry of the control
// bar rounds.
int roundUp(double x)
{
    return int(std::floor(x + 0.5));
}

} // namespace

WSlider::WSlider(int minimum, int maximum, int value) : QSlider(Qt::Horizontal)
{
    // Reached by Tab (the arrow keys then move it) but never by a click,
    // so a click leaves the player's own keys working and the wheel with
    // the page or bar it stands on (the volume control steps itself).
    setFocusPolicy(Qt::TabFocus);
    WheelGuard::Focused(this);
    auto *style = new SClickable();
    style->setParent(this);
    setStyle(style);
    setRange(minimum, maximum);
    setValue(value);
}

void WSlider::Available(double value)
{
    fraction = value;
    update();
}

void WSlider::SetChapters(const Chapters &list)
{
    chapters = list;
    update();
}

void WSlider::Segment(double from, double to)
{
    segmentFrom = from;
    segmentTo = from >= 0 ? to : -1;
    update();
}

void WSlider::SetMarks(const SeekMarkList &list)
{
    marks.Set(list);
    update();
}

void WSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int w = width();
    const int y = height() / 2 - 1;  // the track covers rows y and y + 1
    const double k = double(w) / std::max(maximum(), 1);
    const int p = roundUp(value() * k);
    const int a = roundUp(fraction * w);

    // Fills columns from..to inclusive; empty when to < from.
    auto fill = [&](int from, int to, const QColor &colour) {
        if (to >= from)
            painter.fillRect(from, y, to - from + 1, 2, colour);
    };

    int u = 0;
    for (const Chapter &chapter : chapters) {
        const int b = roundUp(chapter.time * k);
        fill(u, b - 2, background);
        fill(u, std::min(a, b - 1) - 1, available);
        fill(u, std::min(p, b - 1) - 1, played);
        u = b + 1;
    }
    fill(u, w - 1, background);
    fill(u, a - 1, available);
    fill(u, p - 1, played);
    marks.Paint(painter, w, maximum(), y);

    // A repeat: a band over the track from its start to its end, and a
    // mark at each end (the start's alone while the end is not set).
    if (segmentFrom >= 0) {
        const int from = roundUp(segmentFrom * k);
        const int to = segmentTo >= 0 ? roundUp(segmentTo * k) : from;
        QColor band = segment;
        band.setAlpha(110);
        if (to > from)
            painter.fillRect(from, y - 3, to - from, 8, band);
        painter.fillRect(from - 1, y - 5, 2, 12, segment);
        if (to > from)
            painter.fillRect(to - 1, y - 5, 2, 12, segment);
    }

    // Only the handle comes from the style: the sheet shows it on hover.
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_SliderHandle;
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
}

bool WSlider::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip || (chapters.isEmpty() && marks.IsEmpty()))
        return QSlider::event(event);

    auto *help = static_cast<QHelpEvent *>(event);
    // A mark under the pointer says its own text before the chapter's name.
    if (const SeekMark *mark = marks.At(help->x(), width(), maximum()); mark && !mark->text.isEmpty()) {
        QToolTip::showText(help->globalPos(), mark->text, this);
        return true;
    }
    const double k = double(width()) / std::max(maximum(), 1);
    const Chapter *found = nullptr;
    for (const Chapter &chapter : chapters)
        if (roundUp(chapter.time * k) <= help->x())
            found = &chapter;
    if (found)
        QToolTip::showText(help->globalPos(), found->name, this);
    else
        QToolTip::hideText();
    return true;
}

void WSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->x() >= width() * fraction) {
        event->ignore();
        return;
    }
    QSlider::mousePressEvent(event);
}

void WSlider::mouseMoveEvent(QMouseEvent *event)
{
    const double limit = width() * fraction;
    if (event->x() <= limit) {
        QSlider::mouseMoveEvent(event);
        return;
    }
    const QPointF local(limit, event->localPos().y());
    QMouseEvent clamped(event->type(), local, mapToGlobal(local.toPoint()), event->button(), event->buttons(),
                        event->modifiers());
    QSlider::mouseMoveEvent(&clamped);
    event->setAccepted(clamped.isAccepted());
}
