#pragma once

#include "widgets/WSPane.h"

class BButton;
class LibraryHost;

// The course list, home page of the side panel: one entry per course of
// the library, the most recently opened first. WSide::Home rebuilds it from
// the database. Its header leads to adding a course, the download list and
// the settings.
class SCourses : public WSPane
{
    Q_OBJECT
public:
    explicit SCourses(LibraryHost *host);

    // Shows the entries whose name or description key contains text.
    void Search(const QString &text) override;

    // Asks for a course package folder and adds it (AddFolder).
    void AddCourse();
    // Adds the course package in folder to the library and rebuilds the
    // list; a faulty package shows its message and changes nothing. A
    // folder without a package is offered for import (ImportWanted).
    void AddFolder(const QString &folder);
    // Adds the course package in folder as AddFolder does, then opens it in
    // place of the open course (unless an exam attempt holds that one).
    void OpenFolder(const QString &folder);

signals:
    // The header's downloads and settings buttons were clicked.
    void DownloadsWanted();
    void SettingsWanted();
    // folder holds no course package: whoever imports folders looks at it
    // (an import opens the course when it is done).
    void ImportWanted(const QString &folder);

private:
    // A folder without a package, to be looked at for media; a missing
    // folder gets the package's message instead.
    static bool Importable(const QString &folder);
    // CourseImport::Add, with its message in a dialog when it fails.
    bool Import(const QString &folder, QByteArray *lid, QByteArray *cid);

    LibraryHost *host;
    BButton *settingButton;   // object name "settings"
    BButton *downloadButton;  // object name "downloads"
    BButton *addButton;       // object name "add"
};
