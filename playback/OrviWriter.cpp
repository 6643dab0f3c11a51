/*
 * Collects packets into a temporary data file while keeping one small index entry for each in
 * memory, then puts out header, index and data in that order. Both ways of adding meet in Append,
 * which keeps the entries, the packet counts and dataSize in step. Write builds the whole header
 * first, so a field that does not fit is refused before a byte goes out. A method that fails
 * returns through Fail, which leaves the reason in error.
 */
#include "playback/OrviWriter.h"

#include <QBuffer>
#include <QDir>
#include <QSaveFile>

#include <algorithm>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <unistd.h>
#endif

namespace {

constexpr uint32_t kMaxStoredSize = 1u << 29;     // the reader refuses this and above
constexpr int64_t kMaxFileSize = int64_t(1) << 32;  // positions are 32-bit sums
constexpr int kCopyChunk = 1 << 20;               // bytes per copy step of Write()
constexpr int64_t kKernelChunk = int64_t(1) << 30;  // bytes per copy_file_range call

// Most significant byte first: 300 in 2 bytes becomes 0x01 0x2c.
void PutUnsigned(QByteArray *out, uint64_t v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out->append(char((v >> (8 * i)) & 0xff));
}

// Classes 1 to 3 are their own width in bytes; 0 and 4 to 15 all mean a 4-byte field.
int FieldWidth(int sizeClass)
{
    return sizeClass >= 1 && sizeClass <= 3 ? sizeClass : 4;
}

}  // namespace

OrviWriter::OrviWriter()
{
    data.setFileTemplate(QDir::tempPath() + "/orvi-XXXXXX.data");
}

// The first Append creates the file under the template set by then, so a later call does not move
// it.
void OrviWriter::SetStagingFolder(const QString &folder)
{
    data.setFileTemplate(folder + "/.orvi-XXXXXX.data");
}

void OrviWriter::SetAudio(int sampleFormat, const QByteArray &config, int channels, int sampleRate)
{
    audio = StreamRecord{sampleFormat, config, channels, sampleRate};
}

void OrviWriter::SetVideo(int pixelFormat, const QByteArray &config, int width, int height)
{
    video = StreamRecord{pixelFormat, config, width, height};
    hasVideo = 1;
}

bool OrviWriter::Fail(const QString &text)
{
    error = text;
    return false;
}

bool OrviWriter::Add(int kind, uint8_t prefix, const QByteArray &payload, int sizeClass)
{
    if (kind < 0 || kind > 15)
        return Fail(QString("packet kind %1 is not 0 to 15").arg(kind));
    // The prefix byte counts as part of the stored size.
    const uint64_t stored = uint64_t(payload.size()) + 1;
    if (stored >= kMaxStoredSize)
        return Fail(QString("a packet of %1 bytes is too large (the limit is 2^29 - 2)").arg(payload.size()));
    // The choice goes by the stored size, not the payload's: 254 bytes of payload store 255 and
    // take class 1, while 255 store 256 and take class 2.
    if (sizeClass < 0)
        sizeClass = stored < (1u << 8) ? 1 : stored < (1u << 16) ? 2 : stored < (1u << 24) ? 3 : 4;
    if (sizeClass > 15)
        return Fail(QString("size class %1 is not 0 to 15").arg(sizeClass));
    // Class in the high four bits, kind in the low four: a seek point (2) with a 1-byte size gets
    // 0x12. Append refuses a class too narrow for the size.
    return Append(uint8_t(sizeClass << 4 | kind), uint32_t(stored), QByteArray(1, char(prefix)), payload);
}

bool OrviWriter::AddRaw(uint8_t descriptor, uint32_t size, const QByteArray &stored)
{
    return Append(descriptor, size, QByteArray(), stored);
}

// Checks come before any write, and the entry, the count and dataSize change only once both writes
// went through.
bool OrviWriter::Append(uint8_t descriptor, uint32_t size, const QByteArray &head, const QByteArray &body)
{
    const int width = FieldWidth(descriptor >> 4);
    // A 1-byte field holds up to 255, so 256 is refused. Width 4 is left out because shifting a
    // 32-bit value by 32 is undefined, and any uint32_t fits there anyway.
    if (width < 4 && size >= (1u << (8 * width)))
        return Fail(QString("stored size %1 does not fit a %2-byte field").arg(size).arg(width));
    const int64_t bytes = int64_t(head.size()) + body.size();
    // Covers the packet data alone; Header checks again with its own length added.
    if (dataSize + bytes >= kMaxFileSize)
        return Fail("the packet data reaches 4 GiB");
    if (!data.isOpen() && !data.open())
        return Fail("cannot create a temporary file: " + data.errorString());
    if ((!head.isEmpty() && data.write(head) != head.size()) || (!body.isEmpty() && data.write(body) != body.size()))
        return Fail("cannot write the temporary file: " + data.errorString());
    dataSize += bytes;
    entries.push_back(Entry{descriptor, size});
    // Kind 0 is audio; every other kind counts as video.
    if ((descriptor & 0x0f) == 0)
        ++audioPackets;
    else
        ++videoPackets;
    return true;
}

// Checks every value against its field before appending, since PutUnsigned would silently drop the
// high bytes of one too large.
bool OrviWriter::Header(QByteArray *head)
{
    const auto fits16 = [](int v) { return v >= 0 && v <= 0xffff; };
    // A declared count of 0 is written as 0; only a negative one falls back to the counted
    // packets.
    const int64_t na = declaredAudio >= 0 ? declaredAudio : audioPackets;
    const int64_t nv = declaredVideo >= 0 ? declaredVideo : videoPackets;
    if (na > 0xffffffffLL || nv > 0xffffffffLL)
        return Fail("too many packets for a 32-bit count");
    if (!fits16(audio.format) || !fits16(audio.a))
        return Fail("the audio sample format or channel count does not fit 16 bits");
    if (!fits16(audio.b))
        return Fail(QString("sample rate %1 Hz does not fit the 16-bit field").arg(audio.b));
    if (audio.config.size() > 0xffff || video.config.size() > 0xffff)
        return Fail("codec configuration longer than 65535 bytes");
    if (hasVideo && (!fits16(video.format) || !fits16(video.a) || !fits16(video.b)))
        return Fail("the video pixel format or picture size does not fit 16 bits");

    head->append("mp4s", 4);
    head->append(char(reserved));
    head->append(char(hasVideo));
    PutUnsigned(head, duration, 4);
    PutUnsigned(head, uint64_t(na), 4);
    PutUnsigned(head, audio.format, 2);
    PutUnsigned(head, audio.config.size(), 2);
    head->append(audio.config);
    PutUnsigned(head, audio.a, 2);
    PutUnsigned(head, audio.b, 2);
    // The video record is present for any nonzero byte, not just 1.
    if (hasVideo) {
        PutUnsigned(head, uint64_t(nv), 4);
        PutUnsigned(head, video.format, 2);
        PutUnsigned(head, video.config.size(), 2);
        head->append(video.config);
        PutUnsigned(head, video.a, 2);
        PutUnsigned(head, video.b, 2);
    }
    // One descriptor byte, then the size in the width its class gives: a stored size of 300 in
    // class 2 takes three bytes in all.
    for (const Entry &e : entries) {
        head->append(char(e.descriptor));
        PutUnsigned(head, e.size, FieldWidth(e.descriptor >> 4));
    }
    // Packet positions are byte offsets in the whole file, so header and index count towards the
    // 32-bit limit too.
    if (head->size() + dataSize >= kMaxFileSize)
        return Fail("the file reaches 4 GiB");
    return true;
}

bool OrviWriter::Write(QIODevice *out)
{
    QByteArray head;
    if (!Header(&head))
        return false;
    if (out->write(head) != head.size())
        return Fail("cannot write: " + out->errorString());
    // The data file is opened by the first packet; without one, the header is the whole file.
    if (!data.isOpen())
        return true;
    // The kernel copy reads through the file handle and would miss bytes still in Qt's write
    // buffer, hence the flush. The copy through the buffer starts at the current position, hence
    // the seek.
    if (!data.flush() || !data.seek(0))
        return Fail("cannot read the temporary file: " + data.errorString());
    const bool ok = CopyData(out);
    // Back to the end, so that packets added after a Write are appended instead of overwriting the
    // first ones.
    data.seek(data.size());
    return ok;
}

bool OrviWriter::CopyData(QIODevice *out)
{
    int64_t left = dataSize;
#ifdef Q_OS_LINUX
    // File to file, the kernel copies (or shares the blocks) without
    // bringing the bytes through this process.
    auto *file = qobject_cast<QFileDevice *>(out);
    // The header may still be in the buffer of out; it must reach the file before the kernel
    // writes behind it at the handle's offset.
    if (file && file->flush() && file->handle() >= 0) {
        loff_t from = 0;
        while (left > 0) {
            const ssize_t n = copy_file_range(data.handle(), &from, file->handle(), nullptr,
                                              size_t(std::min<int64_t>(left, kKernelChunk)), 0);
            if (n <= 0) {
                // Falling back is possible only while nothing has been copied, because the loop
                // below starts again at the first byte. An error after that fails the write.
                if (n < 0 && from == 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP))
                    break;  // not here: copy through the buffer below
                return Fail(n < 0 ? "cannot write: " + qt_error_string(errno) : QString("the temporary file ends early"));
            }
            left -= n;
        }
        if (left == 0)
            return true;
    }
#endif
    // Here left is still the full dataSize, either because out is not a plain file or because the
    // kernel refused the first call.
    for (; left > 0;) {
        const QByteArray chunk = data.read(std::min<int64_t>(left, kCopyChunk));
        // An empty chunk means a read error or an early end; stopping here also keeps the loop
        // from running forever.
        if (chunk.isEmpty())
            return Fail("cannot read the temporary file: " + data.errorString());
        if (out->write(chunk) != chunk.size())
            return Fail("cannot write: " + out->errorString());
        left -= chunk.size();
    }
    return true;
}

// QSaveFile writes beside the target and renames on commit, so a file already at path keeps its
// old content when anything fails before that.
bool OrviWriter::Write(const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Fail(QString("cannot create %1: %2").arg(path, file.errorString()));
    if (!Write(&file)) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return Fail(QString("cannot write %1: %2").arg(path, file.errorString()));
    return true;
}

// An empty result means failure, with the reason in Error(); a successful one holds at least the
// header.
QByteArray OrviWriter::Bytes()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!Write(&buffer))
        return QByteArray();
    return bytes;
}
