#pragma once

#include "playback/AVFree.h"

#include <QFile>
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

struct AVStream;

// Single pictures of a lesson file, decoded on the calling thread apart
// from playback: a snapshot at the lesson's own size, a preview over the
// seek bar. Only the bytes on disk are read: a picture whose packets are not
// all there yet (a lesson still downloading) gives a null image, as does a
// file that cannot be read. One object per file and thread.
class PictureGrab
{
public:
    explicit PictureGrab(const QString &path);
    ~PictureGrab();
    PictureGrab(const PictureGrab &) = delete;
    PictureGrab &operator=(const PictureGrab &) = delete;

    // Picture number picture (its place in display order, from 0) exactly,
    // decoded from the seek point before it, as RGB32 fitted into fit
    // keeping its shape (an empty fit: the lesson's own size).
    QImage Exact(int picture, const QSize &fit = QSize());
    // The picture shown at second, or the one of the seek point before it
    // when that is as close as one decoded picture gets (quick is true).
    QImage At(double second, const QSize &fit, bool quick);
    // The seek point whose picture shows at or before second (a place in
    // display order), or -1 when the file cannot be read.
    int SeekPointAt(double second);
    // Pictures a second; 0 until opened or without pictures.
    double Rate() const { return rate; }

private:
    bool Open();
    // Decodes from the seek point key (a place in the video index) up to
    // picture, and converts it.
    QImage Decode(int key, int picture, const QSize &fit);
    int ReadFile(uint8_t *buffer, int size);
    static int Read(void *opaque, uint8_t *buffer, int size);
    static int64_t Seek(void *opaque, int64_t offset, int whence);

    const QString path;
    double rate = 0;
    qint64 position = 0;  // of the custom reader
    QFile file;
    std::unique_ptr<AVFormatContext, AVFree> format;
    std::unique_ptr<AVIOContext, AVFree> io;  // freed after format
    std::unique_ptr<AVCodecContext, AVFree> codec;
    AVStream *video = nullptr;
};
