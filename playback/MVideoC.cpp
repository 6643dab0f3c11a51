#include "MVideoC.h"

#include <QImage>
#include <QPainter>

MVideoC::MVideoC(QWidget *parent) : QWidget(parent)
{
    // Every paint covers the whole widget (the picture or black), so what
    // lies under it is not painted first: a full-screen fill per picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void MVideoC::Size(const QPoint &position, const QSize &size)
{
    move(position);
    setFixedSize(size);
    target = QRect(QPoint(0, 0), size);
}

void MVideoC::Show(int w, int h)
{
    setVisible(w > 0);
    if (w == 0)
        return;
    Paint(nullptr);
    shownWidth = w;
    shownHeight = h;
}

void MVideoC::Paint(AVFrame *picture)
{
    frame.reset(picture);
    repaint();
}

void MVideoC::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    if (!frame) {
        painter.fillRect(target, Qt::black);
        return;
    }
    // The image only borrows the frame's first plane; the frame outlives it.
    const QImage image(frame->data[0], frame->width, frame->height, frame->linesize[0], QImage::Format_RGB32);
    painter.drawImage(target, image);
    ++drawn;
}
