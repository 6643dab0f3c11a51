/*
 * Stacks a logo and two lines of text in one centred column, all of it set up in the constructor
 * and left unchanged afterwards.
 */
#include "WIdle.h"

#include <QCoreApplication>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

WIdle::WIdle(QWidget *parent) : QWidget(parent)
{
    setStyleSheet(QStringLiteral("background: #000"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // This stretch and the one at the end share the spare height equally, which keeps the column
    // in the middle.
    layout->addStretch();
    auto *logo = new QLabel(this);
    logo->setPixmap(QIcon(QStringLiteral(":/skin/logo")).pixmap(110, 110));
    logo->setAlignment(Qt::AlignCenter);
    layout->addWidget(logo);
    layout->addSpacing(10);
    // Name and version are read once, so the application must have them before this page is built.
    auto *name = new QLabel(QCoreApplication::applicationName(), this);
    name->setFixedHeight(32);
    name->setStyleSheet(QStringLiteral("font-size: 32px; font-weight:bold; height: 5px"));
    name->setAlignment(Qt::AlignCenter);
    layout->addWidget(name);
    auto *version = new QLabel(tr("Version ") + QCoreApplication::applicationVersion(), this);
    version->setStyleSheet(QStringLiteral("font-size: 15px"));
    version->setAlignment(Qt::AlignCenter);
    layout->addWidget(version);
    layout->addStretch();
}
