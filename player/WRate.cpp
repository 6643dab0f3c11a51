#include "WRate.h"

#include "widgets/WSlider.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
constexpr int kNarrow = 36;  // px; the label alone
constexpr int kWide = 170;   // px; slider and label while hovered
}

WRate::WRate() : slider(new WSlider(0, 35, 5)), label(new QLabel(QStringLiteral("1.0x")))
{
    setFixedSize(kNarrow, 40);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 14);
    layout->setSpacing(0);
    slider->hide();
    layout->addWidget(slider);
    label->setFixedSize(36, 16);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral(
        "background: #DDD; color: #111; border-radius: 3px; font-size: 12px; padding: 2px 3px; font-weight: bold"));
    layout->addWidget(label);
}

void WRate::enterEvent(QEvent *event)
{
    setFixedWidth(kWide);
    slider->show();
    QWidget::enterEvent(event);
}

void WRate::leaveEvent(QEvent *event)
{
    slider->hide();
    setFixedWidth(kNarrow);
    QWidget::leaveEvent(event);
}
