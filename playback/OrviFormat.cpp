#include "playback/OrviFormat.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <vector>

extern "C" {
#include <libavutil/opt.h>
}

namespace {

constexpr int kFlagCleanupOnFailedHeader = 1;  // FF_FMT_INIT_CLEANUP of lavf's internal.h
constexpr uint32_t kMaxStoredSize = 1u << 29;  // FFmpeg keeps index sizes in a 30-bit signed field
constexpr int64_t kLastRuleEntries = 100;      // seeks never land among the last 99 packets
constexpr int64_t kMinEntryBytes = 2;          // an index entry is a descriptor and at least one size byte
constexpr int64_t kMaxEntries = (int64_t(1) << 32) / kMinEntryBytes;  // positions are 32-bit
constexpr uint64_t kBeyondEnd = uint64_t(1) << 32;  // how far past the last entry a seek may set the cursor
// s; the player counts seconds in int and adds jumps and differences to
// positions up to the duration, so a longer claim would overflow them.
constexpr uint32_t kMaxDuration = INT_MAX / 2;
constexpr int kModeForward = 16;
constexpr int kModeBackward = AVSEEK_FLAG_BACKWARD;

// The file-order index, compact: one 32-bit word an entry (stored size,
// type, audio bit), and per block of kBlock entries the position and the
// audio packets before its first entry. An entry's position and time are
// summed from its block's start, at most kBlock - 1 words away.
constexpr int kBlockBits = 6;
constexpr int64_t kBlock = int64_t(1) << kBlockBits;
constexpr uint32_t kSizeMask = kMaxStoredSize - 1;  // bits 0-28
constexpr int kTypeShift = 29;                      // bits 29-30
constexpr uint32_t kAudioBit = 1u << 31;

uint32_t Pack(uint32_t size, uint8_t type, bool audio)
{
    return size | uint32_t(type) << kTypeShift | (audio ? kAudioBit : 0);
}
uint32_t SizeOf(uint32_t word) { return word & kSizeMask; }
uint8_t TypeOf(uint32_t word) { return uint8_t(word >> kTypeShift & 3); }
bool AudioOf(uint32_t word) { return (word & kAudioBit) != 0; }

struct Block
{
    uint32_t position;     // of its first entry (the 32-bit running sum)
    uint32_t audioBefore;  // audio entries before its first entry
};

struct State
{
    OrviFormat::Info info;
    std::vector<uint32_t> words;  // per entry, file order
    std::vector<Block> blocks;    // per kBlock entries
    int64_t cursor = 0;           // place in the file order of the next packet to read

    OrviFormat::Entry At(int64_t seq) const
    {
        const int64_t first = seq >> kBlockBits << kBlockBits;
        uint32_t position = blocks[size_t(seq >> kBlockBits)].position;
        int64_t audioBefore = blocks[size_t(seq >> kBlockBits)].audioBefore;
        for (int64_t j = first; j < seq; ++j) {
            position += SizeOf(words[size_t(j)]);
            audioBefore += AudioOf(words[size_t(j)]);
        }
        const uint32_t word = words[size_t(seq)];
        return OrviFormat::Entry{audioBefore * info.D, position, SizeOf(word), TypeOf(word), AudioOf(word)};
    }

    // Place in the file order of audio packet a (below audioPackets).
    int64_t AudioPlace(int64_t a) const
    {
        const auto after = std::upper_bound(blocks.begin(), blocks.end(), a,
                                             [](int64_t v, const Block &b) { return v < int64_t(b.audioBefore); });
        const int64_t block = int64_t(after - blocks.begin()) - 1;
        int64_t seen = blocks[size_t(block)].audioBefore;
        for (int64_t j = block << kBlockBits; j < int64_t(words.size()); ++j)
            if (AudioOf(words[size_t(j)]) && seen++ == a)
                return j;
        return int64_t(words.size()) - 1;  // unreachable: every declared audio packet is indexed
    }
};

// FFmpeg zero-allocates this and frees it with av_free, so it stays a plain
// struct; the first member must be the class pointer because the format has a
// private class. The state is our own allocation, released by ReadClose.
struct Priv
{
    const AVClass *avClass;
    State *state;
};

State *StateOf(AVFormatContext *ctx)
{
    if (!ctx || ctx->iformat != OrviFormat::Input() || !ctx->priv_data)
        return nullptr;
    return static_cast<Priv *>(ctx->priv_data)->state;
}

// Big-endian unsigned field of 1 to 4 bytes.
uint32_t ReadUnsigned(AVIOContext *pb, int bytes)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | avio_r8(pb);
    return v;
}

// Where the input ends inside the header the caller fails with AVERROR_EXIT,
// as it does inside the index: both mean the file is not all there yet.
int Truncated(AVFormatContext *ctx, const char *where)
{
    av_log(ctx, AV_LOG_ERROR, "file ends inside the %s\n", where);
    return AVERROR_EXIT;
}

int Invalid(AVFormatContext *ctx, const char *why)
{
    av_log(ctx, AV_LOG_ERROR, "%s\n", why);
    return AVERROR_INVALIDDATA;
}

int ReadExtradata(AVIOContext *pb, AVCodecParameters *par)
{
    const int size = avio_rb16(pb);
    par->extradata = static_cast<uint8_t *>(av_mallocz(size + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!par->extradata)
        return AVERROR(ENOMEM);
    par->extradata_size = size;
    if (size && avio_read(pb, par->extradata, size) != size)
        return AVERROR_EOF;
    return 0;
}

void SetRates(AVStream *st, uint32_t packets, uint32_t duration)
{
    AVRational rate{0, 1};
    av_reduce(&rate.num, &rate.den, packets, duration, INT_MAX);
    st->avg_frame_rate = rate;
    st->r_frame_rate = rate;
}

AVStream *NewStream(AVFormatContext *ctx, int64_t durationUs)
{
    AVStream *st = avformat_new_stream(ctx, nullptr);
    if (!st)
        return nullptr;
    st->time_base = AVRational{1, 1000000};
    st->pts_wrap_bits = 64;  // timestamps never wrap
    st->start_time = 0;
    st->duration = durationUs;
    return st;
}

// Gives FFmpeg's index of one stream exactly the stream's packets in file
// order. av_add_index_entry merges entries of equal timestamp, and video
// packets between two audio packets share one, so the entries are added with
// distinct placeholder timestamps and then given their real values in place.
// The real values never decrease, so the index stays sorted.
int FillIndex(AVStream *st, const State &state, bool audio)
{
    int n = 0;
    uint32_t position = uint32_t(state.info.dataStart);
    for (uint32_t word : state.words) {
        if (AudioOf(word) == audio) {
            if (av_add_index_entry(st, position, n, int(SizeOf(word)), 0, TypeOf(word)) < 0)
                return AVERROR(ENOMEM);
            ++n;
        }
        position += SizeOf(word);
    }
    if (avformat_index_get_entries_count(st) != n)
        return AVERROR_BUG;
    int k = 0;
    int64_t audioBefore = 0;
    for (uint32_t word : state.words) {
        if (AudioOf(word) == audio) {
            auto *ie = const_cast<AVIndexEntry *>(avformat_index_get_entry(st, k++));
            ie->timestamp = audioBefore * state.info.D;
        }
        audioBefore += AudioOf(word);
    }
    return 0;
}

int ReadProbe(const AVProbeData *p)
{
    return OrviFormat::Probe(p);
}

int ReadHeader(AVFormatContext *ctx)
{
    Priv *priv = static_cast<Priv *>(ctx->priv_data);
    priv->state = new (std::nothrow) State;
    if (!priv->state)
        return AVERROR(ENOMEM);
    State &state = *priv->state;
    OrviFormat::Info &info = state.info;
    AVIOContext *pb = ctx->pb;

    // 1. Header, read from byte 0 whatever the input position was. The
    // end-of-input mark is tested directly: avio_feof() would try the reader
    // once more, and a reader that has the bytes by then would hide that the
    // values just read were zeros.
    if (avio_seek(pb, 0, SEEK_SET) != 0)
        return Truncated(ctx, "header");
    uint8_t magic[4];
    if (avio_read(pb, magic, 4) != 4)
        return Truncated(ctx, "header");
    if (memcmp(magic, "mp4s", 4) != 0)
        return Invalid(ctx, "not an orvi file (no \"mp4s\" magic)");
    avio_r8(pb);  // reserved
    info.hasVideo = avio_r8(pb) != 0;
    info.duration = avio_rb32(pb);
    if (pb->eof_reached)
        return Truncated(ctx, "header");
    // D and F divide by these two; such a file has no timeline at all.
    if (info.duration == 0)
        return Invalid(ctx, "duration is 0 seconds");
    if (info.duration > kMaxDuration)
        return Invalid(ctx, "duration too long for the seconds counters");
    const int64_t durationUs = int64_t(info.duration) * 1000000;
    ctx->start_time = 0;
    ctx->duration = durationUs;

    // 2. Audio record.
    AVStream *audio = NewStream(ctx, durationUs);
    if (!audio)
        return AVERROR(ENOMEM);
    info.audioPackets = avio_rb32(pb);
    AVCodecParameters *apar = audio->codecpar;
    apar->codec_type = AVMEDIA_TYPE_AUDIO;
    apar->codec_id = AV_CODEC_ID_AAC;
    apar->codec_tag = MKTAG('m', 'p', '4', 'a');
    apar->format = avio_rb16(pb);
    int r = ReadExtradata(pb, apar);
    if (r == AVERROR(ENOMEM))
        return r;
    const int channels = avio_rb16(pb);
    apar->sample_rate = avio_rb16(pb);
    if (r < 0 || pb->eof_reached)
        return Truncated(ctx, "audio record");
    av_channel_layout_default(&apar->ch_layout, channels);
    if (info.audioPackets == 0)
        return Invalid(ctx, "no audio packets");
    SetRates(audio, info.audioPackets, info.duration);

    // 3. Video record.
    AVStream *video = nullptr;
    if (info.hasVideo) {
        video = NewStream(ctx, durationUs);
        if (!video)
            return AVERROR(ENOMEM);
        info.videoPackets = avio_rb32(pb);
        AVCodecParameters *vpar = video->codecpar;
        vpar->codec_type = AVMEDIA_TYPE_VIDEO;
        vpar->codec_id = AV_CODEC_ID_H264;
        vpar->codec_tag = MKTAG('a', 'v', 'c', '1');
        vpar->format = avio_rb16(pb);
        r = ReadExtradata(pb, vpar);
        if (r == AVERROR(ENOMEM))
            return r;
        vpar->width = avio_rb16(pb);
        vpar->height = avio_rb16(pb);
        if (r < 0 || pb->eof_reached)
            return Truncated(ctx, "video record");
        SetRates(video, info.videoPackets, info.duration);
    }

    // 4. Time per audio packet and the five-second span. With more audio
    // packets than microseconds D would be 0: every packet at time 0, and
    // seeks dividing by it.
    info.D = durationUs / info.audioPackets;
    if (info.D == 0)
        return Invalid(ctx, "more audio packets than microseconds of duration");
    info.F = int64_t(info.audioPackets / info.duration) * 5;

    // 5. The index. A count the rest of the file could not even index is
    // refused before anything is read for it, so memory stays bounded by
    // the file (the size is the whole lesson's, even while it downloads).
    // Entries are appended as they are read rather than sized from the
    // counts, which also bounds memory when the size is not known.
    const int64_t total = info.audioPackets + info.videoPackets;
    const int64_t fileSize = avio_size(pb);
    if (fileSize >= 0 && total > (fileSize - avio_tell(pb)) / kMinEntryBytes) {
        av_log(ctx, AV_LOG_ERROR, "file ends inside the packet index: %lld entries declared, %lld bytes follow\n",
               static_cast<long long>(total), static_cast<long long>(fileSize - avio_tell(pb)));
        return AVERROR_EXIT;
    }
    // A lesson of the declared duration holds only so many packets; a
    // file that claims more is nearly all index and no lesson.
    const int64_t seconds = int64_t(info.duration) + 1;
    if (info.audioPackets > seconds * OrviFormat::kMaxAudioPerSecond) {
        av_log(ctx, AV_LOG_ERROR, "%lld audio packets declared for a lesson of %u s; it holds at most %lld\n",
               static_cast<long long>(info.audioPackets), info.duration,
               static_cast<long long>(seconds * OrviFormat::kMaxAudioPerSecond));
        return AVERROR_INVALIDDATA;
    }
    if (info.videoPackets > seconds * OrviFormat::kMaxVideoPerSecond) {
        av_log(ctx, AV_LOG_ERROR, "%lld video packets declared for a lesson of %u s; it holds at most %lld\n",
               static_cast<long long>(info.videoPackets), info.duration,
               static_cast<long long>(seconds * OrviFormat::kMaxVideoPerSecond));
        return AVERROR_INVALIDDATA;
    }
    if (total > kMaxEntries)
        return Invalid(ctx, "more index entries than a file below 4 GiB can hold");
    // Sized once when the size is known (then bounded by it above); grown
    // as entries arrive otherwise.
    if (fileSize >= 0) {
        state.words.reserve(size_t(total));
        state.blocks.reserve(size_t((total + kBlock - 1) / kBlock));
    }
    int64_t audioSeen = 0, videoSeen = 0;
    uint32_t offset = 0;  // from the start of packet data, wrapping as positions do
    for (int64_t seq = 0; seq < total; ++seq) {
        const uint8_t descriptor = avio_r8(pb);
        const int sizeClass = descriptor >> 4;
        const uint32_t size = ReadUnsigned(pb, sizeClass >= 1 && sizeClass <= 3 ? sizeClass : 4);
        if (pb->eof_reached)
            return Truncated(ctx, "packet index");
        const bool isAudio = (descriptor & 0x0f) == 0;
        // A surplus entry would not be indexed, and every later position would
        // then point at the wrong bytes.
        if (isAudio && audioSeen == info.audioPackets)
            return Invalid(ctx, "more audio entries in the index than the audio record declares");
        if (!isAudio && videoSeen == info.videoPackets)
            return Invalid(ctx, "more video entries in the index than the video record declares");
        if (size == 0)
            return Invalid(ctx, "index entry of size 0");
        if (size >= kMaxStoredSize)
            return Invalid(ctx, "index entry of 2^29 bytes or more");
        if (seq % kBlock == 0)
            state.blocks.push_back(Block{offset, uint32_t(audioSeen)});
        state.words.push_back(Pack(size, uint8_t(descriptor & 3), isAudio));
        offset += size;
        if (isAudio)
            ++audioSeen;
        else
            ++videoSeen;
    }
    info.entryCount = int64_t(state.words.size());

    // 6. Positions: a running 32-bit sum from the start of packet data.
    info.dataStart = avio_tell(pb);
    for (Block &block : state.blocks)
        block.position += uint32_t(info.dataStart);

    if ((r = FillIndex(audio, state, true)) < 0)
        return r;
    if (video && (r = FillIndex(video, state, false)) < 0)
        return r;
    state.cursor = 0;
    return 0;
}

int ReadPacket(AVFormatContext *ctx, AVPacket *pkt)
{
    State *state = StateOf(ctx);
    if (!state)
        return AVERROR_BUG;
    // 1.
    if (state->cursor < 0 || state->cursor >= state->info.entryCount)
        return AVERROR_EOF;
    // 2. A previous short read leaves the end-of-input mark set; seeking
    // clears it, even when the position is already right.
    const OrviFormat::Entry e = state->At(state->cursor);
    AVIOContext *pb = ctx->pb;
    if (avio_tell(pb) != int64_t(e.position) || pb->eof_reached) {
        const int64_t at = avio_seek(pb, e.position, SEEK_SET);
        if (at != int64_t(e.position))
            return at < 0 ? int(at) : AVERROR(EPERM);
    }
    // 3. The error field is sticky; clear it so that the end of input can be
    // told from a reader that gave up.
    pb->error = 0;
    const int got = av_get_packet(pb, pkt, e.size);
    if (got < int(e.size)) {
        const bool inputEnded = pb->eof_reached && pb->error == 0;
        av_packet_unref(pkt);
        if (got < 0)
            return got;
        return inputEnded ? AVERROR_EOF : AVERROR(EAGAIN);
    }
    // 4.
    ++state->cursor;
    pkt->stream_index = e.type == 0 ? 0 : 1;
    pkt->flags |= pkt->data[0] | (e.type != 1 ? AV_PKT_FLAG_KEY : 0);
    pkt->pts = e.timestamp;
    pkt->dts = e.timestamp;
    pkt->data += 1;
    pkt->size -= 1;
    return 0;
}

int ReadClose(AVFormatContext *ctx)
{
    Priv *priv = static_cast<Priv *>(ctx->priv_data);
    if (priv) {
        delete priv->state;
        priv->state = nullptr;
    }
    return 0;
}

int ReadSeek(AVFormatContext *ctx, int /*streamIndex*/, int64_t timestamp, int mode)
{
    State *state = StateOf(ctx);
    if (!state)
        return 0;
    const OrviFormat::Info &info = state->info;
    const int64_t n = info.entryCount;
    // 1. The audio packet playing at the target; a negative target is taken
    // unsigned as the packet numbering is.
    uint64_t a = uint64_t(timestamp) / uint64_t(info.D);
    // 2. Without video every audio packet is a place to resume. A target at
    // or past the end of the audio leaves the cursor beyond the last entry,
    // so the next read reports the end of the lesson. The cursor is capped
    // far below the int64_t limit so that cursor arithmetic cannot overflow.
    if (!info.hasVideo) {
        if (a >= uint64_t(info.audioPackets))
            state->cursor = int64_t(std::min<uint64_t>(a, uint64_t(n) + kBeyondEnd));
        else
            state->cursor = state->AudioPlace(int64_t(a));
        return 0;
    }
    // With video a target at or past the end of the audio names no packet
    // to look around; the last audio packet stands for it, so the rules
    // below still find a seek point for a jump to the very end.
    if (a >= uint64_t(info.audioPackets))
        a = uint64_t(info.audioPackets) - 1;
    const int64_t g = state->AudioPlace(int64_t(a));
    int64_t c = g;
    while (c >= 0 && TypeOf(state->words[size_t(c)]) != 2)
        --c;
    int64_t i = g;
    while (i < n && TypeOf(state->words[size_t(i)]) != 2)
        ++i;
    const int64_t cur = state->cursor;
    // 3.
    int64_t choice;
    if (mode == kModeForward)
        choice = (c >= 0 && cur + info.F < c) ? c : i;
    else if (mode == kModeBackward)
        choice = (i < cur - info.F) ? i : c;
    else
        choice = (g - c < i - g) ? c : i;
    // 4. Seeks do not land among the last 99 packets; with no seek point
    // before the target the chosen one stands.
    if (choice == -1)
        state->cursor = i;
    else if (n >= kLastRuleEntries && choice > n - kLastRuleEntries && c >= 0)
        state->cursor = c;
    else
        state->cursor = choice;
    return 0;
}

const AVOption kNoOptions[] = {{nullptr, nullptr, 0, AV_OPT_TYPE_INT, {0}, 0, 0, 0, nullptr}};

AVClass MakeClass()
{
    AVClass c;
    memset(&c, 0, sizeof c);
    c.class_name = "orvi";
    c.item_name = av_default_item_name;
    c.option = kNoOptions;
    c.version = LIBAVUTIL_VERSION_INT;
    return c;
}

AVInputFormat MakeFormat()
{
    static const AVClass orviClass = MakeClass();
    AVInputFormat f;
    memset(&f, 0, sizeof f);
    f.name = "orvi";
    f.long_name = "OrviPlayer";
    f.extensions = "orvi";
    // Our read_seek never fails; without NOGENSEARCH/NOBINSEARCH lavf would
    // quietly fall back to its own search on an error instead of reporting it.
    f.flags = AVFMT_NO_BYTE_SEEK | AVFMT_SEEK_TO_PTS | AVFMT_NOGENSEARCH | AVFMT_NOBINSEARCH;
    f.priv_class = &orviClass;
    f.priv_data_size = sizeof(Priv);
    f.flags_internal = kFlagCleanupOnFailedHeader;  // ReadClose frees a half-read header
    f.read_probe = ReadProbe;
    f.read_header = ReadHeader;
    f.read_packet = ReadPacket;
    f.read_close = ReadClose;
    f.read_seek = ReadSeek;
    return f;
}

}  // namespace

const AVInputFormat *OrviFormat::Input()
{
    static const AVInputFormat format = MakeFormat();
    return &format;
}

int OrviFormat::Probe(const AVProbeData *probe)
{
    if (probe && probe->buf && probe->buf_size >= 4 && memcmp(probe->buf, "mp4s", 4) == 0)
        return AVPROBE_SCORE_MAX;
    return 0;
}

bool OrviFormat::Describe(AVFormatContext *ctx, Info *info)
{
    const State *state = StateOf(ctx);
    if (!state || !info)
        return false;
    *info = state->info;
    return true;
}

bool OrviFormat::EntryAt(AVFormatContext *ctx, int64_t index, Entry *entry)
{
    const State *state = StateOf(ctx);
    if (!state || !entry || index < 0 || index >= state->info.entryCount)
        return false;
    *entry = state->At(index);
    return true;
}

int64_t OrviFormat::Cursor(AVFormatContext *ctx)
{
    const State *state = StateOf(ctx);
    return state ? state->cursor : -1;
}

int64_t OrviFormat::PlaceAt(AVFormatContext *ctx, int64_t position)
{
    const State *state = StateOf(ctx);
    if (!state)
        return -1;
    // Positions grow with the place (the file stays below 4 GiB).
    int64_t low = 0;
    int64_t high = state->info.entryCount;
    while (low < high) {
        const int64_t middle = low + (high - low) / 2;
        if (int64_t(state->At(middle).position) < position)
            low = middle + 1;
        else
            high = middle;
    }
    return low < state->info.entryCount && int64_t(state->At(low).position) == position ? low : -1;
}

int OrviFormat::SeekPointBefore(AVStream *video, int picture)
{
    const int count = video ? avformat_index_get_entries_count(video) : 0;
    int key = picture < 0 || count <= 0 ? 0 : picture >= count ? count - 1 : picture;
    while (key > 0 && (avformat_index_get_entry(video, key)->flags & 3) != 2)
        --key;
    return key;
}

bool OrviFormat::SetCursor(AVFormatContext *ctx, int64_t cursor)
{
    State *state = StateOf(ctx);
    if (!state)
        return false;
    state->cursor = cursor;
    return true;
}
