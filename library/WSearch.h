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

    QString nameKey;  // matched against the search text
    QString descKey;
};
