#pragma once

#include <QFrame>
#include <QString>

// A row of the course page that a search can hide: segments and items.
class WSearch : public QFrame
{
    Q_OBJECT
public:
    explicit WSearch(QWidget *parent = nullptr);

    // Sets the row's visibility for the search text and answers whether the
    // row itself matched.
    virtual bool Search(const QString &text) = 0;
    // Whether an HTML description has anything but white space to show.
    static bool Shown(const QString &html);
    // Whether the text is empty or one of the keys contains it, as written.
    static bool Matches(const QString &nameKey, const QString &descKey, const QString &text);

    // The keys matched against the search text.
    const QString &NameKey() const { return nameKey; }
    const QString &DescKey() const { return descKey; }

protected:
    void SetKeys(const QString &name, const QString &description);
    // Shows or hides the row, touching it only when that changes: showing
    // a row again polishes it and lays out its parent, which for thousands
    // of rows costs more than the search.
    void Show(bool visible);

private:
    QString nameKey;
    QString descKey;
};
