#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class WDialog;
class WSlider;

// Playback rate control: a label with the rate ("1.0x") and a slider of
// 36 steps that shows while hovered. It asks for rates (Changed) and shows
// the rate it is given (Show).
class WRate : public QWidget
{
    Q_OBJECT
public:
    WRate();

    // The rate now: the slider moves to index (0..35) without asking for it,
    // and the label shows rate as "%01.1fx".
    void Show(int index, double rate);
    // The raised-rate warning, unless one is open already. Its "Understand"
    // stores that the warning was acknowledged (pratea); closed with Escape
    // it is only hidden, and the next raise asks again.
    void Warn();

signals:
    // The user asks for the rate of index 0..35 (rate = index * 0.1 + 0.5).
    void Changed(int index);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    // Tab opens the slider and hands it the focus, as hovering shows it.
    void focusInEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    WSlider *slider;  // object name "rateSlider"
    QLabel *label;    // object name "rateLabel"
    QPointer<WDialog> warning;  // while it is open
    bool backFromSlider = false;  // Shift+Tab left the slider for this widget: pass on
};
