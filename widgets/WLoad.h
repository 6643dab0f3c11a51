#pragma once

#include <QColor>
#include <QRect>
#include <QVariant>
#include <QWidget>

class QVariantAnimation;

// Circular progress ring: a spinning arc while the fraction is below 1, with
// the percentage written in its middle once it is above 0.
class WLoad : public QWidget
{
    Q_OBJECT
public:
    WLoad(QWidget *parent, int diameter, int penWidth, int fontPixelSize, const QColor &colour);

    // Below 1 shows the ring and keeps it spinning; 1 or more stops and hides it.
    void Show(double fraction);
    // One step of the spin animation; phase runs from 0 to 2.
    void Animate(const QVariant &value);

    double Fraction() const { return fraction; }
    // The arc turns (between a Show below 1 and one of 1 or more).
    bool Spinning() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Recentre();

    QColor background;  // filled behind the ring when valid
    double fraction = 0;
    QVariantAnimation *animation;

    int diameter;
    int penWidth;
    int fontPixelSize;
    QColor colour;
    double phase = 0;
    QRect arc;  // the square the arc is drawn in, centred on the widget
};
