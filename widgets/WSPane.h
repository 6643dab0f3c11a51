#pragma once

#include "widgets/WPane.h"

#include <QLineEdit>
#include <QTimer>
#include <QWidget>

class WLoad;

// A page frame with a search: the search button swaps the title row for a
// search field; each edit hides the content behind a busy ring and, 1.5 s
// after the last edit of a burst, the page filters itself with the
// lower-cased text.
class WSPane : public WPane
{
    Q_OBJECT
public:
    WSPane();

    // The page's filter; the empty text shows everything.
    virtual void Search(const QString &text) = 0;
    // Empties the field and brings the title row back, without filtering.
    void CloseSearch();

protected:
    void keyPressEvent(QKeyEvent *event) override;

    // Object names: "search" (field and close button), "searchField",
    // "searchRing", "searchButton", "closeSearch".
    QWidget search;
    QLineEdit field;
    WLoad *ring;
    QTimer timer;       // the pause after an edit
    BButton *searchButton;
    BButton *closeButton;
};
