#pragma once

#include "library/WContent.h"

// A video or audio lesson line. Besides opening on a left click it has a
// menu (right click or touch-and-hold) to queue its file for download (not
// a local lesson's: nothing serves it) or to delete its files; both go to
// the window that holds the page.
class WMedia : public WContent
{
    Q_OBJECT
public:
    WMedia(int number, const CourseItem &lesson, WSegment *segment);

    // The lesson menu at a global position.
    void Menu(const QPoint &globalPos);
    // Puts the chosen variant on the download queue; answers the new row's
    // id, or 0 when the queue refused it (already queued) or no window
    // holds the line.
    qint64 AddDownload();

protected:
    bool event(QEvent *event) override;
};
