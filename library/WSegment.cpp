/*
 * Builds the lines of a segment on demand while keeping them in place order. Add only reserves a
 * place; Item makes the line through the build callback, inserts it among those already built and
 * applies the current filter. Open creates the description and the first batch, after which
 * LazyRows calls More for further ones. Search, Item and the lazy batches share the items list, in
 * which null marks a line not built.
 */
#include "WSegment.h"

#include "library/WSegHead.h"
#include "widgets/Desktop.h"
#include "widgets/LazyRows.h"

#include <QLabel>
#include <QUrl>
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
    builtTree.append(0);
    // The tree's new node covers the places its index spans below it.
    const int node = builtTree.size();
    // Node 4 covers places 0 to 3, so it adds node 3 (place 2) and node 2 (places 0 and 1). Items
    // built before this Add thus stay counted.
    const int low = node - (node & -node);
    for (int child = node - 1; child > low; child -= child & -child)
        builtTree[node - 1] += builtTree[child - 1];
    if (lazy)
        lazy->Poke();
    return items.size() - 1;
}

int WSegment::BuiltBefore(int place) const
{
    // Clearing the lowest set bit walks disjoint spans: for place 6, node 6 gives places 4 and 5
    // and node 4 gives places 0 to 3.
    int count = 0;
    for (int node = place; node > 0; node -= node & -node)
        count += builtTree[node - 1];
    return count;
}

void WSegment::SetBuilt(int place)
{
    ++builtCount;
    // Updates each node whose span includes the place: with 8 places, place 2 raises nodes 3, 4
    // and 8.
    for (int node = place + 1; node <= builtTree.size(); node += node & -node)
        ++builtTree[node - 1];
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
    bodyLayout->insertWidget((desc ? 1 : 0) + BuiltBefore(place), item);
    items[place] = item;
    SetBuilt(place);
    if (!filter.isEmpty())
        item->Search(filter);
    return item;
}

bool WSegment::More()
{
    // With 100 waiting items, successive calls stop at 40, 80 and 100, and the last answers false.
    // The position advances even when an item cannot be built, which lets the loop in Fill end.
    for (int made = 0; next < items.size() && made < kBatch; ++next)
        if (!items[next]) {
            Item(next);
            ++made;
        }
    while (next < items.size() && items[next])
        ++next;
    return next < items.size();
}

void WSegment::Open()
{
    if (!described) {
        described = true;
        if (Shown(DescKey())) {
            desc = new QLabel(body);
            desc->setObjectName(QStringLiteral("desc"));
            desc->setTextFormat(Qt::RichText);
            desc->setText(QStringLiteral("<style>a {color: #FF0}</style><div style='line-height: 1.1;'>") + DescKey() +
                          QStringLiteral("</div>"));
            desc->setContentsMargins(15, 0, 15, 7);
            desc->setWordWrap(true);
            connect(desc, &QLabel::linkActivated, this,
                    [this](const QString &link) { Desktop::Open(this, QUrl(link)); });
            // Index 0 because Item may have put lines into the body before it was first opened.
            bodyLayout->insertWidget(0, desc);
        }
    }
    if (!lazy) {
        // The first lines at once, so the body never shows empty; the rest
        // follow the view.
        const bool left = More();
        lazy = new LazyRows(body, [this] { return More(); });
        if (!left)
            return;
    }
    lazy->Poke();
}

void WSegment::Fill()
{
    Open();
    while (More()) {
    }
}

bool WSegment::Search(const QString &text)
{
    filter = text;
    bool any = false;
    // Built items are all searched, even after a match, since each sets its own visibility.
    // Waiting ones have none to set, so their values are read only until something matches.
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

void WSegment::Share(int percent)
{
    head->Share(percent);
}

void WSegment::Hold(bool on)
{
    head->Hold(on);
    holdsCurrent = on;
    // Releasing the hold leaves the body open; it only lets the head take clicks again.
    if (on) {
        Open();
        expanded = true;
        body->show();
        head->Expand(true);
    }
}

void WSegment::Toggle()
{
    if (!expanded)
        Open();
    expanded = !expanded;
    body->setVisible(expanded);
    head->Expand(expanded);
}
