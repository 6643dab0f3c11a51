/*
 * Paints a bar and its label from one stored percentage, without child widgets. Set stores the
 * number, adjusts visibility and tooltip, and asks for the repaint that reads it. Text feeds both
 * tooltip and label, so they agree.
 */
#include "WShare.h"

#include <QPainter>

#include <algorithm>

namespace {
constexpr int kHeight = 14;     // px
constexpr int kBar = 3;         // px; the bar's thickness
constexpr int kTextWidth = 44;  // px kept for the percentage
const QColor kTrack(0x55, 0x55, 0x55);
const QColor kFilled(0xd3, 0xb1, 0x05);
const QColor kText(0xcc, 0xcc, 0xcc);
} // namespace

WShare::WShare(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    hide();
}

void WShare::Set(int value)
{
    // Every negative value becomes -1, the mark for no share; 250 becomes 100.
    percent = value < 0 ? -1 : std::min(value, 100);
    setVisible(percent >= 0);
    setToolTip(Text());
    update();
}

QString WShare::Text() const
{
    // The number keeps its digits and sign order in right-to-left text.
    return percent < 0 ? QString() : tr("%1 %").arg(percent);
}

QSize WShare::sizeHint() const
{
    return QSize(160, kHeight);
}

void WShare::paintEvent(QPaintEvent *)
{
    if (percent < 0)
        return;
    QPainter painter(this);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int barWidth = std::max(width() - kTextWidth, 0);
    const int x0 = rtl ? kTextWidth : 0;
    const int y = (height() - kBar) / 2;
    painter.fillRect(x0, y, barWidth, kBar, kTrack);
    // Whole pixels, rounded down: a 160 px widget has a 116 px bar, and 42 percent fills 48 of it.
    // Right to left, those 48 start at x 112 and end at the bar's right edge.
    const int filled = barWidth * percent / 100;
    painter.fillRect(rtl ? x0 + barWidth - filled : x0, y, filled, kBar, kFilled);
    painter.setPen(kText);
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    const QRect text = rtl ? QRect(0, 0, kTextWidth - 6, height()) : QRect(barWidth + 6, 0, kTextWidth - 6, height());
    painter.drawText(text, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), Text());
}
