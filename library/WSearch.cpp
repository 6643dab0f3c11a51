/*
 * Keeps the two search keys of a row and supplies the matching and visibility steps that
 * subclasses combine in their Search.
 */
#include "WSearch.h"

#include <QRegularExpression>
#include <QTextDocumentFragment>

WSearch::WSearch(QWidget *parent) : QFrame(parent) {}

bool WSearch::Shown(const QString &html)
{
    static const QRegularExpression spaces(QStringLiteral("\\s"));
    // Tags are dropped before the test, so "<p> </p>" counts as blank.
    return !QTextDocumentFragment::fromHtml(html).toPlainText().remove(spaces).isEmpty();
}

bool WSearch::Matches(const QString &nameKey, const QString &descKey, const QString &text)
{
    return text.isEmpty() || nameKey.contains(text, Qt::CaseSensitive) || descKey.contains(text, Qt::CaseSensitive);
}

void WSearch::SetKeys(const QString &name, const QString &description)
{
    nameKey = name;
    descKey = description;
}

void WSearch::Show(bool visible)
{
    if (isHidden() == visible)
        setVisible(visible);
}
