#include "Player.h"


#include <QAudioOutput>

#include <cstdint>
extern "C" {
#include <libavutil/fifo.h>
#include <libavutil/frame.h>
}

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

} // namespace

Player::Player(Present present, Failure failed) : present(std::move(present)), failed(std::move(failed))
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
    if (queue.size() > 30)
        spaceFree.wait(&mutex);
    if (running)
        queue.push_back(frame);
    else
        av_frame_free(&frame);
    frameReady.wakeAll();
}

void Player::Flush()
{
    QMutexLocker lock(&mutex);
    Clear();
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
    for (AVFrame *frame : queue)
        av_frame_free(&frame);
    queue.clear();
    ++serial;
    spaceFree.wakeAll();
}

bool Player::Usable(quint64 taken, bool picture)
{
    QMutexLocker lock(&mutex);
    if (taken != serial)
        return false;
    if (picture)
        showNext = false;
    return picture || !showNext;
}

void Player::Fail(int error)
{
    failed(decoderRun, error);
    Stop();
}

void Player::run()
{
    showNext = false;
    const int frameBytes = format.bytesPerFrame();
    QAudioOutput output(device, format);
    output.setBufferSize(frameBytes * format.sampleRate() / 10);
    QIODevice *io = output.start();
    const int period = io ? output.periodSize() : 0;
    std::unique_ptr<AVFifo, FifoFree> fifo;
    QByteArray scratch;
    if (io && period > 0) {
        fifo.reset(av_fifo_alloc2(size_t(qMax(2 * output.bufferSize(), 2 * period)), 1,
                                  AV_FIFO_FLAG_AUTO_GROW));
        scratch.resize(period);
    }

    for (;;) {
        QMutexLocker lock(&mutex);
        // Every wait ends with all of it checked again: a pause or a stop
        // may have come while the thread slept for something else.
        while (running && ((!playing && !showNext) || queue.empty())) {
            if (!playing && !showNext)
                resume.wait(&mutex);
            else
                frameReady.wait(&mutex);
        }
        if (!running)
            break;
        AVFrame *frame = queue.front();
        queue.pop_front();
        const quint64 taken = serial;
        spaceFree.wakeAll();
        lock.unlock();

        // A flush between here and the taking (a jump) makes the frame one
        // of the old place: it is neither shown nor heard, and it cannot
        // take the place of the picture the jump awaits.
        const bool picture = frame->width != 0;
        if (!Usable(taken, picture)) {
            av_frame_free(&frame);
            continue;
        }
        if (picture) {
            present(decoderRun, frame);
            continue;
        }
        // A device that did not open reports OpenError; one without a
        // usable period could never be written to, which is the same fault.
        if (!fifo || Failed(output.error())) {
            av_frame_free(&frame);
            Fail(fifo ? output.error() : qMax(int(output.error()), int(QAudio::OpenError)));
            break;
        }
        av_fifo_write(fifo.get(), frame->data[0], size_t(frame->nb_samples) * size_t(frameBytes));
        av_frame_free(&frame);
        bool failed = false;
        while (running && av_fifo_can_read(fifo.get()) >= size_t(period)) {
            av_fifo_read(fifo.get(), scratch.data(), size_t(period));
            while (running && output.bytesFree() < period) {
                if (Failed(output.error())) {
                    failed = true;
                    break;
                }
                QThread::usleep(3000);
            }
            if (failed || !running)
                break;
            io->write(scratch.constData(), period);
        }
        if (failed) {
            Fail(output.error());
            break;
        }
    }
    output.stop();
}
