// The lesson container read as the decoder reads it: probed, opened through
// FFmpeg with the "orvi" input format over a custom reader, every packet
// read, then seeks of every mode, each followed by reading on. Stream
// probing (FFmpeg's own decoders on the packets) is left out: it is not the
// reader's code and would make each run many times slower.
#include "FuzzSupport.h"

#include "playback/OrviFormat.h"

#include <algorithm>
#include <cstring>
#include <memory>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

constexpr int kBuffer = 4096;        // bytes of the I/O buffer, small so that packets cross it
constexpr int kMaxReads = 100000;    // packets read per pass at most; the index bounds them anyway

struct Input
{
    const uint8_t *data;
    int64_t size;
    int64_t pos = 0;
};

int Read(void *opaque, uint8_t *buf, int size)
{
    auto *in = static_cast<Input *>(opaque);
    const int64_t n = std::min<int64_t>(in->size - in->pos, size);
    if (n <= 0)
        return AVERROR_EOF;
    memcpy(buf, in->data + in->pos, size_t(n));
    in->pos += n;
    return int(n);
}

int64_t Seek(void *opaque, int64_t offset, int whence)
{
    auto *in = static_cast<Input *>(opaque);
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE)
        return in->size;
    if (whence == SEEK_CUR)
        offset += in->pos;
    else if (whence == SEEK_END)
        offset += in->size;
    else if (whence != SEEK_SET)
        return AVERROR(EINVAL);
    if (offset < 0)
        return AVERROR(EINVAL);
    in->pos = offset;
    return offset;
}

struct IoFree
{
    void operator()(AVIOContext *io) const
    {
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
};
struct FormatFree
{
    void operator()(AVFormatContext *ctx) const { avformat_close_input(&ctx); }
};
struct PacketFree
{
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};

void ReadAll(AVFormatContext *ctx, AVPacket *pkt)
{
    for (int n = 0; n < kMaxReads; ++n) {
        const int r = av_read_frame(ctx, pkt);
        av_packet_unref(pkt);
        if (r < 0)
            return;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::Start();
    AVProbeData probe{nullptr, const_cast<uint8_t *>(data), int(size), nullptr};
    OrviFormat::Probe(&probe);

    Input in{data, int64_t(size)};
    auto *buffer = static_cast<uint8_t *>(av_malloc(kBuffer));
    if (!buffer)
        return 0;
    std::unique_ptr<AVIOContext, IoFree> io(avio_alloc_context(buffer, kBuffer, 0, &in, Read, nullptr, Seek));
    if (!io) {
        av_free(buffer);
        return 0;
    }
    AVFormatContext *raw = avformat_alloc_context();
    if (!raw)
        return 0;
    raw->pb = io.get();
    if (avformat_open_input(&raw, "", OrviFormat::Input(), nullptr) < 0)
        return 0;  // the context is freed on failure
    std::unique_ptr<AVFormatContext, FormatFree> ctx(raw);
    std::unique_ptr<AVPacket, PacketFree> pkt(av_packet_alloc());
    ReadAll(ctx.get(), pkt.get());

    OrviFormat::Info info;
    OrviFormat::Describe(ctx.get(), &info);
    const int stream = info.hasVideo ? 1 : 0;
    const int64_t end = int64_t(info.duration) * 1000000;
    const int modes[] = {0, AVSEEK_FLAG_BACKWARD, AVSEEK_FLAG_ANY, 16};
    const int64_t targets[] = {0, end / 2, end - 1, end, end + 1000000, -1, INT64_MAX};
    int k = 0;
    for (int64_t target : targets) {
        av_seek_frame(ctx.get(), stream, target, modes[k++ % 4]);
        avformat_flush(ctx.get());
        avio_flush(ctx->pb);
        for (int n = 0; n < 3; ++n) {
            if (av_read_frame(ctx.get(), pkt.get()) < 0)
                break;
            av_packet_unref(pkt.get());
        }
    }
    // Every audio entry the decoder's download scan reads.
    if (ctx->nb_streams > 0) {
        const int count = avformat_index_get_entries_count(ctx->streams[0]);
        for (int i = 0; i < count; ++i)
            avformat_index_get_entry(ctx->streams[0], i);
    }
    return 0;
}
