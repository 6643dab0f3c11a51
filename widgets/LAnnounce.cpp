#include "LAnnounce.h"

#include <QAccessible>

LAnnounce::LAnnounce(QWidget *window) : QWidget(window)
{
    setObjectName(QStringLiteral("announce"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 1, 1);
}

void LAnnounce::Say(QWidget *from, const QString &text)
{
    if (!from || text.isEmpty())
        return;
    QWidget *window = from->window();
    auto *notice = window->findChild<LAnnounce *>(QString(), Qt::FindDirectChildrenOnly);
    if (!notice)
        notice = new LAnnounce(window);
    // Hidden and shown again: screen readers speak an alert as it shows,
    // and the same text twice is still two notices.
    notice->hide();
    notice->setAccessibleName(text);
    notice->show();
    QAccessibleEvent alert(notice, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}
