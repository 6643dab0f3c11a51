#include "BButton.h"

#include <QIcon>

BButton::BButton(const QString &icon, const QString &toolTip, int iconSize, int width, int height,
                 int bottomInset)
{
    setFlat(true);
    setFocusPolicy(Qt::NoFocus);
    setToolTip(toolTip);
    setFixedSize(width, height ? height : width);
    setIcon(QIcon(QStringLiteral(":/img/") + icon + QStringLiteral(".svg")));
    setIconSize(QSize(iconSize, iconSize));
    setCursor(Qt::PointingHandCursor);
    if (bottomInset)
        setStyleSheet(QStringLiteral("QPushButton {padding-bottom: ") + QString::number(bottomInset) +
                      QStringLiteral("}"));
}
