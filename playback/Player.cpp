#include "Player.h"


#include <QAudioOutput>

#include <cstdint>
extern "C" {
#include <libavutil/fifo.h>
#include <libavutil/frame.h>
}

#include <algorithm>
#include <memory>

namespace {

struct FifoFree
{
    void operator()(AVFifo *fifo) const { av_fifo_freep2(&fifo); }
};

bool Failed(QAudio::Error error)
{
    return error != QAudio::NoError && error != QAudio::UnderrunError;
}

bool IsPicture(const AVFrame *frame)
{
    return frame->width != 0;
}

constexpr unsigned long PollMicros = 3000;  // how often the thread looks at the device while it waits on it
constexpr int kMaxLeadMicros = 100000;      // the device's buffer (100 ms)
// How much faster than the sound the clock runs while it catches up with
// the device: 60 ms behind are made up in 0.6 s, with pictures 4 ms closer.
constexpr double kCatchUp = 0.1;
constexpr int kMaxQueued = 31;  // frames; a jump's flush stays small
// A device that has taken nothing of a run's sound this long after its first
// write has not started playing: a sound server whose sink rewinds holds a
// new stream's first buffer for up to its whole latency (2 s) when nothing
// else plays. The pictures then go on with the time from the first write,
// and the sound that falls behind them is dropped, so that the device starts
// at the pictures' place.
constexpr qint64 kStallMicros = 50000;

} // namespace

Player::Player(Present present, Failure failed, Muted muted)
    : present(std::move(present)), failed(std::move(failed)), muted(std::move(muted))
{
    moveToThread(this);
}

Player::~Player()
{
    Stop();
    wait();
}

void Player::Push(AVFrame *frame)
{
    if (!running) {
        av_frame_free(&frame);
        return;
    }
    QMutexLocker lock(&mutex);
    // Pictures are the large frames: the queue holds no more of them than
    // the sound ahead needs, however many sound frames lie between them.
    // Room comes back as sound leaves the queue for the output, not as
    // pictures go out, so this thread's decoding does not fall on the
    // moment a picture is painted.
    if (IsPicture(frame)) {
        while (running && Beyond() >= PictureRoom())
            spaceFree.wait(&mutex);
    }
    if (queue.size() > size_t(kMaxQueued - 1))
        spaceFree.wait(&mutex);
    if (running)
        queue.push_back({frame, -1});
    else
        av_frame_free(&frame);
    frameReady.wakeAll();
}

void Player::Flush()
{
    QMutexLocker lock(&mutex);
    Clear();
}

int Player::PictureRoom() const
{
    const int frame = qMax(1, frameMicros.load());
    return qBound(1, (cushionMicros + frame - 1) / frame, kMaxQueued);
}

int Player::Beyond() const
{
    // A picture learns its due once the sound before it has left the queue.
    int pictures = 0;
    for (const Entry &entry : queue)
        pictures += IsPicture(entry.frame) && entry.due < 0 ? 1 : 0;
    return pictures;
}

int Player::Queued()
{
    QMutexLocker lock(&mutex);
    return int(queue.size());
}

void Player::Play(bool on)
{
    // The flag changes under the mutex so that the thread cannot miss the
    // wake between testing the flag and starting to wait.
    QMutexLocker lock(&mutex);
    playing = on;
    if (on)
        resume.wakeAll();
}

void Player::ShowNext()
{
    QMutexLocker lock(&mutex);
    showNext = true;
    resume.wakeAll();
}

void Player::Stop()
{
    QMutexLocker lock(&mutex);
    running = false;
    playing = true;
    WakeAll();
    Clear();
}

void Player::WakeAll()
{
    frameReady.wakeAll();
    spaceFree.wakeAll();
    resume.wakeAll();
}

void Player::Clear()
{
    for (Entry &entry : queue)
        av_frame_free(&entry.frame);
    queue.clear();
    ++serial;
    spaceFree.wakeAll();
}

void Player::Fail(int error)
{
    failed(decoderRun, error);
    Stop();
}

void Player::Hand(quint64 taken, AVFrame *frame)
{
    // The painter's pictures waited as YUV; they become RGB as they go.
    if (paintRgb) {
        frame = rgb.Convert(frame);
        if (!frame)
            return;
    }
    // A flush since the taking (a jump) makes the picture one of the old
    // place: it is not shown.
    {
        QMutexLocker lock(&mutex);
        if (taken != serial) {
            av_frame_free(&frame);
            return;
        }
    }
    ++presented;
    present(decoderRun, frame);
}

AVFrame *Player::TakeAudio(qint64 appended)
{
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (IsPicture(it->frame)) {
            if (it->due < 0)
                it->due = Due(appended);
            continue;
        }
        AVFrame *frame = it->frame;
        queue.erase(it);
        spaceFree.wakeAll();
        return frame;
    }
    return nullptr;
}

qint64 Player::Due(qint64 appended)
{
    // The audio before a picture ends at a boundary of the sound's own
    // frames (about 21 ms of AAC), not at the picture's time, which lies up
    // to one such frame before it. Pictures of a lesson come at a steady
    // pace: the time one picture after the last is taken while it lies in
    // that window, so the pace is kept instead of the boundaries'.
    const qint64 next = lastDue + frameMicros * bytesPerSecond / 1000000;
    lastDue = qBound(appended - audioBlock, next, appended);
    return lastDue;
}

void Player::Clock::Start(QAudioOutput *device, qint64 rate)
{
    output = device;
    bytesPerSecond = qMax<qint64>(rate, 1);
    reading = 0;
    block = 0;
    step = 0;
    position = 0;
    since.start();
}

qint64 Player::Clock::Heard(qint64 written)
{
    // What the device still holds has not been heard; the processed time
    // counts too where the backend keeps it finer than its free space.
    qint64 now = written - qMax(0, output->bufferSize() - output->bytesFree());
    const qint64 processed = output->processedUSecs() * bytesPerSecond / 1000000;
    now = qBound<qint64>(0, qMin(now, processed), written);
    if (now > reading) {
        step = now - reading;
        block = qMax(block, step);
    }
    reading = now;
    // The sound plays at its own pace: the clock runs on with time, and the
    // device's report only bounds it. Nothing is heard before the device
    // took it, and what it took a block ago is being heard.
    const double elapsed = double(since.nsecsElapsed()) * bytesPerSecond / 1e9;
    since.restart();
    position += elapsed;
    // Held back further than a step of the device's (by a stall of the
    // sound server, after which it took the missed time at once): without
    // this the clock would stay that far behind the sound for good.
    if (position < double(reading - step))
        position = qMin(position + elapsed * kCatchUp, double(reading - step));
    position = qBound(double(reading - block), position, double(reading));
    return qint64(position);
}

qint64 Player::Clock::Micros(qint64 bytes) const
{
    return bytes * 1000000 / bytesPerSecond;
}

void Player::Silence::Start(qint64 rate, int bufferBytes)
{
    bytesPerSecond = qMax<qint64>(rate, 1);
    buffer = bufferBytes;
    written = 0;
    played = 0;
    since.start();
}

void Player::Silence::Drain()
{
    // Only what was written plays: time spent empty is not made up later.
    const double elapsed = double(since.nsecsElapsed()) * double(bytesPerSecond) / 1e9;
    since.restart();
    played = qMin(double(written), played + elapsed);
}

int Player::Silence::BytesFree()
{
    Drain();
    return int(qMax<qint64>(0, buffer - (written - qint64(played))));
}

void Player::Silence::Write(qint64 bytes)
{
    Drain();
    written += bytes;
}

qint64 Player::Silence::Played()
{
    Drain();
    return qint64(played);
}

void Player::run()
{
    showNext = false;
    presented = 0;
    dropped = 0;
    const int frameBytes = qMax(1, format.bytesPerFrame());
    const int bufferBytes = frameBytes * format.sampleRate() / 10;
    QAudioOutput output(device, format);
    output.setBufferSize(bufferBytes);
    QIODevice *io = output.start();
    int period = io ? output.periodSize() : 0;
    bytesPerSecond = qint64(frameBytes) * format.sampleRate();
    // No device opened (no sound server, or a device that refuses): the
    // pictures of a video play on without sound, paced by a stand-in for
    // the device. A sound lesson has nothing left to play and fails at its
    // first sound, below.
    const bool silent = pictures && (!io || period <= 0 || Failed(output.error()));
    Silence silence;
    if (silent) {
        output.stop();
        period = qMax(frameBytes, int(bytesPerSecond / 100) / frameBytes * frameBytes);  // 10 ms
        silence.Start(bytesPerSecond, bufferBytes);
        muted(decoderRun);
    }
    std::unique_ptr<AVFifo, FifoFree> fifo;
    QByteArray scratch;
    if (silent || (io && period > 0)) {
        const int buffer = silent ? bufferBytes : output.bufferSize();
        fifo.reset(av_fifo_alloc2(size_t(qMax(2 * buffer, 2 * period)), 1, AV_FIFO_FLAG_AUTO_GROW));
        scratch.resize(period);
    }
    Clock clock;
    clock.Start(&output, bytesPerSecond);
    lastDue = 0;
    audioBlock = 0;
    qint64 appended = 0;  // bytes of audio put into the fifo this run
    qint64 written = 0;   // bytes of audio written to the device this run
    bool first = true;    // the run's first picture goes out at once, as the lesson's opening picture
    // Until the device has taken any of the sound (sounding), the time runs
    // on its own from the first write, while playing; what it runs ahead of
    // the sound is dropped from the fifo (skipped). A silent run has no
    // device to wait for, and a sound lesson has no pictures to keep going:
    // it loses none of its sound.
    bool sounding = silent || !pictures;
    QElapsedTimer sinceWrite;    // since the last look at the time, from the first write on
    qint64 startNanos = 0;       // time played since the first write
    bool held = false;           // the run was paused or waited for a jump's picture since the last look
    qint64 skipped = 0;          // bytes of sound dropped before the device started
    const auto heardNow = [&]() -> qint64 {
        if (silent)
            return silence.Played();
        const qint64 device = clock.Heard(written);
        if (!sounding && device > 0)
            sounding = true;
        if (sounding || !sinceWrite.isValid())
            return device + skipped;
        if (held)
            sinceWrite.restart();
        held = false;
        startNanos += sinceWrite.nsecsElapsed();
        sinceWrite.restart();
        if (startNanos < kStallMicros * 1000)
            return 0;
        const qint64 time = startNanos * bytesPerSecond / 1000000000;
        // As if the device had played from its first write on: it would be
        // heard a buffer (all it took) behind the time, and the sound ahead
        // of it would start where the time is now. The fifo's sound before
        // that place goes.
        const qint64 behind = (time - written - skipped) / frameBytes * frameBytes;
        if (behind > 0 && fifo) {
            const qint64 drop = qMin<qint64>(behind, qint64(av_fifo_can_read(fifo.get())) / frameBytes * frameBytes);
            av_fifo_drain2(fifo.get(), size_t(drop));
            skipped += drop;
        }
        return qMax<qint64>(0, time - written);
    };
    const auto ready = [&] { return fifo && av_fifo_can_read(fifo.get()) >= size_t(period); };

    for (;;) {
        QMutexLocker lock(&mutex);
        if (!running)
            break;

        // 1. After a jump the next picture goes out at once, even paused,
        // and the audio queued before it is skipped.
        if (showNext && !queue.empty()) {
            AVFrame *frame = queue.front().frame;
            queue.pop_front();
            spaceFree.wakeAll();
            if (!IsPicture(frame)) {
                av_frame_free(&frame);
                continue;
            }
            showNext = false;
            first = false;
            const quint64 taken = serial;
            lock.unlock();
            Hand(taken, frame);
            continue;
        }
        // 2. The picture awaited after a jump is not here yet. Paused:
        // nothing goes out. The output is not suspended; it drains what
        // it holds, which is an underrun and no failure.
        if (showNext) {
            held = true;
            frameReady.wait(&mutex);
            continue;
        }
        if (!playing) {
            held = true;
            resume.wait(&mutex);
            continue;
        }

        // 3. A picture at the head goes out once the audio before it has
        // been heard. When no audio follows and the device has played all
        // it was given, its audio is the rest below a period in the fifo,
        // which would never be written: it goes out then.
        // The run's first picture goes out as soon as it is decoded, ahead
        // of the sound queued before it, which plays on.
        if (first) {
            auto picture = std::find_if(queue.begin(), queue.end(),
                                        [](const Entry &entry) { return IsPicture(entry.frame); });
            if (picture != queue.end()) {
                AVFrame *frame = picture->frame;
                queue.erase(picture);
                spaceFree.wakeAll();
                first = false;
                const quint64 taken = serial;
                lock.unlock();
                Hand(taken, frame);
                continue;
            }
        }
        const qint64 heard = heardNow();
        // The surface's own delay is spent before the sound is heard. It is
        // kept within the device's buffer, which is all the sound ahead
        // that the clock knows of.
        const qint64 lead = qBound(0, leadMicros.load(), kMaxLeadMicros) * bytesPerSecond / 1000000;
        qint64 wait = qint64(PollMicros);
        if (!queue.empty() && IsPicture(queue.front().frame)) {
            Entry &head = queue.front();
            if (head.due < 0) {
                head.due = Due(appended);
                spaceFree.wakeAll();  // one picture fewer with sound queued before it
            }
            bool audioBehind = false;
            for (const Entry &entry : queue)
                audioBehind = audioBehind || !IsPicture(entry.frame);
            if (heard + lead >= head.due || (!audioBehind && heard >= written + skipped)) {
                AVFrame *frame = head.frame;
                const qint64 late = clock.Micros(heard + lead - head.due);
                const quint64 taken = serial;
                queue.pop_front();
                spaceFree.wakeAll();
                lock.unlock();
                // Later than a picture's time behind its sound: the next one
                // is nearly due, and showing this one would only push it back.
                if (late > frameMicros) {
                    av_frame_free(&frame);
                    ++dropped;
                    continue;
                }
                Hand(taken, frame);
                continue;
            }
            wait = qMin(wait, clock.Micros(head.due - heard - lead));
        }

        // 4. Audio: a whole period is kept ready for the device, taken from
        // the queue behind any picture that waits for its sound.
        if (!ready()) {
            if (AVFrame *frame = TakeAudio(appended)) {
                lock.unlock();
                // A device that did not open reports OpenError; one without
                // a usable period could never be written to, which is the
                // same fault.
                if (!fifo || (!silent && Failed(output.error()))) {
                    av_frame_free(&frame);
                    Fail(fifo ? output.error() : qMax(int(output.error()), int(QAudio::OpenError)));
                    break;
                }
                const size_t bytes = size_t(frame->nb_samples) * size_t(frameBytes);
                av_fifo_write(fifo.get(), frame->data[0], bytes);
                appended += qint64(bytes);
                audioBlock = qint64(bytes);
                av_frame_free(&frame);
                continue;
            }
        }
        lock.unlock();

        // 5. Write a period when the device has room for it.
        if (!silent && Failed(output.error())) {
            Fail(output.error());
            break;
        }
        if (ready() && (silent ? silence.BytesFree() : output.bytesFree()) >= period) {
            av_fifo_read(fifo.get(), scratch.data(), size_t(period));
            if (silent)
                silence.Write(period);
            else
                io->write(scratch.constData(), period);
            written += period;
            if (!sinceWrite.isValid())
                sinceWrite.start();
            continue;
        }

        // 6. Nothing to do until a frame comes, the device takes more or a
        // picture is due.
        lock.relock();
        if (running && playing && !showNext && queue.empty() && !ready()) {
            frameReady.wait(&mutex);
            continue;
        }
        lock.unlock();
        QThread::usleep((unsigned long)qBound<qint64>(500, wait, qint64(PollMicros)));
    }
    output.stop();
    rgb.Reset();
}
