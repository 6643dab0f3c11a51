#pragma once

#include <QAccessibleWidget>

class WSlider;

// What assistive technology sees of a WSlider: a slider with its value,
// range and step, and the value as the control reads it ("1:05 of 3:20").
class ASlider : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit ASlider(WSlider *slider);

    void *interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text type) const override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant &value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    WSlider *Slider() const;
};
