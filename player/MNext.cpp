/*
 * Runs a visible countdown over the player and then asks for the next item by signal. Start()
 * stores the item, resets the seconds and starts a one-second timer; each tick lowers the count
 * until it reaches zero, when the layer closes and the signal goes out. Cancelling stops the timer
 * and hides the layer without a signal. An event filter keeps the layer as large as its parent
 * while it shows.
 */
#include "MNext.h"

#include "base/TextDirection.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kPanelWidth = 380;  // px
} // namespace

// The two labels start as children of the layer and move into the panel when its layout takes
// them, which the #nextPanel style rules depend on.
MNext::MNext(QWidget *screen) : QFrame(screen), title(new QLabel(this)), count(new QLabel(this))
{
    hide();
    setObjectName(QStringLiteral("nextLayer"));
    setStyleSheet(QStringLiteral("#nextLayer {background: rgba(0, 0, 0, 45%)} "
                                 "#nextPanel {background: #222; border: 1px solid #555; border-radius: 6px} "
                                 "#nextPanel QLabel {font-size: 15px} "
                                 "#nextPanel #nextHeading {font-size: 13px; color: #AAA} "
                                 "#nextPanel #nextTitle {font-weight: bold} "
                                 "#nextPanel #nextCount {font-size: 28px; color: #d3b105} "
                                 "#nextPanel QPushButton {padding: 4px 18px}"));
    setLayoutDirection(TextDirection::Interface());

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("nextPanel"));
    panel->setFixedWidth(kPanelWidth);
    auto *inner = new QVBoxLayout(panel);
    inner->setContentsMargins(16, 14, 16, 14);
    inner->setSpacing(6);
    auto *heading = new QLabel(tr("Next lesson"), panel);
    heading->setObjectName(QStringLiteral("nextHeading"));
    heading->setAlignment(Qt::AlignHCenter);
    inner->addWidget(heading);
    title->setObjectName(QStringLiteral("nextTitle"));
    title->setAlignment(Qt::AlignHCenter);
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    inner->addWidget(title);
    count->setObjectName(QStringLiteral("nextCount"));
    count->setAlignment(Qt::AlignHCenter);
    inner->addWidget(count);
    auto *cancel = new QPushButton(tr("Cancel"), panel);
    cancel->setObjectName(QStringLiteral("nextCancel"));
    cancel->setCursor(Qt::PointingHandCursor);
    inner->addWidget(cancel, 0, Qt::AlignHCenter);
    connect(cancel, &QPushButton::clicked, this, &MNext::Cancel);

    auto *outer = new QVBoxLayout(this);
    outer->addStretch();
    outer->addWidget(panel, 0, Qt::AlignHCenter);
    outer->addStretch();

    timer.setInterval(1000);
    connect(&timer, &QTimer::timeout, this, &MNext::Tick);
    // The layer covers the screen at whatever size it takes.
    screen->installEventFilter(this);
}

// Calling this during a countdown replaces the item and begins again from the full time, since
// starting an active timer restarts it. The geometry is set here because resizes are ignored while
// the layer is hidden.
void MNext::Start(const QByteArray &id, const QString &name)
{
    item = id;
    left = kSeconds;
    title->setText(name);
    ShowLeft();
    setGeometry(parentWidget()->rect());
    raise();
    show();
    timer.start();
}

// Harmless when nothing is running. The item and the seconds left keep their last values.
void MNext::Cancel()
{
    timer.stop();
    hide();
}

// From 5 the ticks show 4, 3, 2 and 1; the fifth reaches 0 and shows no number.
void MNext::Tick()
{
    if (--left > 0) {
        ShowLeft();
        return;
    }
    // Stops and hides before the signal, so a receiver finds the countdown no longer running, and
    // one that starts a new countdown doesn't have it cancelled here.
    Cancel();
    emit Go(item);
}

void MNext::ShowLeft()
{
    count->setText(tr("Starts in %1 s").arg(left));
}

// Resizes the layer with its parent and passes the event on unconsumed.
bool MNext::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        setGeometry(parentWidget()->rect());
    return QFrame::eventFilter(watched, event);
}

void MNext::mousePressEvent(QMouseEvent *event)
{
    // A click beside the panel is not meant for the picture under it.
    event->accept();
}
