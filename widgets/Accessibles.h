#pragma once

class QAccessibleInterface;
class QObject;
class QString;

// Hands Qt the accessible interfaces of the player's own widgets: the drawn
// sliders, the controls made by Press and the notices of LAnnounce.
class Accessibles
{
public:
    // Once, after QApplication; also starts the focus ring.
    static void Install();

private:
    static QAccessibleInterface *Make(const QString &className, QObject *object);
};
