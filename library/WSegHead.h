#pragma once

#include <QCoreApplication>
#include <QWidget>

#include <functional>

class QGraphicsOpacityEffect;
class QLabel;
class WShare;

// The header line of a segment: its title, its share of lesson time
// watched and an arrow. A left click opens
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
    // The segment's share of lesson time watched; below 0 shows none.
    void Share(int percent);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool clickable = true;
    std::function<void()> clicked;
    WShare *share;  // object name "progress"
    QLabel *arrow;
    QGraphicsOpacityEffect *effect;  // on the arrow
};
