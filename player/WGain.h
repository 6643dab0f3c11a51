#pragma once

#include <QByteArray>
#include <QWidget>

class BButton;
class WSlider;

// Volume control: the mute button, and a slider that shows while hovered.
class WGain : public QWidget
{
    Q_OBJECT
public:
    WGain();

    // Mutes when the volume is above 0, otherwise restores 50.
    void Toggle();
    // Redraws the mute button's speaker with its waves faded to the volume.
    void Change(int value);

    // The volume icon's SVG text for a volume of 0..100: the first wave fades
    // in over 0..50, the second over 50..100.
    QByteArray Icon(int value) const;

    BButton *button;
    WSlider *slider;
    QByteArray svg;  // the bytes of ":/img/volume.svg"

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
};
