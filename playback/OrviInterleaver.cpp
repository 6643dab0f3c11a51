/*
 * Merges two packet queues into one file order by comparing the times at their fronts. Push queues
 * a packet and writes out whatever can already be ordered; Finish releases the rest, so it comes
 * last. When either returns false, the reason is in error.
 */
#include "playback/OrviInterleaver.h"

#include "playback/OrviWriter.h"

#include <algorithm>

extern "C" {
#include <libavutil/mathematics.h>
}

OrviInterleaver::OrviInterleaver(OrviWriter *writer, AVRational audioBase, AVRational videoBase, bool hasVideo)
    : writer(writer), audioBase(audioBase), videoBase(videoBase), hasVideo(hasVideo)
{
}

bool OrviInterleaver::Push(bool isAudio, Packet packet)
{
    if (!isAudio && packet.known) {
        // Only the tail can be untimed, since each timed picture settles those before it, so the
        // walk stops at the first known one.
        for (auto it = video.rbegin(); it != video.rend() && !it->known; ++it) {
            it->ts = std::min(it->ts, packet.ts);
            it->known = true;
        }
    }
    queued += packet.payload.size();
    (isAudio ? audio : video).push_back(std::move(packet));
    if (!Drain(false))
        return false;
    if (queued > kMaxQueued) {
        error = QString("the audio and the video of this file are stored too far apart "
                        "(more than %1 MB would wait)").arg(kMaxQueued >> 20);
        return false;
    }
    return true;
}

bool OrviInterleaver::Finish()
{
    for (Packet &p : video)
        p.known = true;
    return Drain(true);
}

bool OrviInterleaver::Emit(std::deque<Packet> *queue)
{
    Packet &p = queue->front();
    const bool ok = writer->Add(p.kind, p.prefix, p.payload);
    // Subtracted before the pop, which destroys the packet that p refers to.
    queued -= p.payload.size();
    queue->pop_front();
    if (!ok)
        error = writer->Error();
    return ok;
}

bool OrviInterleaver::Drain(bool all)
{
    // An untimed picture at the front holds back both queues, as audio must not overtake it.
    while (!audio.empty() && !video.empty() && video.front().known) {
        const bool videoFirst = av_compare_ts(video.front().ts, videoBase, audio.front().ts, audioBase) <= 0;
        if (!Emit(videoFirst ? &video : &audio))
            return false;
    }
    // Without video there is nothing to compare with, so audio passes straight through.
    if (all || !hasVideo) {
        while (!audio.empty())
            if (!Emit(&audio))
                return false;
    }
    if (all) {
        while (!video.empty())
            if (!Emit(&video))
                return false;
    }
    return true;
}
