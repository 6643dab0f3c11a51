#include "WSegment.h"

#include "library/WSegHead.h"

#include <QLabel>
#include <QVBoxLayout>

#include <utility>

WSegment::WSegment(const CourseItem &segment, Build build, Value value)
    : build(std::move(build)), value(std::move(value))
{
    SetKeys(segment.name, segment.description);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    head = new WSegHead(this, NameKey(), [this] { Toggle(); });
    layout->addWidget(head);

    // The description and the items come when the body first shows.
    body = new QWidget(this);
    body->setObjectName(QStringLiteral("body"));
    bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 7, 0, 7);
    bodyLayout->setSpacing(0);
    layout->addWidget(body);

    expanded = false;
    body->hide();
    head->Expand(false);
}

int WSegment::Add()
{
    items.append(nullptr);
    return items.size() - 1;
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
    // Items come in any order (the current item first): the place in the
    // layout is counted among those built.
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
    if (Shown(DescKey())) {
        desc = new QLabel(body);
        desc->setObjectName(QStringLiteral("desc"));
        desc->setTextFormat(Qt::RichText);
        desc->setText(QStringLiteral("<style>a {color: #FF0}</style><div style='line-height: 1.1;'>") + DescKey() +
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
    for (int place = 0; place < items.size(); ++place) {
        if (items[place]) {
            any = items[place]->Search(text) || any;
        } else if (!any) {
            const CourseItem *item = value ? value(place) : nullptr;
            any = item && Matches(item->NameKey(), item->DescriptionKey(), text);
        }
    }
    Show(any || Matches(NameKey(), DescKey(), text));
    return false;
}

void WSegment::Hold(bool on)
{
    head->Hold(on);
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
