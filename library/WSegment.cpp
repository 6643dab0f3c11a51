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

    // The description and the items come when the body first shows.
    body = new QWidget(this);
    bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 7, 0, 7);
    bodyLayout->setSpacing(0);
    layout->addWidget(body);

    expanded = false;
    body->hide();
    head->Expand(false);
}

int WSegment::Add(const QJsonObject &entry)
{
    entries.append(entry);
    items.append(nullptr);
    return entries.size() - 1;
}

WSearch *WSegment::Item(int place)
{
    if (place < 0 || place >= items.size())
        return nullptr;
    if (items[place])
        return items[place];
    WSearch *item = build ? build(place) : nullptr;
    if (!item)
        return nullptr;
    // Building it may have built earlier items (its gate): the place in
    // the layout is counted afterwards.
    int index = desc ? 1 : 0;
    for (int i = 0; i < place; ++i)
        if (items[i])
            ++index;
    bodyLayout->insertWidget(index, item);
    items[place] = item;
    if (!filter.isEmpty())
        item->Search(filter);
    return item;
}

void WSegment::Fill()
{
    if (filled)
        return;
    filled = true;
    if (Shown(descKey)) {
        desc = new QLabel(body);
        desc->setObjectName(QStringLiteral("desc"));
        desc->setTextFormat(Qt::RichText);
        desc->setText(QStringLiteral("<style>a {color: #FF0}</style><div style='line-height: 1.1;'>") + descKey +
                      QStringLiteral("</div>"));
        desc->setContentsMargins(15, 0, 15, 7);
        desc->setWordWrap(true);
        desc->setOpenExternalLinks(true);
        bodyLayout->insertWidget(0, desc);
    }
    for (int place = 0; place < items.size(); ++place)
        Item(place);
}

bool WSegment::Search(const QString &text)
{
    filter = text;
    bool any = false;
    QString name, description;
    for (int place = 0; place < items.size(); ++place) {
        if (items[place]) {
            any = items[place]->Search(text) || any;
        } else if (!any) {
            ItemKeys(entries[place], &name, &description);
            any = Matches(name, description, text);
        }
    }
    Show(any || Matches(nameKey, descKey, text));
    return false;
}

void WSegment::Hold(bool on)
{
    head->clickable = !on;
    head->effect->setOpacity(on ? kDimmed : kUndimmed);
    holdsCurrent = on;
    if (on) {
        Fill();
        expanded = true;
        body->show();
        head->Expand(true);
    }
}

void WSegment::Toggle()
{
    if (!expanded)
        Fill();
    expanded = !expanded;
    body->setVisible(expanded);
    head->Expand(expanded);
}
