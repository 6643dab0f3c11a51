#include "WSearch.h"

#include <QRegularExpression>
#include <QTextDocumentFragment>

WSearch::WSearch(QWidget *parent) : QFrame(parent) {}

bool WSearch::Shown(const QString &html)
{
    static const QRegularExpression spaces(QStringLiteral("\\s"));
    return !QTextDocumentFragment::fromHtml(html).toPlainText().remove(spaces).isEmpty();
}
