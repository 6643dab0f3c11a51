/*
 * Fills two shared stores, pixmaps by name and one set of font metrics, each by its own start-up
 * call, so that later callers only look things up.
 */
#include "Icon.h"

#include <QFont>
#include <QFontMetrics>
#include <QIcon>
#include <QTransform>

QHash<QString, QPixmap> Icon::icons;
QFontMetrics *Icon::fmetrics = nullptr;

void Icon::Metrics()
{
    if (fmetrics)
        return;
    QFont font(QStringLiteral("ovfont"));
    font.setPointSize(100);
    // Width grows with point size, so one measurement at 100 points gives the scale: an average of
    // 60 px leads to 7800 / 60 = 130 points, where it is about 78 px. A width of 0 would divide by
    // zero, hence the fallback.
    const int average = QFontMetrics(font).averageCharWidth();
    font.setPointSize(average > 0 ? 7800 / average : 10);
    fmetrics = new QFontMetrics(font);
}

void Icon::Init()
{
    for (const char *name : {"vid", "aud", "exm", "txt", "dls", "lock", "tick"}) {
        const QString key = QString::fromLatin1(name);
        icons[key] = QIcon(QStringLiteral(":/img/") + key + QStringLiteral(".svg")).pixmap(13, 13);
    }
    icons[QStringLiteral("uw")] = QIcon(QStringLiteral(":/img/arrow.svg")).pixmap(15, 15);
    icons[QStringLiteral("ub")] = QIcon(QStringLiteral(":/img/arrow_b.svg")).pixmap(15, 15);
    const QTransform turn = QTransform().rotate(180);
    icons[QStringLiteral("dw")] = icons[QStringLiteral("uw")].transformed(turn);
    icons[QStringLiteral("db")] = icons[QStringLiteral("ub")].transformed(turn);
}

QPixmap Icon::Get(const QString &name)
{
    // value() does not add an entry for an unknown name, as operator[] would.
    return icons.value(name);
}

const QFontMetrics *Icon::Font()
{
    return fmetrics;
}
