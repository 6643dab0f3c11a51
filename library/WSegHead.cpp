/*
 * Lays out a segment's head line and passes clicks to the callback given by its owner. The head
 * does not track whether the segment is open: the owner reports that through Expand and blocks
 * clicks through Hold. Both the mouse handler and the Press action test the same clickable flag.
 */
#include "WSegHead.h"

#include "widgets/Icon.h"
#include "widgets/WPane.h"
#include "widgets/Press.h"
#include "widgets/WShare.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

#include <utility>

namespace {
constexpr double kDimmed = 0.3;      // arrow opacity while the segment holds the current item
constexpr double kUndimmed = 0.999;  // below 1 so the effect stays in place
} // namespace

WSegHead::WSegHead(QWidget *segment, const QString &name, std::function<void()> clicked)
    : QWidget(segment), clicked(std::move(clicked))
{
    setObjectName(QStringLiteral("head"));
    Press::Make(this, QAccessible::Button, [this] {
        // The field needs this-> here: the bare name would be the constructor's parameter, which
        // has already been moved from.
        if (clickable && this->clicked)
            this->clicked();
    });
    setCursor(Qt::PointingHandCursor);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(15, 15, 15, 0);
    layout->setSpacing(0);

    auto *title = new QLabel(this);
    title->setObjectName(QStringLiteral("name"));
    title->setTextFormat(Qt::PlainText);
    // The label may show a shortened title, so the tool tip and the accessible name carry the full
    // one.
    title->setText(WPane::Elide(name));
    title->setToolTip(name);
    layout->addWidget(title);
    layout->addStretch(1);
    share = new WShare(this);
    share->setObjectName(QStringLiteral("progress"));
    share->setFixedWidth(100);
    layout->addWidget(share);
    layout->addSpacing(8);

    arrow = new QLabel(this);
    effect = new QGraphicsOpacityEffect(arrow);
    effect->setOpacity(1.0);
    arrow->setGraphicsEffect(effect);
    layout->addWidget(arrow);
    // Needs the arrow to exist, so it comes after the label is made.
    Expand(false);
    setAccessibleName(name);
}

void WSegHead::Expand(bool expanded)
{
    arrow->setPixmap(Icon::Get(expanded ? QStringLiteral("dw") : QStringLiteral("uw")));
    setAccessibleDescription(expanded ? tr("Section, open") : tr("Section, closed"));
}

void WSegHead::Share(int percent)
{
    share->Set(percent);
}

void WSegHead::Hold(bool on)
{
    clickable = !on;
    effect->setOpacity(on ? kDimmed : kUndimmed);
}

void WSegHead::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !clickable)
        return;
    if (clicked)
        clicked();
}
