#pragma once

#include <QDir>
#include <QFrame>
#include <QPixmap>

// The picture viewer of the player screen: a picture of the open course's
// image store centred in front of a blurred, enlarged copy of itself. It
// shows the course picture while nothing plays and an audio lesson's
// picture while it plays. GUI thread.
class MImage : public QFrame
{
    Q_OBJECT
public:
    explicit MImage(QWidget *parent = nullptr);

    // Shows the picture name of the folder, or hides the viewer when there
    // is no such readable picture (or name is not a plain file name).
    void Show(const QString &name);

    // Where paintEvent draws in a w x h viewer: the backdrop, a square a
    // little larger than the longer side, and the picture, a square of two
    // thirds of the shorter side, both centred.
    static QRect BackdropRect(int w, int h);
    static QRect PictureRect(int w, int h);

    // The image store of the open course.
    void SetFolder(const QDir &store) { folder = store; }
    const QDir &Folder() const { return folder; }
    const QPixmap &Picture() const { return picture; }
    const QPixmap &Backdrop() const { return backdrop; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QDir folder;
    QPixmap picture;
    QPixmap backdrop;  // the picture blurred
};
