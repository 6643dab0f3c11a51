/*
 * Show reads a picture and prepares its blurred copy once, so paintEvent only scales two ready
 * pixmaps into squares computed from the current widget size. Either both pixmaps are filled and
 * the frame is shown, or both are empty and it is hidden. SetFolder has to come before Show, which
 * looks names up in that folder.
 */
#include "MImage.h"

#include "base/CourseStore.h"
#include "base/PictureReader.h"

#include <QImage>
#include <QPainter>

// Exported by Qt Widgets (the blur of QGraphicsBlurEffect) without a
// public header.
QT_BEGIN_NAMESPACE
extern Q_WIDGETS_EXPORT void qt_blurImage(QPainter *p, QImage &blurImage, qreal radius, bool quality,
                                          bool alphaOnly, int transposed = 0);
QT_END_NAMESPACE

namespace {
constexpr qreal kBlurRadius = 60;      // px of the picture
constexpr qreal kBackdropOpacity = 0.8;
} // namespace

MImage::MImage(QWidget *parent) : QFrame(parent)
{
    hide();
}

void MImage::Show(const QString &name)
{
    picture = CourseStore::PictureName(name) ? QPixmap::fromImage(PictureReader::Read(folder.absoluteFilePath(name)))
                                              : QPixmap();
    if (picture.width() == 0) {
        backdrop = QPixmap();
        hide();
        return;
    }
    QImage source = picture.toImage();
    // A new pixmap has undefined content, so it is cleared before the blur is painted into it.
    backdrop = QPixmap(picture.size());
    backdrop.fill(Qt::transparent);
    QPainter painter(&backdrop);
    qt_blurImage(&painter, source, kBlurRadius, false, false);
    painter.end();
    show();
    update();
}

QRect MImage::BackdropRect(int w, int h)
{
    const int s = qMax(w, h);
    const int e = s / 60;
    return QRect((w - s) / 2 - e, (h - s) / 2, s + e, s + 2 * e);
}

QRect MImage::PictureRect(int w, int h)
{
    // For a 900 x 600 viewer m is 600 and t is 200, which gives a square of 400 at (250, 100).
    const int m = qMin(w, h);
    const int t = m / 3;
    return QRect((w - m + t) / 2, (h - m + t) / 2, m - t, m - t);
}

void MImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.setOpacity(kBackdropOpacity);
    painter.drawPixmap(BackdropRect(width(), height()), backdrop);
    painter.setOpacity(1.0);
    painter.drawPixmap(PictureRect(width(), height()), picture);
}
