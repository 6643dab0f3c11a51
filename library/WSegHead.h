#pragma once

#include <QWidget>

#include <functional>

class QGraphicsOpacityEffect;
class QLabel;

// The header line of a segment: its title and an arrow. A left click opens
// or closes the segment, unless the segment holds the current item, which
// keeps it open and dims the arrow.
class WSegHead : public QWidget
{
public:
    WSegHead(QWidget *segment, const QString &name);

    // The arrow for an expanded (chevron up, "dw") or collapsed ("uw") body.
    void Expand(bool expanded);

    bool clickable = true;
    std::function<void()> clicked;  // the segment opens or closes
    QLabel *arrow;
    QGraphicsOpacityEffect *effect;  // on the arrow

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
