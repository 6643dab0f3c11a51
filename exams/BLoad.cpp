#include "BLoad.h"

#include "widgets/Press.h"
#include "widgets/WLoad.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

namespace {
constexpr int kRing = 12;      // px, diameter of the busy ring
constexpr int kRingPen = 2;    // px
constexpr int kRingFont = 1;   // px; the ring never shows a percentage here
}

BLoad::BLoad(const QString &caption, QWidget *parent) : QFrame(parent)
{
    setCursor(Qt::PointingHandCursor);
    Press::Make(this, QAccessible::Button, [this] {
        if (!busy && isVisible())
            emit Clicked();
    });
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 7);
    layout->setSpacing(6);
    layout->addStretch();
    load = new WLoad(this, kRing, kRingPen, kRingFont, QColor(QStringLiteral("#FFF")));
    layout->addWidget(load);
    label = new QLabel(caption, this);
    layout->addWidget(label);
    layout->addStretch();
    setAccessibleName(caption);
}

void BLoad::Busy(bool on)
{
    busy = on;
    load->Show(on ? 0 : 1);  // below 1 spins and shows, 1 stops and hides
}

void BLoad::mousePressEvent(QMouseEvent *event)
{
    event->accept();  // the release comes here, not to the scrolling page
}

void BLoad::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (!busy && event->button() == Qt::LeftButton && rect().contains(event->pos()))
        emit Clicked();
}
