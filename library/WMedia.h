#pragma once

#include "library/WContent.h"
#include "widgets/WSlider.h"

#include <QDir>


// A video or audio lesson line. Besides opening on a left click it has a
// menu (right click or touch-and-hold) to queue its file for download or to
// delete its files.
class WMedia : public WContent
{
    Q_OBJECT
public:
    WMedia(int number, const QJsonObject &entry, WSegment *segment, WExam *gate, const QByteArray &lid, const QByteArray &cid,
           const QDir &folder);

    // The lesson menu at a global position.
    void Menu(const QPoint &globalPos);
    // The variant the settings choose for this lesson and its file.
    bool Low() const;
    QString File() const;
    // Puts the chosen variant on the download queue of the open course;
    // answers the new row's id, or 0 when the queue refused it (already
    // queued) or no course is open.
    qint64 AddDownload();

    bool audio;
    qint64 sizes[2];  // bytes of the normal and the low-complexity file
    int hosts[2];     // host-group masks of the two files
    QString title;    // "name" as written
    QString picture;  // shown while an audio lesson plays
    QByteArray lid;   // the course it belongs to
    QByteArray cid;
    QDir folder;      // the course's storage folder
    Chapters chapters;

protected:
    bool event(QEvent *event) override;
};
