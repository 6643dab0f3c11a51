#pragma once

#include <QWidget>

class QGraphicsOpacityEffect;
class QLabel;
class WSegment;

// The header line of a segment: its title and an arrow. A left click opens
// or closes the segment, unless the segment holds the current item, which
// keeps it open and dims the arrow.
class WSegHead : public QWidget
{
public:
    WSegHead(WSegment *segment, const QString &name);

    // The arrow for an expanded (chevron up, "dw") or collapsed ("uw") body.
    void Expand(bool expanded);

    bool clickable = true;
    QLabel *arrow;
    WSegment *segment;
    QGraphicsOpacityEffect *effect;  // on the arrow

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
