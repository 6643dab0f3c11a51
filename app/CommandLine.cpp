/*
 * Turns an argument list into a CommandLine value without printing or exiting, so the caller
 * decides what follows. Main::Run first parses the raw arguments before any application object
 * exists, then parses again what the toolkit has left of them.
 */
#include "CommandLine.h"

#include "base/Build.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

CommandLine CommandLine::Parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("A desktop player for video courses.\n\n"
                       "Given a course package folder (one holding \"course.json\"), the player adds it to\n"
                       "the library and opens it. Given any other folder of video and audio files, it\n"
                       "offers to import it as a course (the folder itself is never changed). While a\n"
                       "player runs, a second start hands the folder to it instead of opening another\n"
                       "window."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FOLDER"), QStringLiteral("Course package, or folder of videos to import, to open."),
                                 QStringLiteral("[FOLDER]"));

    CommandLine result;
    // parse() only reports an error, where process() would print it and exit. An unknown option
    // fails here even beside --help.
    if (!parser.parse(arguments)) {
        result.action = Fail;
        result.message = parser.errorText();
        return result;
    }
    // addHelpOption() also registers --help-all but returns just the --help option, so the other
    // is looked up by name.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        result.action = Help;
        if (QCoreApplication::instance())
            result.message = parser.helpText();
        return result;
    }
    if (parser.isSet(version)) {
        result.action = Version;
        result.message = QString::fromLatin1(kAppName) + QLatin1Char(' ') + QString::fromLatin1(kVersion) + QLatin1Char('\n');
        return result;
    }
    const QStringList positional = parser.positionalArguments();
    // Counted after help and version, so "--help a b" still yields Help.
    if (positional.size() > 1) {
        result.action = Fail;
        result.message = QStringLiteral("Give at most one course folder.");
        return result;
    }
    // The running player may have another working folder: the path goes
    // over absolute.
    if (!positional.isEmpty() && !positional.first().isEmpty())
        result.folder = QFileInfo(positional.first()).absoluteFilePath();
    // The action is still the default Run; an empty FOLDER argument counts as none, leaving folder
    // empty.
    return result;
}
