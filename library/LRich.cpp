#include "LRich.h"

#include <QFontMetrics>
#include <QStyle>
#include <QTextOption>

#include <cmath>

LRich::LRich(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::RichText);
    setWordWrap(true);
    document.setUndoRedoEnabled(false);
}

void LRich::Prepare() const
{
    if (laidText == text() && laidFont == font())
        return;
    laidText = text();
    laidFont = font();
    laid.clear();
    minimum = QSize();
    document.setDefaultFont(laidFont);
    QTextOption option = document.defaultTextOption();
    option.setAlignment(alignment());
    option.setWrapMode(QTextOption::WordWrap);
    document.setDefaultTextOption(option);
    document.setDocumentMargin(0);
    document.setHtml(laidText);
}

QSize LRich::Extra() const
{
    int hextra = 2 * margin();
    int vextra = hextra;
    int indentation = indent();
    if (indentation < 0 && frameWidth())
        indentation = fontMetrics().horizontalAdvance(QLatin1Char('x')) - margin() * 2;
    if (indentation > 0) {
        const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
        if (align & (Qt::AlignLeft | Qt::AlignRight))
            hextra += indentation;
        if (align & (Qt::AlignTop | Qt::AlignBottom))
            vextra += indentation;
    }
    const QMargins margins = contentsMargins();
    return QSize(hextra + margins.left() + margins.right(), vextra + margins.top() + margins.bottom());
}

LRich::Laid LRich::Lay(int width) const
{
    Prepare();
    const QSize extra = Extra();
    document.setTextWidth(width < 0 ? -1 : qMax(width - extra.width(), 0));
    Laid result;
    result.width = width;
    result.height = qMax(int(std::ceil(document.size().height())) + extra.height(), minimumHeight());
    result.used = int(std::ceil(document.idealWidth())) + extra.width();
    return result;
}

int LRich::heightForWidth(int width) const
{
    Prepare();
    if (minimumWidth() > 0)
        width = qMax(width, minimumWidth());
    const auto kept = laid.constFind(width);
    if (kept != laid.constEnd())
        return kept->height;
    // Narrower than a width laid out already but still as wide as what its
    // text used there (a table or picture that takes a share of the width
    // uses all of it), the text breaks into the same lines: a list whose
    // scroll bar appears asks for both widths.
    for (const Laid &wider : qAsConst(laid))
        if (wider.width >= width && wider.used <= width) {
            laid.insert(width, {width, wider.height, wider.used});
            return wider.height;
        }
    const Laid now = Lay(width);
    laid.insert(width, now);
    return now.height;
}

QSize LRich::minimumSizeHint() const
{
    Prepare();
    if (!minimum.isValid()) {
        // In a layout the height comes from heightForWidth: one line of the
        // label's font stands for the text's own first line.
        Lay(0);
        const QSize extra = Extra();
        minimum = QSize(int(std::ceil(document.size().width())) + extra.width(), fontMetrics().height() + extra.height())
                      .expandedTo(QLabel::minimumSize());
    }
    return minimum;
}

QSize LRich::sizeHint() const
{
    const QSize least = minimumSizeHint();
    return QSize(qMax(least.width(), fontMetrics().horizontalAdvance(QLatin1Char('x')) * 80), least.height());
}
