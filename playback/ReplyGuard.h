#pragma once

#include <QtGlobal>

class QNetworkReply;
class QNetworkRequest;

// Bounds on what one network answer may cost, and the check that an answer
// of a lesson file is the part that was asked for.
//
// The manager buffers an answer's header and, for answers read whole, its
// body, without a limit of its own: a server that sends an endless header or
// a huge body would fill memory. Watch aborts such a reply while its bytes
// arrive: a header not complete within a time limit (the manager shows no
// header bytes, so time is the only handle on them), a body declared or
// received beyond its cap. Why a reply was aborted is kept on it (Verdict).
//
// A lesson file is fetched from an offset (the "bytes" query key). Covers
// tells whether an answer is the rest of the file from that offset: a 206
// whose Content-Range starts there and ends inside the file, or a 200 (or
// other 2xx) with a Content-Length of exactly the rest. Anything else (a
// server that ignores the offset and sends the file from byte 0, one that
// sends more than asked, an answer of unknown length) is not data.
class ReplyGuard
{
public:
    // ms from the request's start to its complete header, counted again
    // from the end of the TLS handshake and of the upload (the slow parts
    // of a poor line, and no header bytes arrive during them). Longer than
    // any server of ours needs to think, short enough that a header that
    // never ends costs at most what arrives in this time.
    static constexpr int kHeaderMs = 5000;
    // A body that is not used beyond its status and header (an upload's
    // answer, the exam check's) never needs more than this.
    static constexpr qint64 kSmallAnswer = 64 * 1024;  // bytes

    enum class Verdict {
        Fine,        // not aborted by the guard
        TooLarge,    // the body passed its cap, or declared more
        HeaderLate,  // the header was not complete in time
        NotAsked,    // not the part of a file that was asked for (Refuse)
    };

    // Watches reply from now on (call it right after get or post, on the
    // reply's thread): aborts it when its header is not complete within
    // headerMs, or when its body passes cap bytes (cap < 0: the body is
    // streamed elsewhere and not capped here).
    static void Watch(QNetworkReply *reply, qint64 cap, int headerMs = kHeaderMs);
    static Verdict Of(const QNetworkReply *reply);
    // The reply ended without an error and within its bounds: its answer
    // may be used. (A body that passed its cap in the very piece that
    // finished the reply leaves no error, only the verdict.)
    static bool Complete(const QNetworkReply *reply);
    // Aborts reply as an answer that is not what was asked for.
    static void Refuse(QNetworkReply *reply);

    // Asks for the bytes as they are stored: a compressed answer would not
    // be the file's bytes, nor of the length its header names.
    static void Identity(QNetworkRequest &request);
    // The answer of reply (status 2xx, header complete) is the file of
    // total bytes from offset on.
    static bool Covers(const QNetworkReply *reply, qint64 offset, qint64 total);
};
