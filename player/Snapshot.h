#pragma once

#include <QObject>
#include <QThreadPool>

// Saves the picture on screen as a PNG file at the lesson's own size into
// the user's Pictures folder, as TesraPlayer/<course>/<lesson> <mm-ss>.png,
// never over a file that is there (" (2)", " (3)", ... are added). The
// picture is decoded again from the lesson file, off the GUI thread. GUI
// thread; the object waits for its work when it goes.
class Snapshot : public QObject
{
    Q_OBJECT
public:
    explicit Snapshot(QObject *parent = nullptr);
    ~Snapshot() override;

    // file: the lesson file; picture: the place of the picture on screen
    // in display order; second: its time; course and lesson: their names.
    void Take(const QString &file, int picture, int second, const QString &course, const QString &lesson);
    // The folder under the user's Pictures folder that snapshots go to.
    static QString Folder();
    // Writes image to folder as "<name>.png", or "<name> (n).png" with the
    // first n from 2 on that names no file yet; answers the path, or an
    // empty string when it could not be written.
    static QString Save(const QImage &image, const QString &folder, const QString &name);

signals:
    // A snapshot was saved at path, or (an empty path) could not be.
    void Saved(const QString &path);

private:
    QThreadPool pool;
};
