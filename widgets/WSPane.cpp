/*
 * Adds a search to the page frame by swapping what is visible: the search row against the title
 * row, and the busy ring against the scroll area. An edit hides the content and starts the timer;
 * its timeout calls the derived page's Search, then brings the content back. Closing filters with
 * the empty text first and then restores the title row.
 */
#include "WSPane.h"

#include "widgets/BButton.h"
#include "widgets/WLoad.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr int kPauseMs = 1500;  // only the last edit of a burst searches
}

WSPane::WSPane()
    : ring(new WLoad(this, 50, 8, 22, QColor(QStringLiteral("#61D")))),
      searchButton(new BButton(QStringLiteral("search"), tr("Search"), 18, 30)),
      closeButton(new BButton(QStringLiteral("close"), tr("Close Search"), 18, 30))
{
    // The ring's constructor fixed its size at 60 px; lifting the maximum lets it stretch over the
    // space of the hidden scroll area, with the arc kept in the centre.
    ring->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    layout->insertWidget(1, ring, 1);

    ring->setObjectName(QStringLiteral("searchRing"));
    searchButton->setObjectName(QStringLiteral("searchButton"));
    closeButton->setObjectName(QStringLiteral("closeSearch"));
    field.setObjectName(QStringLiteral("searchField"));
    search.setObjectName(QStringLiteral("search"));
    search.hide();
    auto *row = new QHBoxLayout(&search);
    row->setContentsMargins(0, 0, 0, 0);
    field.setPlaceholderText(tr("Search"));
    // Typed text starts from the right, as the course titles do.
    QKeyEvent direction(QEvent::KeyPress, Qt::Key_Direction_R, Qt::NoModifier);
    QCoreApplication::sendEvent(&field, &direction);
    row->addWidget(&field);
    row->addWidget(closeButton);
    headLayout->addWidget(&search);
    rowLayout->addWidget(searchButton);

    timer.setSingleShot(true);
    connect(searchButton, &QPushButton::clicked, this, [this] {
        field.setFocus(Qt::OtherFocusReason);
        search.show();
        headRow->hide();
    });
    connect(&field, &QLineEdit::textEdited, this, [this] {
        scroll->hide();
        ring->Show(0);
        // Starting a running timer begins the pause again: edits at 0, 0.5 and 1.2 s give one
        // search, at 2.7 s.
        timer.start(kPauseMs);
    });
    connect(&timer, &QTimer::timeout, this, [this] {
        Search(field.text().toLower());
        ring->Show(1);
        scroll->show();
    });
    connect(closeButton, &QPushButton::clicked, this, [this] {
        Search(QString());
        CloseSearch();
    });
}

void WSPane::CloseSearch()
{
    // setText does not emit textEdited, so no new pause begins. One already running goes on, and
    // its timeout is what hides the ring and shows the scroll area again.
    field.setText(QString());
    headRow->show();
    search.hide();
}

void WSPane::keyPressEvent(QKeyEvent *event)
{
    // Escape in the field (which leaves it unused) closes the search as its
    // close button does, and the keyboard goes on from the search button.
    if (event->key() == Qt::Key_Escape && !search.isHidden()) {
        closeButton->click();
        searchButton->setFocus(Qt::OtherFocusReason);
        return;
    }
    WPane::keyPressEvent(event);
}
