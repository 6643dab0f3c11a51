#pragma once

#include <QByteArray>
#include <QtGlobal>

// The frame of every body the player posts to the course service: one byte
// saying what follows, the format version, two 12-byte identifiers (the
// course's lid and cid, or lid and an exam's id), then the body. Upload
// records, the descriptor refresh and the online exam check are all framed
// here, so the service reads one layout whichever request it gets.
class RecordFrame
{
public:
    static constexpr quint8 kFormat = 2;  // format version of every framed body

    // The identifiers are written as given; callers that may hold a longer
    // one cut it first.
    static QByteArray Frame(quint8 type, const QByteArray &first, const QByteArray &second,
                            const QByteArray &body = QByteArray());
};
