#include "WSearch.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QTextDocumentFragment>

WSearch::WSearch(QWidget *parent) : QFrame(parent) {}

bool WSearch::Shown(const QString &html)
{
    static const QRegularExpression spaces(QStringLiteral("\\s"));
    return !QTextDocumentFragment::fromHtml(html).toPlainText().remove(spaces).isEmpty();
}

bool WSearch::Matches(const QString &nameKey, const QString &descKey, const QString &text)
{
    return text.isEmpty() || nameKey.contains(text, Qt::CaseSensitive) || descKey.contains(text, Qt::CaseSensitive);
}

void WSearch::ItemKeys(const QJsonObject &entry, QString *nameKey, QString *descKey)
{
    *nameKey = entry.value(QLatin1String("name")).toString().toLower();
    *descKey = entry.value(QLatin1String("desc")).toString().toLower();
}

void WSearch::Show(bool visible)
{
    if (isHidden() == visible)
        setVisible(visible);
}
