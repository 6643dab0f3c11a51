/*
 * Renders SVG text into any rectangle or pixmap, parsing it anew at each paint; mode and state are
 * ignored, so a disabled icon looks the same.
 */
#include "SVGIconEngine.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

SVGIconEngine::SVGIconEngine(const QByteArray &svg) : data(svg) {}

void SVGIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State)
{
    QSvgRenderer renderer(data);
    renderer.render(painter, rect);
}

QPixmap SVGIconEngine::pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state)
{
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage holds uninitialized pixels, which would show wherever the SVG draws nothing.
    image.fill(Qt::transparent);
    QPixmap pixmap = QPixmap::fromImage(image, Qt::NoOpaqueDetection);
    QPainter painter(&pixmap);
    paint(&painter, QRect(QPoint(0, 0), size), mode, state);
    return pixmap;
}

QIconEngine *SVGIconEngine::clone() const
{
    return new SVGIconEngine(data);
}
