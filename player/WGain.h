#pragma once

#include <QByteArray>
#include <QWidget>

class BButton;
class WSlider;

// Volume control: the mute button, and a slider that shows while hovered.
// It asks for volumes (Changed) and shows the volume it is given (Show).
class WGain : public QWidget
{
    Q_OBJECT
public:
    WGain();

    // The volume now (0..100): the slider moves without asking for it, and
    // the speaker's waves follow.
    void Show(int value);
    // Asks for 0 when the volume is above 0, otherwise for 50.
    void Toggle();
    // Redraws the mute button's speaker with its waves faded to the volume.
    void Change(int value);

    // The volume icon's SVG text for a volume of 0..100: the first wave fades
    // in over 0..50, the second over 50..100.
    QByteArray Icon(int value) const;

signals:
    // The user asks for a volume of 0..100 (the slider or the mute button).
    void Changed(int value);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    // A notch asks for one step louder or quieter, as a key does; the
    // slider itself never takes the wheel.
    void wheelEvent(QWheelEvent *event) override;
    // The keyboard on the button or the slider keeps the slider open.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    BButton *button;  // object name "volumeButton"
    WSlider *slider;  // object name "volumeSlider"
    QByteArray svg;   // the bytes of ":/img/volume.svg"
};
