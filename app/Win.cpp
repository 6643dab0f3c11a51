#include "Win.h"

#include "app/Configs.h"
#include "app/WDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QLabel>
#include <QSqlError>
#include <QVBoxLayout>

Win::Win()
{
    setWindowTitle(QCoreApplication::applicationName());
    setMinimumSize(480, 320);
    resize(1000, 640);
    setAttribute(Qt::WA_StyledBackground);

    auto *layout = new QVBoxLayout(this);
    auto *logo = new QLabel(this);
    logo->setPixmap(QIcon(QStringLiteral(":/skin/logo")).pixmap(QSize(160, 160)));
    logo->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    auto *name = new QLabel(QCoreApplication::applicationName(), this);
    name->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    name->setStyleSheet(QStringLiteral("font-size: 22px; color: #777"));
    layout->addStretch();
    layout->addWidget(logo);
    layout->addWidget(name);
    layout->addStretch();
    show();
}

bool Win::DbError(const QSqlError &error)
{
    if (error.type() == QSqlError::NoError)
        return false;
    (new WDialog(this))
        ->Button(tr("Reset APP"), [] { Configs::Reset(); })
        ->Message(QStringLiteral("<div>") + tr("DB %1 Error.").arg(int(error.type())) + QStringLiteral("</div></div>") +
                      error.driverText() + QStringLiteral("</div>"),
                  true);
    return true;
}

void Win::closeEvent(QCloseEvent *event)
{
    // Rate and volume change in memory while playing; they are stored here.
    if (CONFS) {
        CONFS->Update(QStringLiteral("prate"), CONFS->prate);
        CONFS->Update(QStringLiteral("pgain"), CONFS->pgain);
    }
    event->accept();
    QCoreApplication::quit();
}
