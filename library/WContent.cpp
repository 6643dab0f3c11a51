#include "WContent.h"

#include "widgets/Icon.h"
#include "library/LibraryHost.h"
#include "base/CourseStore.h"
#include "widgets/WPane.h"
#include "library/WSegment.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

#include <limits>

namespace {
// Built once for every line of every page.
const QRegularExpression dropz(QStringLiteral("^0:0?"));

const QString kMarked = QStringLiteral(
    "WContent {background: #8e8e90} #name {font-weight: bold} #desc, #time, #name {color: #FFF}");

// Seconds from a count of units, clamped to the field.
int Seconds(qint64 units, int perUnit, bool divide)
{
    // Clamped before the product too: a descriptor's count may be near the
    // end of the 64-bit range.
    const qint64 bound = std::numeric_limits<qint64>::max() / perUnit;
    const qint64 s = divide ? units / perUnit : qBound(-bound, units, bound) * perUnit;
    return int(qBound<qint64>(std::numeric_limits<int>::min(), s, std::numeric_limits<int>::max()));
}
} // namespace

WContent::WContent(int number, const QJsonObject &entry, WSegment *segment, WExam *gate, TYPE kind)
    : kind(kind), gate(gate), segment(segment)
{
    // The marked style sheet colours the line's own background.
    setAttribute(Qt::WA_StyledBackground);
    id = CourseStore::Id(entry.value(QLatin1String("_id")));
    const QString name = entry.value(QLatin1String("name")).toString();
    const QString description = entry.value(QLatin1String("desc")).toString();
    ItemKeys(entry, &nameKey, &descKey);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(15, 6, 15, 6);
    layout->setSpacing(0);
    auto *row = new QWidget(this);
    row->setCursor(Qt::PointingHandCursor);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(0);
    layout->addWidget(row);

    auto *title = new QLabel(row);
    title->setObjectName(QStringLiteral("name"));
    title->setTextFormat(Qt::PlainText);
    title->setText(WPane::Elide(WPane::Mark() + QString::number(number) + QStringLiteral(". ") + name));
    title->setToolTip(name);
    rowLayout->addWidget(title);
    rowLayout->addStretch(1);

    // Lessons count milliseconds, text pages and exams minutes.
    const QString type = entry.value(QLatin1String("type")).toString();
    const qint64 time = kind == Exam
                            ? CourseStore::Number(entry.value(QLatin1String("exam")).toObject().value(QLatin1String("time")))
                            : CourseStore::Number(entry.value(QLatin1String("time")));
    if (time != 0)
        duration = kind == Media ? Seconds(time, 1000, true) : Seconds(time, 60, false);
    if (duration > 0) {
        auto *label = new QLabel(Duration(duration), row);
        label->setObjectName(QStringLiteral("time"));
        label->setContentsMargins(4, 3, 4, 0);
        rowLayout->addWidget(label);
    }

    auto *icon = new QLabel(row);
    icon->setPixmap(Icon::Get(type));
    rowLayout->addWidget(icon);

    if (Shown(description)) {
        desc = new QLabel(this);
        desc->setObjectName(QStringLiteral("desc"));
        desc->setTextFormat(Qt::RichText);
        desc->setText(QStringLiteral("<style>a {color: #FF0}</style><div style='line-height: 1.1;'>") +
                      WPane::Mark() + description + QStringLiteral("</div>"));
        desc->setContentsMargins(0, 5, 0, 0);
        desc->setWordWrap(true);
        desc->setOpenExternalLinks(true);
        desc->hide();
        layout->addWidget(desc);
    }
}

QString WContent::Duration(int seconds)
{
    // Hours are not bounded by a day, as a clock time would be.
    const QString text = QStringLiteral("%1:%2:%3")
                             .arg(seconds / 3600)
                             .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                             .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return QString(text).remove(dropz);
}

void WContent::Mark(bool on)
{
    setStyleSheet(on ? kMarked : QString());
    if (desc)
        desc->setVisible(on);
    if (!segment)
        return;
    segment->Hold(on);
}

bool WContent::Search(const QString &text)
{
    const bool visible = Matches(nameKey, descKey, text);
    Show(visible);
    return visible;
}

void WContent::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Open();
}

void WContent::Open()
{
    if (auto *host = dynamic_cast<LibraryHost *>(window()))
        host->Start(this);
}
