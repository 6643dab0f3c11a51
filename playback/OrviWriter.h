#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryFile>

#include <cstdint>
#include <vector>

class QIODevice;

// Writes the lesson container ".orvi" read by OrviFormat. Packets are added in
// index order; their bytes wait in a temporary file until Write() puts the
// header, the stream records and the index in front of them, so a long lesson
// is never held in memory.
//
// Beside the producer's path (SetAudio, SetVideo, Add), a few setters write
// what producers never do (declared counts that disagree with the index, a
// raw descriptor byte, a stored size that is not the bytes' length): tests use
// them to craft damaged files.
class OrviWriter
{
public:
    OrviWriter();

    // Where the packet bytes wait until Write(): the system's temporary
    // folder unless set before the first packet. The destination's folder
    // lets Write() copy them inside one file system.
    void SetStagingFolder(const QString &folder);

    void SetDuration(uint32_t seconds) { duration = seconds; }
    void SetAudio(int sampleFormat, const QByteArray &config, int channels, int sampleRate);
    // Also sets has_video to 1.
    void SetVideo(int pixelFormat, const QByteArray &config, int width, int height);

    // Appends one packet: kind 0 audio, 1 to 15 video (1 dependent picture,
    // 2 seek point, 3 key packet); prefix is the flag byte stored before the
    // payload. sizeClass -1 picks the smallest of 1, 2, 3 bytes that holds
    // the stored size, else 4; 0 to 15 writes that class. False with Error()
    // when the size does not fit the class or the field.
    bool Add(int kind, uint8_t prefix, const QByteArray &payload, int sizeClass = -1);
    // Appends an index entry with the given descriptor byte and size value,
    // followed in the packet data by exactly `stored` (which need not be
    // `size` bytes long).
    bool AddRaw(uint8_t descriptor, uint32_t size, const QByteArray &stored);

    // Crafting only.
    void SetReserved(uint8_t value) { reserved = value; }
    void SetHasVideoByte(uint8_t value) { hasVideo = value; }
    // Counts written in the stream records instead of the added packets' (-1: counted).
    void SetDeclaredCounts(int64_t audio, int64_t video) { declaredAudio = audio; declaredVideo = video; }

    int64_t AudioPackets() const { return audioPackets; }
    int64_t VideoPackets() const { return videoPackets; }

    // The whole file; false with Error() when a field does not fit.
    bool Write(QIODevice *out);
    // Written atomically: a failed write leaves no file at path.
    bool Write(const QString &path);
    QByteArray Bytes();

    QString Error() const { return error; }

private:
    struct Entry
    {
        uint8_t descriptor;
        uint32_t size;
    };
    struct StreamRecord
    {
        int format = 0;
        QByteArray config;
        int a = 0;  // channels or width
        int b = 0;  // sample rate or height
    };

    bool Fail(const QString &text);
    bool Append(uint8_t descriptor, uint32_t size, const QByteArray &head, const QByteArray &body);
    bool Header(QByteArray *head);
    bool CopyData(QIODevice *out);

    uint32_t duration = 1;
    uint8_t reserved = 0;
    uint8_t hasVideo = 0;
    int64_t declaredAudio = -1;
    int64_t declaredVideo = -1;
    StreamRecord audio;
    StreamRecord video;
    std::vector<Entry> entries;
    int64_t audioPackets = 0;
    int64_t videoPackets = 0;
    QTemporaryFile data;  // packet bytes in index order
    int64_t dataSize = 0;
    QString error;
};
