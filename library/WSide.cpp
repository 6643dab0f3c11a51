/*
 * Holds the pages of the side panel in one layout and switches between them, with Show hiding the
 * others first. Home rebuilds the course list from the database and ends on the list or on the
 * empty notice. ShowCourse fills the course and notes pages from an opened course, and the notes
 * page returns to the course rather than to Home. The download, settings and import pages come
 * from outside through SetPages and may be null. ShowCourse disables the course list and Home
 * enables it again.
 */
#include "WSide.h"

#include "base/TextDirection.h"
#include "library/LibraryHost.h"
#include "widgets/BButton.h"
#include "library/SCourse.h"
#include "library/SCourses.h"
#include "library/SNotes.h"
#include "library/WCourse.h"
#include "widgets/WPane.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>

WSide::WSide(LibraryHost *host, QWidget *parent) : QWidget(parent), host(host)
{
    setObjectName(QStringLiteral("side"));
    setAttribute(Qt::WA_StyledBackground);
    // With the size hint ignored and no minimum height, a tall page cannot force the panel, and so
    // the window, to grow; the width is fixed below.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setFixedWidth(350);
    setMinimumHeight(0);
    setLayoutDirection(TextDirection::Interface());
    layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    courses = new SCourses(host);
    layout->addWidget(courses);
    course = new SCourse(host);
    layout->addWidget(course);
    notes = new SNotes();
    notes->hide();
    layout->addWidget(notes);
    auto *notesButton = new BButton(QStringLiteral("notes"), SNotes::tr("Notes"), 18, 30);
    notesButton->setObjectName(QStringLiteral("notesButton"));
    QHBoxLayout *courseRow = static_cast<WPane *>(course)->Row();  // SCourse's own Row is its item rows
    courseRow->insertWidget(courseRow->count() - 1, notesButton);   // before the search button
    connect(notesButton, &QPushButton::clicked, this, &WSide::ShowNotes);
    connect(notes, &WPane::Back, this, [this] { Show(course); });

    // The notice of an empty library keeps the course list's header.
    empty = new WPane();
    empty->Title()->setText(SCourses::tr("Courses List"));
    empty->BackButton()->hide();
    auto *emptyDownloads = new BButton(QStringLiteral("download"), SCourses::tr("Scheduled Downloads"), 18, 30);
    auto *emptySettings = new BButton(QStringLiteral("setting"), SCourses::tr("Settings"), 18, 30);
    empty->Row()->addWidget(emptyDownloads);
    empty->Row()->addWidget(emptySettings);
    auto *notice = new QVBoxLayout(empty->Content());
    notice->setContentsMargins(25, 25, 25, 25);
    notice->setSpacing(20);
    notice->addStretch(1);
    auto *text = new QLabel(tr("Empty Library."), empty->Content());
    text->setObjectName(QStringLiteral("desc"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    notice->addWidget(text);
    addButton = new QPushButton(tr("Add Course"), empty->Content());
    addButton->setObjectName(QStringLiteral("submit"));
    addButton->setCursor(Qt::PointingHandCursor);
    addButton->setFocusPolicy(Qt::TabFocus);
    addButton->setStyleSheet(QStringLiteral("padding: 7px 20px 9px"));
    notice->addWidget(addButton, 0, Qt::AlignCenter);
    notice->addStretch(2);
    layout->addWidget(empty);

    // The empty notice has no adding or paging logic of its own: its buttons lead to the same
    // slots as those of the course list.
    connect(addButton, &QPushButton::clicked, courses, &SCourses::AddCourse);
    connect(courses, &SCourses::DownloadsWanted, this, &WSide::Download);
    connect(emptyDownloads, &QPushButton::clicked, this, &WSide::Download);
    connect(courses, &SCourses::SettingsWanted, this, &WSide::Setting);
    connect(emptySettings, &QPushButton::clicked, this, &WSide::Setting);
}

// A null page is skipped here and wherever pages are hidden. Only a page that is a WPane has a
// Back signal to connect; any other must find its own way to Home.
void WSide::SetPages(QWidget *downloadList, QWidget *settingsPage, QWidget *importPage)
{
    downloads = downloadList;
    settings = settingsPage;
    imports = importPage;
    for (QWidget *page : {downloads, settings, imports}) {
        if (!page)
            continue;
        if (auto *pane = qobject_cast<WPane *>(page))
            connect(pane, &WPane::Back, this, &WSide::Home);
        layout->addWidget(page);
    }
}

void WSide::Home()
{
    // 1.-2.
    for (QWidget *page : {static_cast<QWidget *>(course), static_cast<QWidget *>(notes), settings, downloads, imports,
                          static_cast<QWidget *>(courses), static_cast<QWidget *>(empty)})
        if (page)
            page->hide();
    courses->CloseSearch();

    // 3. The list is refilled in its place: taken out of the scroll area,
    // a widget and everything in it has its style worked out anew. An
    // entry whose course row is unchanged stays, its text laid out
    // already; the others leave hidden, through the event loop, as this
    // may run from a timer an entry owns.
    auto *list = qobject_cast<QVBoxLayout *>(courses->Content()->layout());
    // The cast also gives null when no layout is set yet, so the first call creates it and later
    // calls reuse it.
    if (!list) {
        list = new QVBoxLayout(courses->Content());
        list->setContentsMargins(15, 15, 15, 15);
        list->setSpacing(15);
    }
    QHash<QByteArray, WCourse *> kept;  // by lid and cid
    // takeAt hands over the layout item but not the widget, so deleting the item leaves the entry
    // alive in kept. The stretch from the last run has no such widget and simply goes.
    while (QLayoutItem *item = list->takeAt(0)) {
        if (auto *entry = qobject_cast<WCourse *>(item->widget()))
            kept.insert(entry->Lid() + entry->Cid(), entry);
        delete item;
    }
    const auto retire = [](WCourse *entry) {
        entry->hide();
        entry->deleteLater();
    };
    // A rebuilt list starts at its top.
    courses->Scroll()->verticalScrollBar()->setValue(0);

    // 4.-5. Most recently opened first; never-opened courses (NULL) last.
    QSqlQuery query;
    query.exec(QStringLiteral("SELECT lid, cid, path, info FROM courses ORDER BY last DESC"));
    // After a failed query the list stays empty: every kept entry is retired below and the empty
    // notice shows.
    if (query.lastError().type() != QSqlError::NoError) {
        if (host)
            host->DbError(query.lastError());
    } else {
        while (query.next()) {
            const QByteArray lid = query.value(0).toByteArray();
            const QByteArray cid = query.value(1).toByteArray();
            const QString path = query.value(2).toString();
            const QString info = query.value(3).toString();
            // Taking the entry out of kept marks it as still in use; what remains there after the
            // loop belongs to courses no longer in the table.
            WCourse *entry = kept.take(lid + cid);
            // An entry gets its path and info only when constructed, so a change in either needs a
            // new one. Progress alone is refreshed in place.
            if (entry && (entry->Path() != path || entry->Info() != info)) {
                retire(entry);
                entry = nullptr;
            }
            if (!entry)
                entry = new WCourse(host, lid, cid, path, info);
            else {
                entry->ShowProgress();  // lessons were watched since it was made
                // isHidden tells whether the entry itself was hidden. isVisible would not do here,
                // as the whole page is hidden and it would be false for each entry.
                if (entry->isHidden())
                    entry->show();  // filtered out by the last search
            }
            list->addWidget(entry);
        }
    }
    for (WCourse *entry : qAsConst(kept))
        retire(entry);

    // 6.
    if (list->count() == 0) {
        Show(empty);
        return;
    }
    // Added only after the count was tested, since the stretch is a layout item too and the list
    // would never count as empty.
    list->addStretch(1);
    Show(courses);
    // Input that queued up while the list was disabled is delivered before it is enabled, so a
    // stale click does not open a course.
    QCoreApplication::processEvents();
    courses->setEnabled(true);
}

void WSide::Download()
{
    // Emitted before the page changes, and even when there is no page to show; Setting and Import
    // do the same.
    emit PageOpening();
    if (downloads)
        Show(downloads);
}

void WSide::Setting()
{
    emit PageOpening();
    if (settings)
        Show(settings);
}

void WSide::Import()
{
    emit PageOpening();
    if (imports)
        Show(imports);
}

void WSide::Show(QWidget *page)
{
    // Adds a page that is not yet in the layout. The others are hidden before this one shows, so
    // two pages never share the panel's height; a null page leaves all of them hidden.
    if (page && layout->indexOf(page) < 0)
        layout->addWidget(page);
    for (QWidget *each : {static_cast<QWidget *>(courses), static_cast<QWidget *>(course),
                          static_cast<QWidget *>(notes), static_cast<QWidget *>(empty), downloads, settings, imports})
        if (each && each != page)
            each->hide();
    if (page)
        page->show();
}

void WSide::ShowCourse(const CourseOpening::Course &opened)
{
    QCoreApplication::processEvents();
    courses->setEnabled(false);
    // A second pass while the list is disabled, so that clicks still waiting reach it without
    // effect. Home enables it again.
    QCoreApplication::processEvents();
    courses->hide();
    if (settings)
        settings->hide();
    // The course page must be filled first, because the notes page is given its Outline.
    course->Course(opened.lid, opened.cid, opened.folder, opened.info, opened.data, opened.user);
    notes->Course(opened.lid, opened.cid, opened.info.value(QLatin1String("name")).toString(), course->Outline());
    Show(course);
}

void WSide::ShowNotes()
{
    // Reloaded on each showing, before the page appears, so it does not come up with its earlier
    // content.
    notes->Reload();
    Show(notes);
}
