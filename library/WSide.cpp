#include "WSide.h"

#include "app/Configs.h"
#include "library/BButton.h"
#include "library/WPane.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

WSide::WSide()
{
    setObjectName(QStringLiteral("side"));
    setAttribute(Qt::WA_StyledBackground);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setFixedWidth(350);
    setMinimumHeight(0);
    setLayoutDirection(CONFS && !CONFS->ltr ? Qt::RightToLeft : Qt::LeftToRight);
    layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    courses = new WPane();
    courses->title->setText(tr("Courses List"));
    courses->back->hide();  // the course list is the top page
    downloadButton = new BButton(QStringLiteral("download"), tr("Scheduled Downloads"), 18, 30);
    settingButton = new BButton(QStringLiteral("setting"), tr("Settings"), 18, 30);
    courses->rowLayout->addWidget(downloadButton);
    courses->rowLayout->addWidget(settingButton);
    layout->addWidget(courses);
}

void WSide::Init()
{
}

void WSide::Home()
{
    Show(courses);
}

void WSide::Show(QWidget *page)
{
    if (page && layout->indexOf(page) < 0)
        layout->addWidget(page);
    for (QWidget *each : {static_cast<QWidget *>(courses), course, downloads, settings})
        if (each && each != page)
            each->hide();
    if (page)
        page->show();
}
