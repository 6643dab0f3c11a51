/*
 * Turns slider moves, button clicks and wheel turns into requests for a volume, and shows the
 * volume it is told. Requests leave through Changed; Show brings a volume back in, setting the
 * slider silently and redrawing the speaker through Change and Icon. Clicks and the wheel work
 * from the slider's value without moving it, so Show has to keep it current. Hover or keyboard
 * focus widens the control to uncover the slider, and it narrows once neither pointer nor focus
 * remains.
 */
#include "WGain.h"

#include "widgets/BButton.h"
#include "player/SVGIconEngine.h"
#include "widgets/WSlider.h"

#include <QFile>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QSignalBlocker>
#include <QTimer>
#include <QWheelEvent>

namespace {
constexpr int kNarrow = 42;   // px; the button alone
constexpr int kWide = 170;    // px; button and slider while hovered
constexpr int kRestore = 50;  // volume after unmuting
}

WGain::WGain()
    : button(new BButton(QStringLiteral("volume"), tr("Mute/Unmute"), 24, 42, 42, 14)),
      slider(new WSlider(0, 100, 50))
{
    QFile file(QStringLiteral(":/img/volume.svg"));
    if (file.open(QIODevice::ReadOnly))
        svg = file.readAll();

    setFixedSize(kNarrow, kNarrow);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(button);
    slider->setFixedHeight(28);
    slider->hide();
    layout->addWidget(slider);

    button->setObjectName(QStringLiteral("volumeButton"));
    slider->setObjectName(QStringLiteral("volumeSlider"));
    connect(button, &QPushButton::clicked, this, &WGain::Toggle);
    connect(slider, &QSlider::valueChanged, this, &WGain::Changed);

    slider->setAccessibleName(tr("Volume"));
    slider->SetValueText([](int value) { return QString::number(value) + QLatin1Char('%'); });
    button->installEventFilter(this);
    slider->installEventFilter(this);
}

bool WGain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && static_cast<QFocusEvent *>(event)->reason() != Qt::MouseFocusReason) {
        setFixedWidth(kWide);
        slider->show();
    } else if (event->type() == QEvent::FocusOut) {
        // Where the focus went is known once the change is over.
        QTimer::singleShot(0, this, [this] {
            if (!button->hasFocus() && !slider->hasFocus() && !underMouse()) {
                slider->hide();
                setFixedWidth(kNarrow);
            }
        });
    }
    return QWidget::eventFilter(watched, event);
}

void WGain::Show(int value)
{
    {
        const QSignalBlocker quiet(slider);
        slider->setValue(value);
    }
    // Read back from the slider, which clamps to its range: Show(130) draws the icon for 100.
    Change(slider->value());
}

void WGain::Toggle()
{
    // The level before muting is not remembered: at 80 this asks for 0, and at 0 for 50.
    emit Changed(slider->value() > 0 ? 0 : kRestore);
}

QByteArray WGain::Icon(int value) const
{
    // Both markers are swapped in one pass: replacing one after the other
    // would rewrite the first wave again when its new value reads "0".
    const QString first = QStringLiteral("opacity: %1;").arg(value * 0.02, 0, 'g', -1);
    // Results outside 0..1 are written as they are: 25 gives 0.5 and -0.5, 75 gives 1.5 and 0.5.
    // SVG clamps opacity to 0..1, so at most one wave is partly faded.
    const QString second = QStringLiteral("opacity: %1;").arg((value - 50) * 0.02, 0, 'g', -1);
    const QString text = QString::fromUtf8(svg);
    QString out;
    out.reserve(text.size() + 16);
    const QString one = QStringLiteral("opacity: 1;");
    const QString zero = QStringLiteral("opacity: 0;");
    int i = 0;
    while (i < text.size()) {
        if (text.midRef(i, one.size()) == one) {
            out += first;
            i += one.size();
        } else if (text.midRef(i, zero.size()) == zero) {
            out += second;
            i += zero.size();
        } else {
            out += text.at(i++);
        }
    }
    return out.toUtf8();
}

void WGain::Change(int value)
{
    button->setIcon(QIcon(new SVGIconEngine(Icon(value))));
}

void WGain::wheelEvent(QWheelEvent *event)
{
    // Accepted even when no request follows, so that a sideways turn or a notch at either limit
    // does not reach the parent.
    event->accept();
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return;
    // Only the sign of the turn counts, so a large delta is still one step. Upward at 100 the
    // bound gives 100 again and nothing is asked.
    const int value = qBound(slider->minimum(), slider->value() + (delta > 0 ? 1 : -1), slider->maximum());
    if (value != slider->value())
        emit Changed(value);
}

void WGain::enterEvent(QEvent *event)
{
    setFixedWidth(kWide);
    slider->show();
    QWidget::enterEvent(event);
}

void WGain::leaveEvent(QEvent *event)
{
    // Focus inside keeps the control wide; the delayed check after FocusOut narrows it later.
    if (button->hasFocus() || slider->hasFocus())
        return QWidget::leaveEvent(event);
    slider->hide();
    setFixedWidth(kNarrow);
    QWidget::leaveEvent(event);
}
