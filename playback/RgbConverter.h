#pragma once

#include "playback/AVFree.h"

#include <memory>

struct AVFrame;

// Turns a picture already scaled to the screen (planar YUV) into the 32-bit
// RGB picture the painter surface draws, at the same size. Pictures wait in
// the presentation queue in their compact YUV form (1.5 bytes a pixel
// instead of 4) and become RGB only when they go out; the RGB buffers come
// from a pool, so a steady lesson allocates none after its first pictures.
//
// One thread uses an instance at a time. Buffers handed out stay valid
// after Reset or the converter's end, until their frames are freed.
class RgbConverter
{
public:
    RgbConverter();
    ~RgbConverter();
    RgbConverter(const RgbConverter &) = delete;
    RgbConverter &operator=(const RgbConverter &) = delete;

    // Takes ownership of picture and answers its RGB32 form with the same
    // size and timing, or null (the picture freed) when it cannot be made.
    AVFrame *Convert(AVFrame *picture);
    // Lets go of the scaler and the pool (buffers in use live on).
    void Reset();

private:
    std::unique_ptr<SwsContext, AVFree> scaler;
    std::unique_ptr<AVBufferPool, AVFree> pool;
    int poolBytes = 0;  // size of each buffer of pool
};
