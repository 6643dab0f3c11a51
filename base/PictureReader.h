#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

class QIODevice;

// Every picture that comes from outside the program (course covers, exam
// and page pictures, pictures fetched from the course service, a learner's
// own pictures) is decoded here, never by QImage or QPixmap directly: its
// size is read from the header first, and a picture of more than kMaxPixels
// is scaled down while it is read where the format can do that (JPEG) and
// refused otherwise. A picture of a few hundred kilobytes can declare
// 20000 x 20000 pixels, gigabytes once decoded, and Qt 5 has no allocation
// limit of its own; Qt's other formats decode the whole picture even when
// asked for a smaller one. Any thread.
class PictureReader
{
public:
    // 4096 x 4096: 64 MiB decoded at four bytes a pixel; far above what
    // any cover or question picture needs on a screen.
    static constexpr qint64 kMaxPixels = 4096LL * 4096;

    // The picture in file, within the limit; a null image when it is no
    // picture or is too large to read within the limit.
    static QImage Read(const QString &file);
    // The same for a picture held in memory (an answer's body).
    static QImage Decode(const QByteArray &bytes);
    // The size Read gives for file, from the header alone; invalid when
    // Read would give a null image for its size.
    static QSize Size(const QString &file);

private:
    static QImage Read(QIODevice *device);
    static QSize Size(QIODevice *device);
};
