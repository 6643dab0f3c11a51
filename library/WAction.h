#pragma once

#include <QWidgetAction>

// A menu entry drawn as a plain label, so the style sheet's "QMenu QLabel"
// rules give every context menu of the side panel the same look. Its
// triggered signal runs the entry.
class WAction : public QWidgetAction
{
public:
    WAction(const QString &text, QObject *parent);
};
