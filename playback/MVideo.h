#pragma once

#include <QPoint>
#include <QSize>

#include <cstdint>
extern "C" {
#include <libavutil/frame.h>
}

#include <array>
#include <memory>

// A video surface of the player screen. Two backends fill this in: MVideoC
// paints RGB32 pictures with QPainter, MVideoG uploads YUV 4:2:0 planes to
// OpenGL textures.
//
// Call contract: every operation runs on the GUI thread. Paint receives the
// frames the presentation thread hands over through the decoder's queued
// Paint signal; ownership of each frame passes to the surface, which keeps
// at most one (the picture shown) and frees it when it is replaced, cleared
// or when the surface is destroyed. Every picture is painted on its own: a
// backend that paints later keeps a picture that comes too early until the
// one before it has been painted.
class MVideo
{
public:
    virtual ~MVideo();

    // Places the surface inside the player screen.
    virtual void Size(const QPoint &position, const QSize &size) = 0;
    // Shows the surface for a video of width x height (clearing the current
    // picture), or hides it when width is 0 (keeping the picture).
    virtual void Show(int width, int height) = 0;
    // Takes ownership of frame (null clears) and has it painted.
    virtual void Paint(AVFrame *frame) = 0;

    struct FrameFree
    {
        void operator()(AVFrame *frame) const { av_frame_free(&frame); }
    };
    using FramePtr = std::unique_ptr<AVFrame, FrameFree>;

    const AVFrame *Current() const { return frame.get(); }
    // Pictures drawn so far (black fills not counted).
    int Drawn() const { return drawn; }
    // Pictures let go unpainted because the GUI thread fell behind.
    int Skipped() const { return skipped; }
    // How long a picture takes from Paint to the window after Paint has
    // returned, in microseconds: the median over the latest pictures, 0
    // before the first and for a backend that paints within Paint. Pictures
    // are handed over that much ahead of their sound, so that they reach the
    // screen when it is heard.
    int Delay() const;

protected:
    // Records the time one picture took from Paint to the window.
    void Took(qint64 micros);

    FramePtr frame;  // the picture shown; null when there is none
    int shownWidth = 0;   // video size last given to Show
    int shownHeight = 0;
    int drawn = 0;  // pictures drawn by the backend's paint
    int skipped = 0;  // pictures freed before they could be drawn

private:
    // The median is taken over this many pictures: enough that a stall of
    // the GUI thread now and then does not move it, few enough that it
    // follows a change of load or of the surface's size within a second.
    static constexpr int kDelays = 15;
    std::array<int, kDelays> delays{};  // microseconds, a ring: the next one goes at next
    int next = 0;
    int recorded = 0;  // entries of delays in use
};
