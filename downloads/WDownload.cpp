/*
 * Lays out one row and changes its parts on request, holding no download state. The ring and the
 * error mark are created at their first use and then only shown or hidden, so both sit after the
 * percentage, in the order in which they were first needed.
 */
#include "WDownload.h"

#include "downloads/DownloadQueue.h"
#include "widgets/BButton.h"
#include "widgets/WLoad.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>

WDownload::WDownload(const QString &name)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    closeButton = new BButton(QStringLiteral("close"), tr("Delete"), 10, 14);
    closeButton->setObjectName(QStringLiteral("close"));
    layout->addWidget(closeButton);
    title = new QLabel(this);
    title->setObjectName(QStringLiteral("title"));
    // The style sheet's font must be in place before the title is measured, or the cut would be
    // worked out for other glyph widths.
    title->ensurePolished();
    title->setText(title->fontMetrics().elidedText(name, Qt::ElideRight, kElide));
    title->setToolTip(name);
    layout->addWidget(title);
    layout->addStretch(1);
    percent = new QLabel(this);
    percent->setObjectName(QStringLiteral("percent"));
    layout->addWidget(percent);
    connect(closeButton, &QPushButton::clicked, this, &WDownload::DeleteRequested);
}

void WDownload::Pause(bool paused)
{
    Unmark();
    if (!busy) {
        busy = new WLoad(this, 14, 3, 0, QColor(QStringLiteral("#FFF")));
        busy->setObjectName(QStringLiteral("busy"));
        layout()->addWidget(busy);
    }
    // WLoad spins below 1 and hides at 1, so the value is a switch here, not the download's
    // progress.
    busy->Show(paused ? 1.0 : 0.0);
}

void WDownload::Progress(double progress)
{
    // Not rounded: 0.999 gives 99%, so a file just short of its end does not read 100%.
    percent->setText(QString::number(qint64(progress * 100)) + QLatin1Char('%'));
}

void WDownload::Mark(int code, int detail)
{
    if (!mark) {
        mark = new QLabel(this);
        mark->setObjectName(QStringLiteral("mark"));
        mark->setPixmap(QIcon(QStringLiteral(":/img/error.svg")).pixmap(16, 16));
        mark->setContentsMargins(0, 0, 0, 2);
        layout()->addWidget(mark);
    }
    switch (code) {
    case 1:
        mark->setToolTip(tr("File Space."));
        break;
    case 2:
        mark->setToolTip(tr("File Open %1.").arg(detail));
        break;
    case 3:
        mark->setToolTip(tr("File Write %1.").arg(detail));
        break;
    case DownloadQueue::kCourseGone:
        mark->setToolTip(tr("File Course."));
        break;
    default:
        break;  // an HTTP status keeps whatever the mark said before
    }
    mark->show();
}

void WDownload::Unmark()
{
    if (mark)
        mark->hide();
}
