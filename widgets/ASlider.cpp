/*
 * Presents a slider through two Qt interfaces: the widget interface gives role and text, the value
 * interface gives the numbers. Values are read from the slider on request, so nothing here can go
 * stale.
 */
#include "ASlider.h"

#include "widgets/WSlider.h"

ASlider::ASlider(WSlider *slider) : QAccessibleWidget(slider, QAccessible::Slider)
{
}

WSlider *ASlider::Slider() const
{
    return static_cast<WSlider *>(widget());
}

void *ASlider::interface_cast(QAccessible::InterfaceType type)
{
    // With two base classes the pointer must become the value base's address before it turns into
    // void*; a plain this could point at the wrong base.
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString ASlider::text(QAccessible::Text type) const
{
    if (type == QAccessible::Value)
        return Slider()->ValueText();
    return QAccessibleWidget::text(type);
}

QVariant ASlider::currentValue() const
{
    return Slider()->value();
}

void ASlider::setCurrentValue(const QVariant &value)
{
    // A set value asks as a click does (valueChanged), also on a seek bar
    // that does not track drags.
    WSlider *slider = Slider();
    // A request outside the range lands on the nearer end: in a range of 0 to 200, 250 becomes
    // 200.
    slider->setValue(qBound(slider->minimum(), value.toInt(), slider->maximum()));
}

QVariant ASlider::maximumValue() const
{
    return Slider()->maximum();
}

QVariant ASlider::minimumValue() const
{
    return Slider()->minimum();
}

QVariant ASlider::minimumStepSize() const
{
    return Slider()->singleStep();
}
