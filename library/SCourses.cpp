#include "SCourses.h"

#include "app/WDialog.h"
#include "library/LibraryHost.h"
#include "library/BButton.h"
#include "library/CourseImport.h"
#include "library/WCourse.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>

SCourses::SCourses(LibraryHost *host) : host(host)
{
    title->setText(tr("Courses List"));
    back->hide();  // the course list is the top page
    addButton = new BButton(QStringLiteral("add"), tr("Add Course"), 18, 30);
    downloadButton = new BButton(QStringLiteral("download"), tr("Scheduled Downloads"), 18, 30);
    settingButton = new BButton(QStringLiteral("setting"), tr("Settings"), 18, 30);
    // After the stretch, before the search button the frame appended.
    rowLayout->insertWidget(rowLayout->indexOf(searchButton), addButton);
    rowLayout->addWidget(downloadButton);
    rowLayout->addWidget(settingButton);
    connect(addButton, &QPushButton::clicked, this, &SCourses::AddCourse);
}

void SCourses::Search(const QString &text)
{
    for (WCourse *entry : content->findChildren<WCourse *>(QString(), Qt::FindDirectChildrenOnly))
        entry->setVisible(text.isEmpty() || entry->nameKey.contains(text, Qt::CaseSensitive) ||
                          entry->descKey.contains(text, Qt::CaseSensitive));
}

void SCourses::AddCourse()
{
    const QString folder = QFileDialog::getExistingDirectory(window(), tr("Choose Course Folder"), QDir::homePath(),
                                                             QFileDialog::ShowDirsOnly);
    if (!folder.isEmpty())
        AddFolder(folder);
}

bool SCourses::Import(const QString &folder, QByteArray *lid, QByteArray *cid)
{
    CourseImport::Package added;
    const QString error = CourseImport::Add(folder, nullptr, &added);
    if (!error.isEmpty()) {
        (new WDialog(window()))->Button(tr("OK"), nullptr)->Message(error.toHtmlEscaped(), true);
        return false;
    }
    *lid = added.lid;
    *cid = added.cid;
    return true;
}

void SCourses::AddFolder(const QString &folder)
{
    QByteArray lid, cid;
    if (Import(folder, &lid, &cid) && host)
        host->Home();
}

void SCourses::OpenFolder(const QString &folder)
{
    QByteArray lid, cid;
    if (!Import(folder, &lid, &cid) || !host)
        return;
    host->CloseCourse();
    host->Home();
    host->Course(lid, cid);
}
