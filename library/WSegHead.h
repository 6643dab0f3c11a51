#pragma once

#include <QCoreApplication>
#include <QWidget>

#include <functional>

class QGraphicsOpacityEffect;
class QLabel;

// The header line of a segment: its title and an arrow. A left click opens
// or closes the segment, unless the segment holds the current item, which
// keeps it open and dims the arrow. No meta-object of its own: the style
// sheet then draws it as a plain widget.
class WSegHead : public QWidget
{
    Q_DECLARE_TR_FUNCTIONS(WSegHead)

public:
    // clicked: the segment opens or closes.
    WSegHead(QWidget *segment, const QString &name, std::function<void()> clicked);

    // The arrow for an expanded (chevron up, "dw") or collapsed ("uw") body.
    void Expand(bool expanded);
    // While the segment holds the current item (on) the head takes no
    // clicks and its arrow is dimmed.
    void Hold(bool on);
    bool Clickable() const { return clickable; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool clickable = true;
    std::function<void()> clicked;
    QLabel *arrow;
    QGraphicsOpacityEffect *effect;  // on the arrow
};
