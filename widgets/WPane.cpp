/*
 * Builds the common frame of a page: a header row above a scroll area, stacked in one vertical
 * layout. The parts are left in protected members, so a derived page can add buttons to the row,
 * lines below it or widgets between header and scroll area. A click on the back button is only
 * passed on as the Back signal.
 */
#include "WPane.h"

#include "base/Configs.h"
#include "widgets/Icon.h"
#include "widgets/BButton.h"
#include "widgets/WheelGuard.h"

#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScroller>
#include <QScrollerProperties>
#include <QVBoxLayout>

WPane::WPane()
{
    layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *header = new QFrame(this);
    header->setObjectName(QStringLiteral("SHead"));
    headLayout = new QVBoxLayout(header);
    headLayout->setContentsMargins(10, 14, 10, 16);

    headRow = new QWidget(header);
    rowLayout = new QHBoxLayout(headRow);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(0);
    // Without CONFS the page counts as left to right. The direction is read once, so a later
    // change leaves this button's icon as it is.
    const bool ltr = !CONFS || CONFS->ltr;
    back = new BButton(ltr ? QStringLiteral("a1l") : QStringLiteral("a1r"), tr("Back to Courses"), 18, 30);
    back->setObjectName(QStringLiteral("back"));
    connect(back, &BButton::clicked, this, &WPane::Back);
    rowLayout->addWidget(back);
    rowLayout->addSpacing(3);
    title = new QLabel(headRow);
    title->setContentsMargins(0, 0, 0, 0);
    rowLayout->addWidget(title);
    rowLayout->addStretch(1);
    headLayout->addWidget(headRow);
    layout->addWidget(header);

    scroll = new QScrollArea(this);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidgetResizable(true);
    // A page scrolled to its end keeps the rest of the turn.
    WheelGuard::Stop(scroll);
    // Made without a parent because setWidget takes ownership of it.
    content = new QWidget();
    scroll->setWidget(content);
    QScroller::grabGesture(scroll, QScroller::LeftMouseButtonGesture);
    QScroller *scroller = QScroller::scroller(scroll);
    // This is a copy, so the changes count only once setScrollerProperties hands it back. With
    // overshoot off, a drag stops at the page's ends instead of pulling past them.
    QScrollerProperties properties = scroller->scrollerProperties();
    const QVariant off = QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff);
    properties.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy, off);
    properties.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy, off);
    scroller->setScrollerProperties(properties);
    layout->addWidget(scroll);

    hide();
}

QString WPane::Elide(const QString &text, int width)
{
    if (const QFontMetrics *metrics = Icon::Font())
        return metrics->elidedText(text, Qt::ElideRight, width);
    return QFontMetrics(QFont()).elidedText(text, Qt::ElideRight, width);
}

QString WPane::Mark()
{
    // A missing CONFS gives the left-to-right mark, the same default as in the constructor.
    return CONFS && !CONFS->ltr ? QString(QChar(0x200F)) : QString(QChar(0x200E));
}
