/*
 * Builds one item line and keeps its badge and accessible text in step with the item's state. The
 * constructor lays out the labels once; afterwards SetValue, Lock and Done each store their part
 * of the state and call ShowBadge, which works out the badge and the spoken description afresh
 * from all of it. Mark switches the highlight and description and passes the same state to the
 * segment. Mouse and keyboard both end in OpenWanted, so opening is left to the receiver.
 */
#include "WContent.h"

#include "base/ClockText.h"
#include "widgets/Icon.h"
#include "widgets/Desktop.h"
#include "widgets/WPane.h"
#include "library/WSegment.h"
#include "widgets/Press.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// The selectors match this class's name and the object names set in the constructor; renaming
// either side loses the highlight.
const QString kMarked = QStringLiteral(
    "WContent {background: #5f5f61} #name {font-weight: bold} #desc, #time, #name {color: #FFF}");
} // namespace

WContent::WContent(int number, const CourseItem &item, WSegment *segment) : item(item), segment(segment)
{
    // The marked style sheet colours the line's own background.
    setAttribute(Qt::WA_StyledBackground);
    // Made before the accessible name is set below, since assistive technology may ask for the
    // line's interface once it has a name.
    Press::Make(this, QAccessible::ListItem, [this] { emit OpenWanted(); });
    const QString &name = item.name;
    const QString &description = item.description;
    SetKeys(item.NameKey(), item.DescriptionKey());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(15, 6, 15, 6);
    layout->setSpacing(0);
    auto *row = new QWidget(this);
    row->setCursor(Qt::PointingHandCursor);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(0);
    layout->addWidget(row);

    auto *title = new QLabel(row);
    title->setObjectName(QStringLiteral("name"));
    // Plain text, so markup characters in a name show as typed.
    title->setTextFormat(Qt::PlainText);
    title->setText(WPane::Elide(WPane::Mark() + QString::number(number) + QStringLiteral(". ") + name));
    title->setToolTip(name);
    rowLayout->addWidget(title);
    rowLayout->addStretch(1);

    badge = new QLabel(row);
    badge->setObjectName(QStringLiteral("badge"));
    badge->setContentsMargins(4, 0, 4, 0);
    rowLayout->addWidget(badge);
    ShowBadge();

    if (item.duration > 0) {
        auto *label = new QLabel(Duration(item.duration), row);
        label->setObjectName(QStringLiteral("time"));
        label->setContentsMargins(4, 3, 4, 0);
        rowLayout->addWidget(label);
    }

    auto *icon = new QLabel(row);
    icon->setPixmap(Icon::Get(item.type));
    rowLayout->addWidget(icon);

    // Without a description to show, desc stays null, which Mark tests for.
    if (Shown(description)) {
        desc = new QLabel(this);
        desc->setObjectName(QStringLiteral("desc"));
        desc->setTextFormat(Qt::RichText);
        desc->setText(QStringLiteral("<style>a {color: #FF0}</style><div style='line-height: 1.1;'>") +
                      WPane::Mark() + description + QStringLiteral("</div>"));
        desc->setContentsMargins(0, 5, 0, 0);
        desc->setWordWrap(true);
        connect(desc, &QLabel::linkActivated, this, [this](const QString &link) { Desktop::Open(this, QUrl(link)); });
        desc->hide();
        layout->addWidget(desc);
    }

    setAccessibleName(QString::number(number) + QStringLiteral(". ") + name);
}

void WContent::SetValue(const CourseItem &changed)
{
    // Only the badge and accessible description follow the new value; the title, duration, icon
    // and description labels keep what the constructor gave them.
    item = changed;
    ShowBadge();
}

void WContent::Lock(bool closed, const QString &exam)
{
    locked = closed;
    lockedBy = exam;
    ShowBadge();
}

void WContent::ShowBadge()
{
    // What a click does comes first: a closed item opens its exam instead.
    const bool passed = item.kind == CourseItem::Kind::Exam && item.passed;
    // The order decides: a locked exam shows the lock even if passed, and a passed exam says so
    // even if also watched.
    if (locked) {
        badge->setPixmap(Icon::Get(QStringLiteral("lock")));
        badge->setToolTip(tr("Opens once the exam \"%1\" is passed").arg(lockedBy));
    } else if (passed) {
        badge->setPixmap(Icon::Get(QStringLiteral("tick")));
        badge->setToolTip(tr("You passed this exam"));
    } else if (done) {
        badge->setPixmap(Icon::Get(QStringLiteral("tick")));
        badge->setToolTip(tr("Watched"));
    }
    // With no state set, the badge keeps its former picture and tool tip but is hidden.
    badge->setVisible(locked || passed || done);

    // Read by assistive technology: kind, length, and what the badge says.
    QStringList parts{KindText(item.kind)};
    // A locked 65 s video reads "Video lesson, 1:05, Locked"; a duration of 0 is left out, as it
    // is on the line.
    if (item.duration > 0)
        parts << Duration(item.duration);
    if (locked)
        parts << tr("Locked");
    else if (passed)
        parts << tr("Passed");
    else if (done)
        parts << tr("Watched");
    setAccessibleDescription(parts.join(QStringLiteral(", ")));
}

QString WContent::KindText(CourseItem::Kind kind)
{
    switch (kind) {
    case CourseItem::Kind::Video:
        return tr("Video lesson");
    case CourseItem::Kind::Audio:
        return tr("Audio lesson");
    case CourseItem::Kind::Text:
        return tr("Text page");
    case CourseItem::Kind::Files:
        return tr("Files page");
    case CourseItem::Kind::Exam:
        return tr("Exam");
    default:
        return tr("Item");
    }
}

void WContent::Done(bool watched)
{
    if (watched == done)
        return;
    done = watched;
    ShowBadge();
}

QString WContent::Duration(int seconds)
{
    return ClockText::Format(seconds);
}

void WContent::Mark(bool on)
{
    setStyleSheet(on ? kMarked : QString());
    if (desc)
        desc->setVisible(on);
    // Null for an item on the top level.
    if (!segment)
        return;
    segment->Hold(on);
}

bool WContent::Search(const QString &text)
{
    const bool visible = Matches(NameKey(), DescKey(), text);
    Show(visible);
    return visible;
}

void WContent::mouseReleaseEvent(QMouseEvent *event)
{
    // Other buttons ask for nothing, yet their release also stays accepted and does not pass on to
    // the parent widget.
    if (event->button() == Qt::LeftButton)
        emit OpenWanted();
}
