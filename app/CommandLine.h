#pragma once

#include <QString>
#include <QStringList>

// What the player was started to do: say its usage or version, or run,
// optionally with a course package folder to add and open. The usage text
// needs an application object (it names the program), but a bare one does:
// --help and --version work without a display. A value: Parse makes it.
struct CommandLine
{
    enum Action { Run, Help, Version, Fail };

    static CommandLine Parse(const QStringList &arguments);

    Action action = Run;
    QString folder;   // absolute, resolved against the working folder; empty when none was given
    QString message;  // the usage (empty without an application object), the version line or what was wrong
};
