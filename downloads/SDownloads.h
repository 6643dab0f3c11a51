#pragma once

#include <QByteArray>
#include <QWidget>

// The scheduled download queue. What exists so far is its hand-over with
// playback: a lesson that starts playing asks the queue to let go of that
// lesson's file, and the queue may go on once playback stops. The queue's
// worker, schedule and page come with the download list.
class SDownloads : public QWidget
{
    Q_OBJECT
public:
    explicit SDownloads(QWidget *parent = nullptr);

    // Sets the paused flag; mid names a media file the caller needs
    // released (may be empty).
    void Pause(bool paused, const QByteArray &mid);

    bool paused = false;
    QByteArray released;  // the file playback asked for last
};
