#pragma once

#include <QWidget>

class BButton;
class QVBoxLayout;
class WPane;

// The side panel: it holds the pages (course list, course page, download
// list, settings) and shows at most one of them.
class WSide : public QWidget
{
    Q_OBJECT
public:
    WSide();

    // Builds the pages that are made once at start-up.
    void Init();
    // Shows the course list.
    void Home();
    // Makes page the only visible page; pages are added on first show.
    void Show(QWidget *page);

    QVBoxLayout *layout;
    WPane *courses;            // the course list page
    BButton *downloadButton;   // header buttons of the course list
    BButton *settingButton;
    QWidget *course = nullptr;     // the open course's page, rebuilt per course
    QWidget *downloads = nullptr;  // the download list page
    QWidget *settings = nullptr;   // the settings page
};
