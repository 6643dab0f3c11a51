#pragma once

#include "library/CourseOpening.h"

#include <QWidget>

class QPushButton;
class QVBoxLayout;
class SCourse;
class SCourses;
class SNotes;
class WPane;
class LibraryHost;

// The side panel: it holds the pages (course list, course page, the
// course's notes, download list, settings, folder import) and shows at most one of them. The library's pages are
// its own; the download list and the settings page are made by the window
// and given to it. While the library holds no course a notice that offers
// to add one stands in for the course list.
class WSide : public QWidget
{
    Q_OBJECT
public:
    // parent: the window whose layout takes the panel. Made there, the
    // panel's pages are not restyled when the layout takes it.
    explicit WSide(LibraryHost *host = nullptr, QWidget *parent = nullptr);

    // Takes the pages that are not the library's (made by the window once
    // at start-up); their back buttons return to the course list.
    void SetPages(QWidget *downloads, QWidget *settings, QWidget *imports = nullptr);
    // Shows the course list, rebuilt from the database.
    void Home();
    // Show the download list and the settings page.
    void Download();
    void Setting();
    // Show the page of the folder import.
    void Import();
    // Makes page the only visible page; pages are added on first show.
    void Show(QWidget *page);
    // Builds the page of a course that opened and shows it in place of the
    // course list.
    void ShowCourse(const CourseOpening::Course &opened);
    // Shows the open course's notes page (its back button returns to the
    // course page).
    void ShowNotes();

    SCourses *CourseList() const { return courses; }
    SCourse *CoursePage() const { return course; }
    SNotes *NotesPage() const { return notes; }
    // The notice of an empty library.
    WPane *EmptyNotice() const { return empty; }

signals:
    // The download list or the settings page is about to show: the player
    // screen drops its overlays.
    void PageOpening();

private:
    LibraryHost *host;
    QVBoxLayout *layout;
    SCourses *courses;             // the course list page
    SCourse *course;               // the open course's page, rebuilt per course
    SNotes *notes;                 // the open course's notes
    WPane *empty;                  // the notice of an empty library
    QPushButton *addButton;        // the notice's "Add Course", object name "submit"
    QWidget *downloads = nullptr;  // the download list page
    QWidget *settings = nullptr;   // the settings page
    QWidget *imports = nullptr;    // the folder import's page
};
