#include "BButton.h"

#include <QIcon>
#include <QKeyEvent>

BButton::BButton(const QString &icon, const QString &toolTip, int iconSize, int width, int height,
                 int bottomInset)
{
    setFlat(true);
    setFocusPolicy(Qt::TabFocus);
    setToolTip(toolTip);
    setFixedSize(width, height ? height : width);
    setIcon(QIcon(QStringLiteral(":/img/") + icon + QStringLiteral(".svg")));
    setIconSize(QSize(iconSize, iconSize));
    setCursor(Qt::PointingHandCursor);
    if (bottomInset)
        setStyleSheet(QStringLiteral("QPushButton {padding-bottom: ") + QString::number(bottomInset) +
                      QStringLiteral("}"));
}

bool BButton::event(QEvent *event)
{
    // A button that says what it does only by its icon is named by its tip,
    // also when the tip changes with its state.
    if (event->type() == QEvent::ToolTipChange)
        setAccessibleName(toolTip());
    return QPushButton::event(event);
}

void BButton::keyPressEvent(QKeyEvent *event)
{
    // Outside a dialog a push button leaves Enter to its window; this one
    // takes it as Space.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !(event->modifiers() & ~Qt::KeypadModifier)) {
        if (!event->isAutoRepeat())
            animateClick(0);
        return;
    }
    QPushButton::keyPressEvent(event);
}
