/*
 * Builds a PNG in memory by feeding one scanline to zlib height times, so the raw picture never
 * exists and only its compressed form takes room.
 */
#include "FlatPng.h"

#include <QtEndian>

#include <zlib.h>

namespace FlatPng {

QByteArray Grey(quint32 width, quint32 height)
{
    const auto put32 = [](QByteArray *out, quint32 v) {
        const quint32 be = qToBigEndian(v);
        out->append(reinterpret_cast<const char *>(&be), 4);
    };
    // The CRC covers the type and the body but not the length, hence the joined copy.
    const auto chunk = [&put32](QByteArray *out, const char *type, const QByteArray &body) {
        put32(out, quint32(body.size()));
        const QByteArray typed = QByteArray(type, 4) + body;
        out->append(typed);
        put32(out, quint32(crc32(0, reinterpret_cast<const Bytef *>(typed.constData()), uInt(typed.size()))));
    };
    QByteArray header;
    put32(&header, width);
    put32(&header, height);
    header.append(char(8)).append(QByteArray(4, '\0'));  // 8-bit grey, no interlace
    // One filter byte, then one byte per pixel: width 640 gives 641.
    QByteArray row(int(width) + 1, '\x80');
    row[0] = 0;  // no filter
    QByteArray idat;
    QByteArray buffer(1 << 16, '\0');
    z_stream z{};
    deflateInit(&z, Z_BEST_SPEED);
    // The extra round at y == height brings no input and only finishes the stream.
    for (quint32 y = 0; y <= height; ++y) {
        z.next_in = reinterpret_cast<Bytef *>(row.data());
        z.avail_in = y < height ? uInt(row.size()) : 0;
        // A full buffer may mean more output is waiting, so deflate runs again until it leaves
        // room.
        do {
            z.next_out = reinterpret_cast<Bytef *>(buffer.data());
            z.avail_out = uInt(buffer.size());
            deflate(&z, y < height ? Z_NO_FLUSH : Z_FINISH);
            idat.append(buffer.constData(), buffer.size() - int(z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    chunk(&png, "IHDR", header);
    chunk(&png, "IDAT", idat);
    chunk(&png, "IEND", QByteArray());
    return png;
}

} // namespace FlatPng
