/*
 * Lets the user pick a playback rate on a slider that opens beside the rate label, and shows the
 * rate it is told. A slider move goes out through Changed as an index; Show takes an index and its
 * rate back in without sending them out again. Hover or keyboard focus opens the slider:
 * focusInEvent hands the focus on to it, and eventFilter sees it leave, closes the slider and
 * notes the direction.
 */
#include "WRate.h"

#include "base/Configs.h"
#include "widgets/WDialog.h"
#include "widgets/WSlider.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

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
    slider->setObjectName(QStringLiteral("rateSlider"));
    label->setObjectName(QStringLiteral("rateLabel"));
    connect(slider, &QSlider::valueChanged, this, &WRate::Changed);

    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(tr("Playback rate"));
    slider->setAccessibleName(tr("Playback rate"));
    // Indexes 0..35 stand for 0.5x to 4.0x in steps of 0.1: index 5 is 5 * 0.1 + 0.5 = 1.0x.
    slider->SetValueText([](int index) { return QString::asprintf("%01.1fx", index * 0.1 + 0.5); });
    slider->installEventFilter(this);
}

void WRate::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Shift+Tab out of the slider lands on this widget, which would hand the focus straight back
    // and trap the user; it is passed on backwards instead. Clearing the flag lets a later
    // Shift+Tab from elsewhere open the slider.
    if (event->reason() == Qt::BacktabFocusReason && backFromSlider) {
        backFromSlider = false;
        focusNextPrevChild(false);
        return;
    }
    setFixedWidth(kWide);
    slider->show();
    slider->setFocus(event->reason());
}

bool WRate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == slider && event->type() == QEvent::FocusOut) {
        backFromSlider = static_cast<QFocusEvent *>(event)->reason() == Qt::BacktabFocusReason;
        // Under the pointer the slider stays open, and leaveEvent closes it.
        if (!underMouse()) {
            slider->hide();
            setFixedWidth(kNarrow);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void WRate::Show(int index, double rate)
{
    {
        const QSignalBlocker quiet(slider);
        slider->setValue(index);
    }
    label->setText(QString::asprintf("%01.1fx", rate));
}

void WRate::Warn()
{
    // One warning at a time: further steps while it is open add no more.
    if (warning && warning->isVisible())
        return;
    // A dialog no longer visible is released before the pointer takes a new one.
    if (warning)
        warning->deleteLater();
    warning = new WDialog(window());
    warning
        ->Button(tr("Understand"),
                 [] {
                     CONFS->pratea = true;
                     CONFS->Update(QStringLiteral("pratea"), 1);
                 })
        ->Message(tr("Rate Computation."), true);
}

void WRate::enterEvent(QEvent *event)
{
    setFixedWidth(kWide);
    slider->show();
    QWidget::enterEvent(event);
}

void WRate::leaveEvent(QEvent *event)
{
    // While the slider has the focus, closing is left to eventFilter.
    if (slider->hasFocus())
        return QWidget::leaveEvent(event);
    slider->hide();
    setFixedWidth(kNarrow);
    QWidget::leaveEvent(event);
}
