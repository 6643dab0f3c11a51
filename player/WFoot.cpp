/*
 * Lays out the playback bar and translates between the player and its controls: reports coming in
 * move the slider, labels and icons, while clicks and seeks go out as signals. The slider's
 * valueChanged is the jump request, so code that moves the slider itself blocks its signals first.
 * One event filter on the bar and its children feeds the seek preview and swallows the click
 * announced through Woken. Start resets the bar for a lesson, after which Playing keeps position
 * and chapter current.
 */
#include "WFoot.h"

#include "base/ClockText.h"
#include "widgets/BButton.h"
#include "player/LTime.h"
#include "player/WGain.h"
#include "player/WRate.h"
#include "widgets/LAnnounce.h"
#include "widgets/WSlider.h"

#include <QApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
constexpr int kHeight = 125;      // px
constexpr int kLabelWidth = 300;  // px; titles and chapter names are elided to it
}

WFoot::WFoot()
    : sideButton(new BButton(QStringLiteral("side_on"), tr("Open Sidebar"), 22, 42, 42, 14)),
      playButton(new BButton(QStringLiteral("play"), tr("Play/Pause"), 20, 42, 42, 14)),
      bookmarkButton(new BButton(QStringLiteral("bookmark"), tr("Add Bookmark (B)"), 20, 42, 42, 14)),
      seekSlider(new WSlider(0, 0, 0)), time(new LTime()), rate(new WRate()), gain(new WGain()),
      playIcon(QStringLiteral(":/img/play.svg")), pauseIcon(QStringLiteral(":/img/pause.svg")),
      titleLabel(new QLabel()), chapterLabel(new QLabel())
{
    setFixedHeight(kHeight);
    setStyleSheet(QStringLiteral("WFoot {background: QLinearGradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 rgba(0, "
                                 "0, 0, 0), stop: 1 rgba(0, 0, 0, 0.8));}"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(0);
    layout->addStretch();

    auto *info = new QHBoxLayout();
    info->setContentsMargins(10, 0, 10, 5);
    time->setFixedSize(110, 18);
    time->setStyleSheet(QStringLiteral("font-size: 14px"));
    info->addWidget(time, 0, Qt::AlignBottom);
    auto *labels = new QVBoxLayout();
    labels->setContentsMargins(0, 0, 0, 0);
    labels->setSpacing(0);
    labels->addWidget(titleLabel);
    chapterLabel->hide();
    labels->addWidget(chapterLabel);
    info->addLayout(labels);
    layout->addLayout(info);

    // The seek value changes only on release or click, never while dragging.
    seekSlider->setTracking(false);
    // Without mouse tracking Qt sends moves only while a button is held, and the filter could not
    // report a plain hover.
    seekSlider->setMouseTracking(true);
    // While the handle is held, Playing leaves the slider alone, so playback does not pull it from
    // under the pointer.
    connect(seekSlider, &QSlider::sliderPressed, this, [this] { sliderHeld = true; });
    connect(seekSlider, &QSlider::sliderReleased, this, [this] { sliderHeld = false; });
    layout->addWidget(seekSlider);

    auto *buttons = new QHBoxLayout();
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    buttons->addWidget(playButton);
    buttons->addWidget(gain);
    buttons->addStretch();
    buttons->addWidget(bookmarkButton);
    buttons->addWidget(rate);
    buttons->addSpacing(5);
    buttons->addWidget(sideButton);
    layout->addLayout(buttons);

    playButton->setObjectName(QStringLiteral("playButton"));
    sideButton->setObjectName(QStringLiteral("sideButton"));
    bookmarkButton->setObjectName(QStringLiteral("bookmarkButton"));
    seekSlider->setObjectName(QStringLiteral("seekSlider"));
    time->setObjectName(QStringLiteral("timeLabel"));
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    chapterLabel->setObjectName(QStringLiteral("chapterLabel"));
    seekSlider->setAccessibleName(tr("Position"));
    // The maximum is read at each call, so the text follows the duration that Start sets later.
    seekSlider->SetValueText([this](int second) {
        return tr("%1 of %2").arg(ClockText::Format(second), ClockText::Format(seekSlider->maximum()));
    });
    connect(playButton, &BButton::clicked, this, &WFoot::PauseWanted);
    connect(sideButton, &BButton::clicked, this, &WFoot::SideWanted);
    connect(bookmarkButton, &BButton::clicked, this, &WFoot::BookmarkWanted);
    connect(seekSlider, &QSlider::valueChanged, this, &WFoot::JumpWanted);

    // Presses anywhere on the bar pass here first (the waking click).
    installEventFilter(this);
    // Covers just the children that exist now, so this stays after the layouts are filled; a
    // widget added later needs the filter installed separately.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
}

void WFoot::Woken(const QPoint &global)
{
    // Arms for one press at exactly this global point; the next press disarms it wherever it
    // lands.
    wakeArmed = true;
    wakePoint = global;
}

bool WFoot::eventFilter(QObject *watched, QEvent *event)
{
    // The seek bar's preview follows the pointer over it.
    if (watched == seekSlider && event->type() == QEvent::MouseMove && seekSlider->maximum() > 0) {
        const auto *move = static_cast<QMouseEvent *>(event);
        const double x = qBound(0, move->x(), seekSlider->width());
        // With a maximum of 1600 and a width of 800, x = 200 gives 400.0 seconds. x is a double,
        // so fractions survive, and qMax keeps a zero width from dividing by zero.
        emit Hovered(x * seekSlider->maximum() / qMax(1, seekSlider->width()), move->globalPos());
    } else if (watched == seekSlider && (event->type() == QEvent::Leave || event->type() == QEvent::Hide)) {
        emit Hovered(-1, QPoint());
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // Qt delivers the second press of a double click as MouseButtonDblClick, hence the shared
        // case.
        const bool waking = wakeArmed && static_cast<QMouseEvent *>(event)->globalPos() == wakePoint;
        wakeArmed = false;
        if (!waking)
            return QFrame::eventFilter(watched, event);
        // The child never sees this press, so its release must be swallowed as well.
        wakeRelease = true;
        return true;
    }
    case QEvent::HoverMove:
    case QEvent::MouseMove:
        // The pointer moved on: the next press is aimed at what it sees.
        if (wakeArmed && QCursor::pos() != wakePoint)
            wakeArmed = false;
        return QFrame::eventFilter(watched, event);
    case QEvent::MouseButtonRelease:
        if (!wakeRelease)
            return QFrame::eventFilter(watched, event);
        wakeRelease = false;
        return true;
    default:
        return QFrame::eventFilter(watched, event);
    }
}

void WFoot::hideEvent(QHideEvent *event)
{
    // A press armed before the bar was hidden must not swallow a click after it shows again.
    wakeArmed = false;
    QFrame::hideEvent(event);
}

bool WFoot::InUse() const
{
    // isAncestorOf is false for the widget itself, hence the separate comparison; both lookups
    // below may give null, which counts as outside.
    auto within = [this](const QWidget *widget) { return widget && (widget == this || isAncestorOf(widget)); };
    return within(QApplication::focusWidget()) || within(QApplication::widgetAt(QCursor::pos()));
}

void WFoot::Start(const QString &title, int seconds, const Chapters &list)
{
    {
        // Lowering the maximum clamps the value: going from 500 to a 300 second lesson would emit
        // 300 as a jump request.
        const QSignalBlocker blocker(seekSlider);
        seekSlider->setMaximum(seconds);
        seekSlider->setValue(0);
    }
    seekSlider->Available(0);
    seekSlider->Segment(-1, -1);
    SetChapters(list);
    titleLabel->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: bold"));
    // The style sheet's font applies once the widget is polished; measuring earlier would elide
    // with the old font.
    titleLabel->ensurePolished();
    // U+200F, the right-to-left mark, gives the text a right-to-left base direction even when the
    // title starts with Latin letters.
    titleLabel->setText(QChar(0x200F) + titleLabel->fontMetrics().elidedText(title, Qt::ElideRight, kLabelWidth));
    time->Start(seconds);
    LAnnounce::Say(this, tr("Lesson started: %1").arg(title));
}

void WFoot::Available(double fraction)
{
    seekSlider->Available(fraction);
}

void WFoot::Repeat(double from, double to)
{
    seekSlider->Segment(from, to);
}

void WFoot::SideIcon(const QIcon &icon)
{
    sideButton->setIcon(icon);
}

void WFoot::SetNotes(const NoteList &notes)
{
    SeekMarkList marks;
    // Any kind other than Text becomes a bookmark mark.
    for (const Note &note : notes)
        marks.append({note.second, note.kind == Note::Text ? SeekMark::Note : SeekMark::Bookmark,
                      Notes::FirstLine(note.text)});
    seekSlider->SetMarks(marks);
}

void WFoot::SetChapters(const Chapters &list)
{
    chapters = list;
    // An index into the old list means nothing now; -1 makes the next Playing write the label
    // afresh.
    currentChapter = -1;
    chapterLabel->hide();
    seekSlider->SetChapters(list);
}

void WFoot::Playing(int second)
{
    if (!sliderHeld) {
        // Unblocked, every reported second would come back as a jump request.
        const QSignalBlocker blocker(seekSlider);
        seekSlider->setValue(second);
    }
    time->Playing(second);

    int found = -1;
    // Takes the last match, so chapters must be in ascending time: with starts at 0, 60 and 150,
    // second 75 selects index 1. Before the first start, found stays -1 and the label hides.
    for (int i = 0; i < chapters.size(); ++i)
        if (chapters[i].time <= second)
            found = i;
    if (found < 0) {
        currentChapter = -1;
        chapterLabel->hide();
        return;
    }
    // Restyling and eliding happen only when the chapter changes, not at each report.
    if (found == currentChapter)
        return;
    currentChapter = found;
    chapterLabel->setStyleSheet(QStringLiteral("font-size: 13px; font-weight: bold"));
    chapterLabel->ensurePolished();
    chapterLabel->setText(QChar(0x200F) + chapterLabel->fontMetrics().elidedText(chapters[found].name,
                                                                                 Qt::ElideRight, kLabelWidth));
    chapterLabel->show();
}

void WFoot::PlayIcon(bool playing)
{
    // The icon shows what a click would do, so a playing lesson gets the pause icon.
    playButton->setIcon(playing ? pauseIcon : playIcon);
}
