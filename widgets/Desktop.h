#pragma once

#include <QCoreApplication>

#include <functional>

class QUrl;
class QWidget;

// Hands addresses and files to the desktop's programs (a browser, a file
// manager, whatever opens a course's file). When nothing on the desktop
// can, the user is told so, with the path or address to copy, instead of
// a click that seems to do nothing. GUI thread.
class Desktop
{
    Q_DECLARE_TR_FUNCTIONS(Desktop)
public:
    // Asks the desktop to open url; when it cannot, a short notice over
    // parent names the file's path (or the address) and offers to copy it.
    // Answers whether the desktop took it.
    static bool Open(QWidget *parent, const QUrl &url);

    // The call that asks the desktop (QDesktopServices::openUrl); tests put
    // their own in its place, and an empty function puts it back.
    using Opener = std::function<bool(const QUrl &)>;
    static void SetOpener(const Opener &opener);

    // What the notice names: a local file's path, else the address.
    static QString Target(const QUrl &url);

private:
    static Opener opener;
};
