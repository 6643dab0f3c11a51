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
    setFocusPolicy(Qt::NoFocus);
    // Never focused, so never turned by the wheel: the page or bar it
    // stands on has the turn (the volume control steps itself).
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
