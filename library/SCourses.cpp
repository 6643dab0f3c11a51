/*
 * Sets up the header of the course list, filters its entries and decides what happens to a folder
 * the user chose. AddFolder and OpenFolder both ask Importable first: a folder without a package
 * leaves through ImportWanted, and everything else goes to Import, which shows its own error
 * dialog. After a successful import the host is told to go Home, and OpenFolder then has it open
 * the new course as well.
 */
#include "SCourses.h"

#include "widgets/WDialog.h"
#include "library/LibraryHost.h"
#include "widgets/BButton.h"
#include "library/CourseImport.h"
#include "library/WCourse.h"
#include "library/WSearch.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>

SCourses::SCourses(LibraryHost *host) : host(host)
{
    title->setText(tr("Courses List"));
    back->hide();  // the course list is the top page
    addButton = new BButton(QStringLiteral("add"), tr("Add Course"), 18, 30);
    downloadButton = new BButton(QStringLiteral("download"), tr("Scheduled Downloads"), 18, 30);
    settingButton = new BButton(QStringLiteral("setting"), tr("Settings"), 18, 30);
    addButton->setObjectName(QStringLiteral("add"));
    downloadButton->setObjectName(QStringLiteral("downloads"));
    settingButton->setObjectName(QStringLiteral("settings"));
    // After the stretch, before the search button the frame appended.
    rowLayout->insertWidget(rowLayout->indexOf(searchButton), addButton);
    // Appended, so these two follow the search button while the add button stands before it.
    rowLayout->addWidget(downloadButton);
    rowLayout->addWidget(settingButton);
    connect(addButton, &QPushButton::clicked, this, &SCourses::AddCourse);
    connect(downloadButton, &QPushButton::clicked, this, &SCourses::DownloadsWanted);
    connect(settingButton, &QPushButton::clicked, this, &SCourses::SettingsWanted);
}

void SCourses::Search(const QString &text)
{
    // The entries of the list's layout: entries of a list rebuilt a moment
    // ago may still wait for their deletion, hidden.
    QLayout *list = content->layout();
    for (int i = 0; list && i < list->count(); ++i) {
        // A layout item without a widget gives null here, and qobject_cast passes null on, so one
        // check skips spacers and other widgets alike.
        auto *entry = qobject_cast<WCourse *>(list->itemAt(i)->widget());
        if (!entry)
            continue;
        const bool shown = WSearch::Matches(entry->NameKey(), entry->DescKey(), text);
        // Showing an entry again polishes and lays it out: only on a change.
        if (entry->isHidden() == shown)
            entry->setVisible(shown);
    }
}

void SCourses::AddCourse()
{
    const QString folder = QFileDialog::getExistingDirectory(window(), tr("Choose Course Folder"), QDir::homePath(),
                                                             QFileDialog::ShowDirsOnly);
    // A cancelled dialog returns an empty string.
    if (!folder.isEmpty())
        AddFolder(folder);
}

bool SCourses::Import(const QString &folder, QByteArray *lid, QByteArray *cid)
{
    CourseImport::Package added;
    const QString error = CourseImport::Add(folder, nullptr, &added);
    // An empty message means success. lid and cid are written only then, and both must point to a
    // value.
    if (!error.isEmpty()) {
        (new WDialog(window()))->Button(tr("OK"), nullptr)->Message(error.toHtmlEscaped(), true);
        return false;
    }
    *lid = added.lid;
    *cid = added.cid;
    return true;
}

bool SCourses::Importable(const QString &folder)
{
    return QFileInfo(folder).isDir() && !CourseImport::IsPackage(folder);
}

void SCourses::AddFolder(const QString &folder)
{
    if (Importable(folder)) {
        emit ImportWanted(folder);
        return;
    }
    QByteArray lid, cid;
    if (Import(folder, &lid, &cid) && host)
        host->Home();
}

void SCourses::OpenFolder(const QString &folder)
{
    if (Importable(folder)) {
        emit ImportWanted(folder);
        return;
    }
    QByteArray lid, cid;
    // Import stands first in the condition, so the package is added even when there is no host to
    // open it.
    if (!Import(folder, &lid, &cid) || !host)
        return;
    // The open course is closed before the new one takes its place, and the list is brought up to
    // date in between.
    host->CloseCourse();
    host->Home();
    host->Course(lid, cid);
}
