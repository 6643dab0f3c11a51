/*
 * Shows the download queue as a page of rows and turns clicks into signals, deciding nothing about
 * the queue itself. Append creates a row and files it in rows under its entry id; later calls name
 * the row by that id and are passed on to its widget, and an id without a row changes no row.
 * Apart from help, clicks travel the other way, as DeleteRequested, PauseRequested and
 * ResetRequested, and the display changes only when a call such as Remove, State or Clear comes
 * in.
 */
#include "SDownloads.h"

#include "downloads/WDownload.h"
#include "widgets/BButton.h"
#include "widgets/Desktop.h"

#include <QLabel>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace {
QLabel *Notice(const QString &text, QWidget *parent)
{
    auto *notice = new QLabel(text, parent);
    notice->setWordWrap(true);
    notice->setAlignment(Qt::AlignCenter);
    notice->setStyleSheet(QStringLiteral("background: #402; border-top: 1px solid #102;"));
    // After the style sheet is applied: polishing gives a label with a
    // styled box the margins of its border, in place of ours.
    notice->ensurePolished();
    notice->setContentsMargins(15, 15, 15, 15);
    return notice;
}
} // namespace

SDownloads::SDownloads(const QString &helpSite)
{
    // 1.
    icons[0] = QIcon(QStringLiteral(":/img/play.svg"));
    icons[1] = QIcon(QStringLiteral(":/img/pause.svg"));
    icons[2] = QIcon(QStringLiteral(":/img/play_on.svg"));
    icons[3] = QIcon(QStringLiteral(":/img/pause_on.svg"));

    // 2. Header buttons in the order refresh, pause, help.
    title->setText(tr("Download List"));
    refreshButton = new BButton(QStringLiteral("refresh"), tr("Reset Errors"), 18, 30);
    refreshButton->setObjectName(QStringLiteral("refresh"));
    refreshButton->hide();
    pauseButton = new BButton(QStringLiteral("pause"), tr("Pause/Download"), 18, 30);
    pauseButton->setObjectName(QStringLiteral("pause"));
    helpButton = new BButton(QStringLiteral("help"), tr("Downloads Help"), 18, 30);
    helpButton->setObjectName(QStringLiteral("help"));
    rowLayout->addWidget(refreshButton);
    rowLayout->addWidget(pauseButton);
    rowLayout->addWidget(helpButton);
    connect(refreshButton, &QPushButton::clicked, this, &SDownloads::ResetRequested);
    // Asks for the opposite of the flag State stored last; the flag itself stays as it is until
    // State is called again.
    connect(pauseButton, &QPushButton::clicked, this, [this] { emit PauseRequested(!paused); });
    connect(helpButton, &QPushButton::clicked, this, [this, helpSite] {
        Desktop::Open(this, QUrl(QStringLiteral("https://") + helpSite + QStringLiteral("/player/help/downloads")));
    });

    // 3. Below the header, the Off notice above the empty notice.
    emptyNotice = Notice(tr("Downloads Empty."), this);
    emptyNotice->setObjectName(QStringLiteral("emptyNotice"));
    offNotice = Notice(tr("Downloads Off."), this);
    offNotice->setObjectName(QStringLiteral("offNotice"));
    const int below = layout->indexOf(scroll);
    layout->insertWidget(below, emptyNotice);
    // Inserted at the same index as the empty notice, which thereby moves down one place.
    layout->insertWidget(below, offNotice);

    // 4.
    auto *list = new QVBoxLayout(content);
    list->setContentsMargins(15, 15, 15, 15);
    list->setSpacing(0);
    // Rows go into a holder of their own, so that those appended later still land above the
    // stretch that keeps the list at the top.
    auto *holder = new QWidget(content);
    rowsLayout = new QVBoxLayout(holder);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(15);
    list->addWidget(holder);
    list->addStretch(1);
}

WDownload *SDownloads::Row(qint64 id) const
{
    return rows.value(id);
}

void SDownloads::Append(const DownloadQueue::Entry &entry)
{
    auto *row = new WDownload(entry.name);
    row->setObjectName(QStringLiteral("download") + QString::number(entry.id));
    // Copied out because the lambda may outlive the entry reference.
    const qint64 id = entry.id;
    connect(row, &WDownload::DeleteRequested, this, [this, id] { emit DeleteRequested(id); });
    rows.insert(id, row);
    rowsLayout->addWidget(row);
    emptyNotice->hide();
}

void SDownloads::Remove(qint64 id)
{
    // The row's state is the queue's: nothing refers to the widget once it
    // has left the list.
    if (WDownload *row = rows.take(id)) {
        // Hidden at once but deleted from the event loop, since this call may come from within the
        // row's own click signal.
        row->hide();
        row->deleteLater();
    }
    if (rows.isEmpty())
        emptyNotice->show();
}

void SDownloads::Active(qint64 id, bool active)
{
    // WDownload::Pause clears the error mark whichever way it is called, so a Fail has to come
    // after this call for its mark to stay visible.
    if (WDownload *row = Row(id))
        row->Pause(!active);
}

void SDownloads::Progress(qint64 id, double progress)
{
    if (WDownload *row = Row(id))
        row->Progress(progress);
}

void SDownloads::Fail(qint64 id, int code, int detail)
{
    if (WDownload *row = Row(id))
        row->Mark(code, detail);
}

void SDownloads::OfferReset()
{
    refreshButton->show();
}

void SDownloads::Clear()
{
    for (WDownload *row : qAsConst(rows))
        row->Unmark();
    refreshButton->hide();
}

void SDownloads::Switch(bool off)
{
    offNotice->setVisible(off);
    pauseButton->setVisible(!off);
}

void SDownloads::State(bool paused, bool inWindow)
{
    // The pause button's handler negates this copy. For the icon, paused inside the window gives
    // index 0 + 2, play_on; not paused outside it gives 1 + 0, pause.
    this->paused = paused;
    // What a click will do, cyan inside the window.
    pauseButton->setIcon(icons[(paused ? 0 : 1) + (inWindow ? 2 : 0)]);
}
