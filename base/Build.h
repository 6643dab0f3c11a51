#pragma once

#include <QString>

// Build constants of this player and the service addresses made from them.
// Every folder may use these; start-up fills in domain once the language is
// known.
constexpr int kPlatform = 2;   // platform number sent to the course service
constexpr int kBuild = 33;     // build number; the version's last component
constexpr char kVersion[] = "5.3.3.33";
constexpr char kAppName[] = "TesraPlayer";
extern const char kLanguages[];  // languages offered, "&" between names (a build setting)
constexpr char kDesktopId[] = "org.tesraplayer.TesraPlayer";  // desktop entry, icon and metainfo name
constexpr char kPreferredLanguage[] = "fa";

// The course-service endpoint: https://<host>/?p=<platform>&v=<build>&u=<publisher>.
extern const QString API;
// The help-site base: <host>/<two-letter language>; empty until the language is known.
extern QString domain;
