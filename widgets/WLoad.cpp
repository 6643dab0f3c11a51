/*
 * Draws a turning arc from one number, phase, which an endless animation runs from 0 to 2. Show
 * starts or stops that animation and sets the visibility; each tick goes to Animate, which stores
 * the phase and asks for a repaint, and paintEvent turns the phase into angles. The arc's square
 * is recentred on every resize, so the widget may be larger than the ring.
 */
#include "WLoad.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace {
constexpr int kSpinMs = 2000;  // one grow-and-shrink cycle of the arc
}

WLoad::WLoad(QWidget *parent, int diameter, int penWidth, int fontPixelSize, const QColor &colour)
    : QWidget(parent), animation(new QVariantAnimation(this)), diameter(diameter), penWidth(penWidth),
      fontPixelSize(fontPixelSize), colour(colour)
{
    hide();
    // Half the pen lies outside the arc's square on each side, plus a pixel of margin: 50 and 8
    // give 60.
    setFixedSize(diameter + penWidth + 2, diameter + penWidth + 2);
    animation->setStartValue(0.0);
    animation->setEndValue(2.0);
    animation->setDuration(kSpinMs);
    animation->setLoopCount(-1);
    connect(animation, &QVariantAnimation::valueChanged, this, &WLoad::Animate);
    Recentre();
}

void WLoad::Show(double value)
{
    fraction = value;
    if (value >= 1) {
        animation->stop();
        hide();
        return;
    }
    // A running animation is left alone, so repeated progress calls do not throw the arc back to
    // its start.
    if (animation->state() == QAbstractAnimation::Stopped)
        animation->start();
    Recentre();
    show();
    update();
}

bool WLoad::Spinning() const
{
    return animation->state() == QAbstractAnimation::Running;
}

void WLoad::Animate(const QVariant &value)
{
    phase = value.toDouble();
    Recentre();
    update(arc.adjusted(-penWidth, -penWidth, penWidth, penWidth));
}

void WLoad::Recentre()
{
    arc = QRect((width() - diameter) / 2, (height() - diameter) / 2, diameter, diameter);
}

void WLoad::resizeEvent(QResizeEvent *event)
{
    Recentre();
    QWidget::resizeEvent(event);
}

void WLoad::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (background.isValid())
        painter.fillRect(rect(), background);

    // The arc grows during the first half of the cycle and shrinks during the
    // second while its head keeps turning; a slow drift with the running time
    // keeps successive cycles from starting at the same angle.
    QPen pen(colour, penWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter.setPen(pen);
    // Both halves meet at phase 1 (start 225, span 315). Phase 2 gives 720 and 45, two full turns
    // past phase 0 with the same span, so the loop has no jump. The minus signs below make it turn
    // clockwise.
    const double start = phase > 1 ? 495 * phase - 270 : 225 * phase;
    const double span = phase > 1 ? 585 - 270 * phase : 45 + 270 * phase;
    const int drift = (animation->currentTime() % (2 * 360 * 16)) / 2;  // sixteenths of a degree
    painter.drawArc(arc, int(std::lround(-start * 16)) - drift, int(std::lround(-span * 16)));

    if (fraction > 0) {
        QFont font = painter.font();
        font.setBold(true);
        font.setPixelSize(fontPixelSize);
        painter.setFont(font);
        painter.setPen(QColor(QStringLiteral("#FFF")));
        painter.drawText(rect(), Qt::AlignCenter,
                         QStringLiteral("%1%").arg(std::lround(fraction * 100)));
    }
}
