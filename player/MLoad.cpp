/*
 * Shows loading progress as a ring, with a message and a help button when there is text to explain
 * a delay. Everything is built once and starts hidden; a single method then drives the layer from
 * the fraction it is given, and a flag makes repeated reports of completion cost nothing.
 */
#include "MLoad.h"

#include "base/Build.h"
#include "widgets/WLoad.h"
#include "widgets/Desktop.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

MLoad::MLoad(QWidget *parent) : QFrame(parent)
{
    hide();
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *box = new QWidget(this);
    box->setMaximumSize(350, 210);
    // With the size hint ignored, the box shrinks with a small screen and stops growing at its
    // maximum.
    box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    outer->addWidget(box);

    auto *layout = new QVBoxLayout(box);
    layout->setSpacing(15);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addStretch();
    ring = new WLoad(box, 80, 9, 14, QColor(QStringLiteral("#d3b105")));
    layout->addWidget(ring, 0, Qt::AlignHCenter);
    message = new QLabel(box);
    message->setTextFormat(Qt::PlainText);
    message->setStyleSheet(QStringLiteral("font-size: 14px"));
    message->setAlignment(Qt::AlignCenter);
    message->hide();
    layout->addWidget(message);
    help = new QPushButton(tr("Network Help"), box);
    help->hide();
    help->setCursor(Qt::PointingHandCursor);
    layout->addWidget(help);
    layout->addStretch();
    ring->setObjectName(QStringLiteral("loadRing"));
    message->setObjectName(QStringLiteral("loadMessage"));
    help->setObjectName(QStringLiteral("helpButton"));

    connect(help, &QPushButton::clicked, this,
            [this] { Desktop::Open(this, QUrl(QStringLiteral("https://") + domain + QStringLiteral("/player/"))); });
}

// For example, 0.4 with an empty text shows the ring alone; a first call with 1 hides the layer,
// and a second returns early.
void MLoad::Show(double fraction, const QString &text)
{
    if (fraction >= 1) {
        if (hidden)
            return;
        hidden = true;
        ring->Show(1);  // stops the animation and hides the ring
        hide();
        return;
    }
    // Cleared on each unfinished report, so that the next completion hides the layer again.
    hidden = false;
    ring->Show(fraction);
    message->setText(text);
    message->setVisible(!text.isEmpty());
    help->setVisible(!text.isEmpty());
    show();
}
