#pragma once

class QAccessibleInterface;
class QObject;
class QString;

// Hands Qt the accessible interfaces of the player's own widgets: the drawn
// sliders and the notices of LAnnounce (the controls made by Press register
// their own).
class Accessibles
{
public:
    // Once, after QApplication; also starts the focus ring.
    static void Install();

private:
    static QAccessibleInterface *Make(const QString &className, QObject *object);
};
