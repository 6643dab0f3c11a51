/*
 * Decodes single pictures out of a lesson file on the caller's thread, reading the disk through
 * its own FFmpeg read and seek callbacks. Each public call first goes through Open, which sets up
 * reader, demuxer and decoder once and tries again on later calls if that failed. The request
 * becomes a picture number and the seek point before it, and Decode runs from there and converts
 * the result to RGB32. Demuxer, decoder and read position are kept between calls, so Decode
 * repositions and flushes them before it reads.
 */
#include "PictureGrab.h"

#include "playback/LocalFile.h"
#include "playback/OrviFormat.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

namespace {
constexpr int kBufferSize = 65536;
}

PictureGrab::PictureGrab(const QString &path) : path(path) {}

PictureGrab::~PictureGrab()
{
    // The format context does not own the custom reader.
    codec.reset();
    // Must come before io: left to the members' reverse declaration order, io would go first while
    // the format still points to it through pb.
    format.reset();
    io.reset();
}

bool PictureGrab::Open()
{
    // A file that could not be opened may be, once more of it is on disk.
    if (format)
        return true;
    // Clears what a failed attempt left behind, so that each try starts with a fresh reader at
    // position 0.
    codec.reset();
    io.reset();
    file.close();
    position = 0;
    if (LocalFile::OpenRead(file, path) != QFileDevice::NoError)
        return false;
    auto *buffer = static_cast<unsigned char *>(av_malloc(kBufferSize));
    if (buffer)
        io.reset(avio_alloc_context(buffer, kBufferSize, 0, this, &PictureGrab::Read, nullptr, &PictureGrab::Seek));
    if (!io) {
        av_free(buffer);
        return false;
    }
    AVFormatContext *context = avformat_alloc_context();
    if (!context)
        return false;
    context->pb = io.get();
    // avformat_open_input frees the context when it fails.
    if (avformat_open_input(&context, "", OrviFormat::Input(), nullptr) < 0)
        return false;
    format.reset(context);
    OrviFormat::Info info;
    // The video is taken from stream index 1 below, hence the need for at least two streams.
    if (!OrviFormat::Describe(context, &info) || !info.hasVideo || context->nb_streams < 2) {
        format.reset();
        return false;
    }
    video = context->streams[1];
    const AVCodec *decoder = avcodec_find_decoder(video->codecpar->codec_id);
    codec.reset(decoder ? avcodec_alloc_context3(decoder) : nullptr);
    // An empty index is refused here because Decode clamps to count - 1, which must not fall below
    // the seek point.
    if (!codec || avcodec_parameters_to_context(codec.get(), video->codecpar) < 0 ||
        avcodec_open2(codec.get(), decoder, nullptr) < 0 || avformat_index_get_entries_count(video) <= 0) {
        codec.reset();
        format.reset();
        return false;
    }
    const AVRational fps = video->avg_frame_rate;
    // Without a frame rate this stays 0: At and SeekPointAt then give up, while Exact still works
    // by picture number.
    rate = fps.num > 0 && fps.den > 0 ? av_q2d(fps) : 0;
    return true;
}

QImage PictureGrab::Exact(int picture, const QSize &fit)
{
    if (!Open())
        return QImage();
    return Decode(OrviFormat::SeekPointBefore(video, picture), picture, fit);
}

QImage PictureGrab::At(double second, const QSize &fit, bool quick)
{
    if (!Open() || rate <= 0)
        return QImage();
    // Rounds down to the picture on screen: at 25 pictures a second, 2.5 s gives 62. With a seek
    // point at 50, quick decodes only 50, otherwise 50 to 62 are decoded.
    const int picture = int(second * rate);
    const int key = OrviFormat::SeekPointBefore(video, picture);
    return Decode(key, quick ? key : picture, fit);
}

int PictureGrab::SeekPointAt(double second)
{
    if (!Open() || rate <= 0)
        return -1;
    return OrviFormat::SeekPointBefore(video, int(qMax(0.0, second) * rate));
}

QImage PictureGrab::Decode(int key, int picture, const QSize &fit)
{
    const int count = avformat_index_get_entries_count(video);
    // A number past the end gives the last indexed picture.
    picture = qBound(key, picture, count - 1);
    const int64_t place = OrviFormat::PlaceAt(format.get(), avformat_index_get_entry(video, key)->pos);
    if (place < 0)
        return QImage();
    OrviFormat::SetCursor(format.get(), place);
    avformat_flush(format.get());
    avio_flush(format->pb);
    // The previous call may have left the decoder drained or holding later pictures; unflushed, it
    // would refuse packets or upset the count below.
    avcodec_flush_buffers(codec.get());
    std::unique_ptr<AVPacket, AVFree> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, AVFree> frame(av_frame_alloc());
    if (!packet || !frame)
        return QImage();
    // Pictures come out of the decoder in display order from the seek
    // point's on; the end of the file (or of what is on disk) lets out
    // the ones it holds back.
    int next = key;
    bool found = false;
    bool draining = false;
    while (!found) {
        int sent;
        if (!draining) {
            const int read = av_read_frame(format.get(), packet.get());
            if (read == AVERROR(EAGAIN))
                return QImage();  // a packet not all on disk
            if (read < 0) {
                draining = true;
                // A null packet puts the decoder into draining, so it gives up the pictures it
                // still holds.
                sent = avcodec_send_packet(codec.get(), nullptr);
            } else if (packet->stream_index != video->index) {
                av_packet_unref(packet.get());
                continue;
            } else {
                sent = avcodec_send_packet(codec.get(), packet.get());
                av_packet_unref(packet.get());
            }
        } else {
            sent = 0;
        }
        if (sent < 0 && sent != AVERROR_EOF && sent != AVERROR(EAGAIN))
            return QImage();
        bool any = false;
        while (!found && avcodec_receive_frame(codec.get(), frame.get()) >= 0) {
            any = true;
            // Pictures are counted, not matched by timestamp: from key 50 to picture 52, two are
            // dropped and the third is kept.
            found = next++ == picture;
            if (!found)
                av_frame_unref(frame.get());
        }
        // A drained decoder with nothing more to give ends the search, which would otherwise loop
        // forever.
        if (draining && !any && !found)
            return QImage();
    }
    QSize size(frame->width, frame->height);
    if (!fit.isEmpty())
        size.scale(fit, Qt::KeepAspectRatio);
    // A narrow fit can round a side to 0: 1920x1080 into 1x5 gives 1x0, raised here to 1x1.
    size = size.expandedTo(QSize(1, 1));
    QImage image(size, QImage::Format_RGB32);
    std::unique_ptr<SwsContext, AVFree> scaler(sws_getContext(frame->width, frame->height,
                                                              AVPixelFormat(frame->format), size.width(),
                                                              size.height(), AV_PIX_FMT_RGB32, SWS_BICUBIC,
                                                              nullptr, nullptr, nullptr));
    if (!scaler || image.isNull())
        return QImage();
    uint8_t *planes[4] = {image.bits(), nullptr, nullptr, nullptr};
    const int strides[4] = {int(image.bytesPerLine()), 0, 0, 0};
    sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, planes, strides);
    return image;
}

int PictureGrab::Read(void *opaque, uint8_t *buffer, int size)
{
    // opaque is the this pointer handed over in Open; the class cannot be copied, so it stays
    // valid as long as io.
    return static_cast<PictureGrab *>(opaque)->ReadFile(buffer, size);
}

int PictureGrab::ReadFile(uint8_t *buffer, int size)
{
    // What is on disk now; a short read at its end makes the demuxer
    // answer EAGAIN for the packet it cut.
    if (!file.seek(position))
        return AVERROR(EIO);
    const qint64 count = file.read(reinterpret_cast<char *>(buffer), size);
    if (count < 0)
        return AVERROR(EIO);
    position += count;
    // FFmpeg expects AVERROR_EOF, not 0, when there is nothing left to read.
    return count ? int(count) : AVERROR_EOF;
}

int64_t PictureGrab::Seek(void *opaque, int64_t offset, int whence)
{
    auto *grab = static_cast<PictureGrab *>(opaque);
    // A size query, not a move: position stays as it is.
    if (whence & AVSEEK_SIZE)
        return grab->file.size();
    grab->position = offset;
    return 0;
}
