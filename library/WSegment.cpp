#include "WSegment.h"

#include "library/WSegHead.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr double kDimmed = 0.3;      // arrow opacity while the segment holds the current item
constexpr double kUndimmed = 0.999;  // below 1 so the effect stays in place
} // namespace

WSegment::WSegment(const QJsonObject &entry)
{
    nameKey = entry.value(QLatin1String("name")).toString();
    descKey = entry.value(QLatin1String("desc")).toString();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    head = new WSegHead(this, nameKey);
    head->clicked = [this] { Toggle(); };
    layout->addWidget(head);

    body = new QWidget(this);
    bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 7, 0, 7);
    bodyLayout->setSpacing(0);
    layout->addWidget(body);

    if (Shown(descKey)) {
        auto *desc = new QLabel(body);
        desc->setObjectName(QStringLiteral("desc"));
        desc->setTextFormat(Qt::RichText);
        desc->setText(QStringLiteral("<style>a {color: #FF0}</style><div style='line-height: 1.1;'>") + descKey +
                      QStringLiteral("</div>"));
        desc->setContentsMargins(15, 0, 15, 7);
        desc->setWordWrap(true);
        desc->setOpenExternalLinks(true);
        bodyLayout->addWidget(desc);
    }

    expanded = false;
    body->hide();
    head->Expand(false);
}

bool WSegment::Search(const QString &text)
{
    bool any = false;
    for (WSearch *item : body->findChildren<WSearch *>(QString(), Qt::FindDirectChildrenOnly))
        any = item->Search(text) || any;
    setVisible(any || text.isEmpty() || nameKey.contains(text, Qt::CaseSensitive) ||
               descKey.contains(text, Qt::CaseSensitive));
    return false;
}

void WSegment::Hold(bool on)
{
    head->clickable = !on;
    head->effect->setOpacity(on ? kDimmed : kUndimmed);
    holdsCurrent = on;
    if (on) {
        expanded = true;
        body->show();
        head->Expand(true);
    }
}

void WSegment::Toggle()
{
    expanded = !expanded;
    body->setVisible(expanded);
    head->Expand(expanded);
}
