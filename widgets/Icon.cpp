#include "Icon.h"

#include <QFont>
#include <QFontMetrics>
#include <QIcon>
#include <QTransform>

QHash<QString, QPixmap> Icon::Icons;
QFontMetrics *Icon::fmetrics = nullptr;

void Icon::Metrics()
{
    if (fmetrics)
        return;
    QFont font(QStringLiteral("ovfont"));
    font.setPointSize(100);
    const int average = QFontMetrics(font).averageCharWidth();
    font.setPointSize(average > 0 ? 7800 / average : 10);
    fmetrics = new QFontMetrics(font);
}

void Icon::Init()
{
    for (const char *name : {"vid", "aud", "exm", "txt", "dls"}) {
        const QString key = QString::fromLatin1(name);
        Icons[key] = QIcon(QStringLiteral(":/img/") + key + QStringLiteral(".svg")).pixmap(13, 13);
    }
    Icons[QStringLiteral("uw")] = QIcon(QStringLiteral(":/img/arrow.svg")).pixmap(15, 15);
    Icons[QStringLiteral("ub")] = QIcon(QStringLiteral(":/img/arrow_b.svg")).pixmap(15, 15);
    const QTransform turn = QTransform().rotate(180);
    Icons[QStringLiteral("dw")] = Icons[QStringLiteral("uw")].transformed(turn);
    Icons[QStringLiteral("db")] = Icons[QStringLiteral("ub")].transformed(turn);
}
