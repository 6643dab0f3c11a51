#pragma once

#include "base/Build.h"

#include <QString>
#include <QStringList>

class QApplication;
class QLocale;
class QTranslator;
class SingleInstance;
class Win;

// Start-up: turns the bare process into the running player. Each step is its
// own function so that tests can drive start-up as far as they need.
class Main
{
public:
    // The whole sequence; returns the process exit code.
    static int Run(int argc, char **argv);

    // Before the application object: thread priority and display scaling.
    static void PrepareProcess();
    // Fonts, identity, window icon, palette and style sheet.
    static void PrepareApplication(QApplication &app);

    // Database, configuration, language and catalogue, then the window
    // (serving instance, the program's claim, when given). Returns the
    // window, or nullptr with *exitCode set when start-up ends at the
    // database-failure dialog.
    static Win *Boot(QTranslator &translator, int *exitCode, SingleInstance *instance = nullptr);

    // The steps of Boot.
    static int DatabaseFailure();
    // The opened file checked before anything reads or writes it: a file
    // that cannot be written ends start-up with a message; one that another
    // program holds offers to try again or to close; a damaged one offers
    // to close or to set it aside for a new library. False with *exitCode
    // set when start-up ends.
    static bool DatabaseUsable(int *exitCode);
    // What those messages offer beside "Close APP".
    enum class Offer { None, NewLibrary, Retry };
    // Those messages' dialog: the catalogue text of key (context QObject, in
    // English as no language is known yet) with the two values in place of
    // %1 and %2, and a button for offer that sets *chosen. Returns the
    // dialog's result.
    static int DatabaseProblem(const char *key, const QStringList &values, Offer offer = Offer::None,
                               bool *chosen = nullptr);
    static void LoadConfigs();
    static void ChooseLanguage();
    // The catalogue name of a locale's language when the player speaks it
    // ("English", "Farsi", "Kurdi", "Arabic"), else empty.
    static QString LanguageName(const QLocale &locale);
    // The row the language dialog starts on: the system's language when
    // names offer it, else the preferred language (Farsi), else the first.
    static QString Preselected(const QStringList &names, const QLocale &system);
    static QString Domain(const QString &language);
    static bool InstallCatalogue(QTranslator &translator, const QString &language);

    static QString StyleSheet();
};
