#include "PictureReader.h"

#include <QBuffer>
#include <QFile>
#include <QImageIOHandler>
#include <QImageReader>

#include <cmath>

namespace {

// Formats whose reader decodes straight to a smaller size (libjpeg's
// scaled decoding), so that memory follows the scaled size. Qt's PNG
// reader claims the option too but decodes everything first.
bool ScalesOnRead(const QByteArray &format)
{
    return format == "jpeg" || format == "jpg";
}

qint64 Pixels(const QSize &size)
{
    return qint64(size.width()) * size.height();
}

// The size the picture is read at: its own within the limit, scaled to
// fit the limit (keeping its shape) where the format scales on read,
// invalid otherwise.
QSize Planned(const QSize &natural, const QByteArray &format)
{
    if (!natural.isValid() || natural.isEmpty())
        return QSize();
    const qint64 pixels = Pixels(natural);
    if (pixels <= PictureReader::kMaxPixels)
        return natural;
    if (!ScalesOnRead(format))
        return QSize();
    // libjpeg decodes straight to a half, a quarter or an eighth (sides
    // rounded up): at one of those sizes nothing is scaled after it.
    for (int part = 2; part <= 8; part *= 2) {
        const QSize straight((natural.width() + part - 1) / part, (natural.height() + part - 1) / part);
        if (Pixels(straight) <= PictureReader::kMaxPixels)
            return straight;
    }
    const double factor = std::sqrt(double(PictureReader::kMaxPixels) / double(pixels));
    return QSize(qMax(1, int(natural.width() * factor)), qMax(1, int(natural.height() * factor)));
}

}  // namespace

QSize PictureReader::Size(QIODevice *device)
{
    QImageReader reader(device);
    return Planned(reader.size(), reader.format());
}

QImage PictureReader::Read(QIODevice *device)
{
    QImageReader reader(device);
    const QSize natural = reader.size();
    const QSize planned = Planned(natural, reader.format());
    if (!planned.isValid())
        return QImage();
    if (planned != natural)
        reader.setScaledSize(planned);
    QImage image = reader.read();
    // Never more than planned, whatever a reader made of the scaled size.
    if (Pixels(image.size()) > kMaxPixels)
        return QImage();
    return image;
}

QImage PictureReader::Read(const QString &file)
{
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        return QImage();
    return Read(&input);
}

QImage PictureReader::Decode(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return QImage();
    return Read(&buffer);
}

QSize PictureReader::Size(const QString &file)
{
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        return QSize();
    return Size(&input);
}
