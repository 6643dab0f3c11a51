/*
 * Turns build-time macros into values the program reads.
 */
#include "Build.h"

// Each arg() fills the lowest-numbered marker left, so their order matters.
const QString API = QStringLiteral("https://" TP_SERVICE_HOST "/?p=%1&v=%2&u=%3")
                        .arg(kPlatform)
                        .arg(kBuild)
                        .arg(QStringLiteral(TP_PUBLISHER).toLower());
QString domain;
const char kLanguages[] = TP_LANGUAGES;
