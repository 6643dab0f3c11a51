#include "Accessibles.h"

#include "widgets/ASlider.h"
#include "widgets/FocusRing.h"
#include "widgets/LAnnounce.h"
#include "widgets/WSlider.h"

#include <QAccessible>
#include <QAccessibleWidget>

void Accessibles::Install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(&Accessibles::Make);
    FocusRing::Install();
}

QAccessibleInterface *Accessibles::Make(const QString &className, QObject *object)
{
    // Qt asks once per class from the most derived one up; answering the
    // first ask only keeps a subclass from getting a base's interface.
    if (!object || !object->isWidgetType() || className != QString::fromLatin1(object->metaObject()->className()))
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (auto *slider = qobject_cast<WSlider *>(object))
        return new ASlider(slider);
    if (qobject_cast<LAnnounce *>(object))
        return new QAccessibleWidget(widget, QAccessible::AlertMessage);
    return nullptr;
}
