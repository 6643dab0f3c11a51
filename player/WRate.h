#pragma once

#include <QWidget>

class QLabel;
class WSlider;

// Playback rate control: a label with the rate ("1.0x") and a slider of
// 36 steps that shows while hovered.
class WRate : public QWidget
{
    Q_OBJECT
public:
    WRate();

    WSlider *slider;  // index 0..35: rate = index * 0.1 + 0.5
    QLabel *label;

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
};
