/*
 * Builds a menu entry whose text is drawn by a label the action owns.
 */
#include "WAction.h"

#include <QLabel>

WAction::WAction(const QString &text, QObject *parent) : QWidgetAction(parent)
{
    setText(text);
    setDefaultWidget(new QLabel(text));
}
