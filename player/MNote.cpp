/*
 * Lays a dimmed layer over its parent widget with a small panel in the middle for typing one note.
 * Open fills and shows it; Save and Cancel, reached by button or by key through the event filter,
 * hide it again. Each closing emits Closed, preceded by Saved when the note holds more than white
 * space. The same filter watches the parent, so that the layer follows its size while shown.
 */
#include "MNote.h"

#include "base/ClockText.h"
#include "base/TextDirection.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>

namespace {
constexpr int kPanelWidth = 420;   // px
constexpr int kFieldHeight = 120;  // px
} // namespace

// The screen must not be null: the layer is its child, takes its size and filters its events.
MNote::MNote(QWidget *screen) : QFrame(screen), title(new QLabel(this)), field(new QPlainTextEdit(this))
{
    // A child hidden explicitly stays hidden when its parent is shown, so the layer waits for
    // Open.
    hide();
    setObjectName(QStringLiteral("noteLayer"));
    setStyleSheet(QStringLiteral("#noteLayer {background: rgba(0, 0, 0, 45%)} "
                                 "#notePanel {background: #222; border: 1px solid #555; border-radius: 6px} "
                                 "#notePanel QLabel {font-size: 14px} "
                                 "#notePanel #noteTitle {font-weight: bold; color: #d3b105} "
                                 "#notePanel #noteHint {font-size: 12px; color: #AAA} "
                                 "#notePanel QPlainTextEdit {background: #111; color: #EEE; border: 1px solid #444; font-size: 14px} "
                                 "#notePanel QPushButton {padding: 4px 14px}"));
    setLayoutDirection(TextDirection::Interface());

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("notePanel"));
    panel->setFixedWidth(kPanelWidth);
    auto *inner = new QVBoxLayout(panel);
    inner->setContentsMargins(14, 12, 14, 12);
    title->setObjectName(QStringLiteral("noteTitle"));
    // The layout makes the panel the title's parent, as it does for the field below; the
    // "#notePanel ..." style rules reach them only as its descendants.
    inner->addWidget(title);
    field->setObjectName(QStringLiteral("noteField"));
    field->setFixedHeight(kFieldHeight);
    // Tab moves on to the buttons instead of typing a tab into the note.
    field->setTabChangesFocus(true);
    // Each line's text runs the way it is written (a Farsi line right to
    // left, a formula left to right), whatever the interface.
    QTextOption option = field->document()->defaultTextOption();
    option.setTextDirection(Qt::LayoutDirectionAuto);
    field->document()->setDefaultTextOption(option);
    field->installEventFilter(this);
    inner->addWidget(field);
    auto *hint = new QLabel(tr("Ctrl+Enter saves, Enter starts a new line, Esc cancels"), panel);
    hint->setObjectName(QStringLiteral("noteHint"));
    hint->setWordWrap(true);
    inner->addWidget(hint);
    auto *buttons = new QHBoxLayout();
    buttons->addStretch();
    auto *cancel = new QPushButton(tr("Cancel"), panel);
    cancel->setObjectName(QStringLiteral("noteCancel"));
    auto *save = new QPushButton(tr("Save"), panel);
    save->setObjectName(QStringLiteral("noteSave"));
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    inner->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, &MNote::Save);
    connect(cancel, &QPushButton::clicked, this, &MNote::Cancel);

    auto *outer = new QVBoxLayout(this);
    outer->addStretch();
    outer->addWidget(panel, 0, Qt::AlignHCenter);
    outer->addStretch();

    // The layer covers the screen at whatever size it takes.
    screen->installEventFilter(this);
}

void MNote::Open(int second, const QString &text)
{
    title->setText(tr("Note at %1").arg(ClockText::Format(second)));
    field->setPlainText(text);
    field->moveCursor(QTextCursor::End);
    // Resizes are not followed while the layer is hidden, so the size is taken afresh here.
    setGeometry(parentWidget()->rect());
    raise();
    show();
    field->setFocus(Qt::OtherFocusReason);
}

// The text stays in the field after closing, until the next Open replaces it.
QString MNote::Text() const
{
    return field->toPlainText();
}

void MNote::Save()
{
    const QString text = field->toPlainText();
    hide();
    // Trimming only decides whether to send: " a " goes out with its spaces, while a note of
    // blanks and line breaks just closes.
    if (!text.trimmed().isEmpty())
        emit Saved(text);
    emit Closed();
}

void MNote::Cancel()
{
    hide();
    emit Closed();
}

bool MNote::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        setGeometry(parentWidget()->rect());
    if (watched == field && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Returning true keeps the key from the field, which would otherwise handle it too; Enter
        // without Ctrl falls through and breaks the line.
        if (enter && (key->modifiers() & Qt::ControlModifier)) {
            Save();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            Cancel();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void MNote::mousePressEvent(QMouseEvent *event)
{
    // A click beside the panel is not meant for the picture under it.
    event->accept();
}
