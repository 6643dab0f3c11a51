/*
 * Lays a sheet of shortcuts over its parent widget and switches it on and off. The constructor
 * builds all the rows once from a static table, translating them at that moment. After that the
 * sheet just hides and shows: Key() decides for key presses handed to it, and a mouse press on the
 * sheet closes it. An event filter on the parent keeps the sheet as large as the screen while it
 * is visible, and Show() catches up on any resize missed while hidden.
 */
#include "MKeys.h"

#include "base/TextDirection.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// Keys or mouse gestures, and what they do, in the order of the sheet.
const char *const kRows[][2] = {
    {QT_TRANSLATE_NOOP("MKeys", "Space, Play key"), QT_TRANSLATE_NOOP("MKeys", "Play or pause")},
    {QT_TRANSLATE_NOOP("MKeys", "Double click on the picture"), QT_TRANSLATE_NOOP("MKeys", "Play or pause")},
    {QT_TRANSLATE_NOOP("MKeys", "Left arrow, mouse Back button"), QT_TRANSLATE_NOOP("MKeys", "Back 10 seconds")},
    {QT_TRANSLATE_NOOP("MKeys", "Right arrow, mouse Forward button"), QT_TRANSLATE_NOOP("MKeys", "Forward 10 seconds")},
    {QT_TRANSLATE_NOOP("MKeys", "Up arrow, wheel up"), QT_TRANSLATE_NOOP("MKeys", "Louder")},
    {QT_TRANSLATE_NOOP("MKeys", "Down arrow, wheel down"), QT_TRANSLATE_NOOP("MKeys", "Quieter")},
    {QT_TRANSLATE_NOOP("MKeys", "]"), QT_TRANSLATE_NOOP("MKeys", "Faster")},
    {QT_TRANSLATE_NOOP("MKeys", "["), QT_TRANSLATE_NOOP("MKeys", "Slower")},
    {QT_TRANSLATE_NOOP("MKeys", "."), QT_TRANSLATE_NOOP("MKeys", "Next picture (pauses)")},
    {QT_TRANSLATE_NOOP("MKeys", ","), QT_TRANSLATE_NOOP("MKeys", "Previous picture (pauses)")},
    {QT_TRANSLATE_NOOP("MKeys", "L"), QT_TRANSLATE_NOOP("MKeys", "A-B repeat: start, end, off")},
    {QT_TRANSLATE_NOOP("MKeys", "S"), QT_TRANSLATE_NOOP("MKeys", "Save the picture to Pictures")},
    {QT_TRANSLATE_NOOP("MKeys", "C"), QT_TRANSLATE_NOOP("MKeys", "Next caption language, or captions off")},
    {QT_TRANSLATE_NOOP("MKeys", "Z, X"), QT_TRANSLATE_NOOP("MKeys", "Captions 0.1 s earlier, later")},
    {QT_TRANSLATE_NOOP("MKeys", "Enter, middle click"), QT_TRANSLATE_NOOP("MKeys", "Full screen on or off")},
    {QT_TRANSLATE_NOOP("MKeys", "Esc"), QT_TRANSLATE_NOOP("MKeys", "Leave full screen")},
    {QT_TRANSLATE_NOOP("MKeys", "Drag the picture"), QT_TRANSLATE_NOOP("MKeys", "Move the window")},
    {QT_TRANSLATE_NOOP("MKeys", "B"), QT_TRANSLATE_NOOP("MKeys", "Bookmark this moment")},
    {QT_TRANSLATE_NOOP("MKeys", "N"), QT_TRANSLATE_NOOP("MKeys", "Write a note at this moment")},
    {QT_TRANSLATE_NOOP("MKeys", "F1, ?"), QT_TRANSLATE_NOOP("MKeys", "This sheet")},
};
} // namespace

// The screen becomes both the parent and the watched object, so it must not be null. Show() and
// the event filter rely on that parent for their geometry.
MKeys::MKeys(QWidget *screen) : QFrame(screen)
{
    hide();
    setObjectName(QStringLiteral("keys"));
    setStyleSheet(QStringLiteral("#keys {background: rgba(0, 0, 0, 85%)} "
                                 "#keys QLabel {font-size: 15px} "
                                 "#keys #title {font-size: 19px; font-weight: bold; color: #d3b105} "
                                 "#keys #key {font-weight: bold} "
                                 "#keys #hint {font-size: 12px; color: #AAA}"));
    // Set on the sheet itself so that the grid below mirrors with the interface language: the keys
    // column then stands on the right in right-to-left languages.
    setLayoutDirection(TextDirection::Interface());

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 20, 20, 20);
    // This stretch and the one at the end share the spare height, which keeps the content in the
    // middle.
    outer->addStretch();
    auto *title = new QLabel(tr("Keyboard and Mouse"), this);
    title->setObjectName(QStringLiteral("title"));
    title->setAlignment(Qt::AlignHCenter);
    outer->addWidget(title);
    outer->addSpacing(12);

    auto *grid = new QGridLayout();
    grid->setHorizontalSpacing(28);
    grid->setVerticalSpacing(7);
    int row = 0;
    for (const auto &entry : kRows) {
        // The table holds untranslated source strings that are merely marked for translation; the
        // lookup happens here. The test below therefore sees the translated text: "]" is one
        // character and gets an invisible left-to-right mark in front, while "L" is a letter and
        // "Z, X" is longer, so both stay as they are.
        QString named = tr(entry[0]);
        // A bracket alone would show mirrored in right-to-left text, a
        // full stop or comma alone on the wrong side.
        if (named.size() == 1 && !named.at(0).isLetterOrNumber())
            named.prepend(QChar(0x200E));
        auto *keys = new QLabel(named, this);
        // All the key labels share this name, so the one #key rule makes the whole column bold.
        keys->setObjectName(QStringLiteral("key"));
        keys->setTextFormat(Qt::PlainText);
        auto *action = new QLabel(tr(entry[1]), this);
        action->setTextFormat(Qt::PlainText);
        // Trailing and leading alignment make the two columns meet at the gap between them, in
        // either layout direction.
        grid->addWidget(keys, row, 0, Qt::AlignTrailing);
        grid->addWidget(action, row, 1, Qt::AlignLeading);
        ++row;
    }
    auto *centre = new QHBoxLayout();
    // Equal stretches on both sides centre the grid without widening its columns.
    centre->addStretch();
    centre->addLayout(grid);
    centre->addStretch();
    outer->addLayout(centre);
    outer->addSpacing(16);
    auto *hint = new QLabel(tr("Press any key or click to close"), this);
    hint->setObjectName(QStringLiteral("hint"));
    hint->setAlignment(Qt::AlignHCenter);
    outer->addWidget(hint);
    outer->addStretch();

    // The sheet covers the screen at whatever size it takes.
    screen->installEventFilter(this);
}

// Tests the typed text as well as the key code, because a layout may produce the question mark
// from a key that reports another code. U+061F is the Arabic question mark.
bool MKeys::Opens(const QKeyEvent *event)
{
    return event->key() == Qt::Key_F1 || event->key() == Qt::Key_Question ||
           event->text() == QLatin1String("?") || event->text() == QString(QChar(0x061F));
}

// Takes the size anew each time, because the event filter ignores resizes while the sheet is
// hidden. Raising puts it above sibling layers.
void MKeys::Show()
{
    setGeometry(parentWidget()->rect());
    raise();
    show();
}

// Follows the parent's resizes without consuming them: the event goes on to the base class, so the
// screen still handles it.
bool MKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        setGeometry(parentWidget()->rect());
    return QFrame::eventFilter(watched, event);
}

// Accepting the press keeps it from travelling on to the screen below, where it could act as a
// click on the picture.
void MKeys::mousePressEvent(QMouseEvent *event)
{
    hide();
    event->accept();
}

// The visible case is tested first, so F1 on an open sheet closes it instead of showing it again.
// The closing key counts as taken: Space pressed then closes the sheet and returns true. A key
// that is not taken returns false with the event left unaccepted by this method, for the caller to
// handle.
bool MKeys::Key(QKeyEvent *event)
{
    if (isVisible())
        hide();
    else if (Opens(event))
        Show();
    else
        return false;
    event->accept();
    return true;
}
