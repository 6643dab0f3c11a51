/*
 * Stretches a picture over the label and derives the height from the width on each resize.
 */
#include "LImage.h"

#include <QResizeEvent>

LImage::LImage(const QPixmap &pixmap, QWidget *parent)
    : QLabel(parent), naturalWidth(pixmap.width()), naturalHeight(pixmap.height())
{
    setObjectName(QStringLiteral("image"));
    setScaledContents(true);
    setMinimumSize(1, 1);
    setPixmap(pixmap);
}

void LImage::resizeEvent(QResizeEvent *event)
{
    // An 800x600 picture at width 400 gets height 300; a null pixmap has width 0 and must not
    // divide.
    if (naturalWidth != 0)
        setFixedHeight(int(qint64(width()) * naturalHeight / naturalWidth));
    QLabel::resizeEvent(event);
}
