/*
 * Passes an address to the opener in force and, when that answers false, puts up a dialog whose
 * copy button holds the same text the message names.
 */
#include "Desktop.h"

#include "widgets/WDialog.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

Desktop::Opener Desktop::opener;

void Desktop::SetOpener(const Opener &replacement)
{
    opener = replacement;
}

QString Desktop::Target(const QUrl &url)
{
    return url.isLocalFile() ? url.toLocalFile() : url.toString();
}

bool Desktop::Open(QWidget *parent, const QUrl &url)
{
    if (opener ? opener(url) : QDesktopServices::openUrl(url))
        return true;
    // The clipboard gets this text as it is, while the message is HTML and needs it escaped;
    // otherwise a "<" or "&" in it could be read as markup.
    const QString target = Target(url);
    (new WDialog(parent))
        ->Button(tr("Copy"), [target] { QGuiApplication::clipboard()->setText(target); })
        ->Button(tr("Close"), nullptr)
        ->Message(tr("Nothing on this computer could open it:") + QStringLiteral("<div dir='ltr'>") + target.toHtmlEscaped() + QStringLiteral("</div>"),
                  true);
    return false;
}
