#pragma once

#include "playback/MVideo.h"

#include <QElapsedTimer>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>

#include <cstdint>
#include <deque>
#include <vector>

class QOpenGLShaderProgram;

// The OpenGL surface: pictures arrive as the decoder's own planar YUV 4:2:0
// at their decoded size. Luma is uploaded straight from the frame (row
// length = line size), chroma as one interleaved two-channel texture, once
// per picture; the fragment shader turns them into RGB. The GL widget
// paints at its own next frame; pictures that come faster wait for a frame
// each rather than being merged. A picture reaches the window only when the
// widget's frame has been composed into it and swapped, well after Paint;
// that time is measured for each picture (Delay) so that pictures can be
// handed over that much earlier.
class MVideoG : public QOpenGLWidget, public MVideo, protected QOpenGLFunctions
{
    Q_OBJECT
public:
    // quality is the "vquality" setting: it picks the float precision of
    // the fragment shader on OpenGL ES.
    MVideoG(QWidget *parent, int quality);
    ~MVideoG() override;

    void Size(const QPoint &position, const QSize &size) override;
    void Show(int width, int height) override;
    void Paint(AVFrame *frame) override;

    // The fragment shader source: with a precision line on OpenGL ES
    // ("lowp" for quality 3, "mediump" for 2, else "highp"), without one on
    // desktop OpenGL.
    static QString FragmentSource(bool openGLES, int quality);
    static const char *const vertexSource;

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;

private:
    // Frees the shader program and the textures with the context current.
    void Release();
    // After a frame reached the window: records how long the picture took
    // and takes the next waiting picture, if any.
    void Next();
    // Makes picture the one in hand, to be painted at the next frame.
    void Hold(FramePtr picture);
    // Puts the picture in hand into the textures.
    void Upload();
    // Nearest filtering for luma when the picture is shown at its own size.
    void LumaFilter();
    void Plane(int index, GLenum format, int width, int height, const void *pixels);

    static constexpr size_t kWaiting = 2;  // pictures that may wait for a frame; more means the GUI fell behind

    int quality;
    QOpenGLShaderProgram *program = nullptr;
    GLuint textures[2] = {0, 0};     // Y, and U with V interleaved, on texture units 0 and 1
    QSize sizes[2];                  // their storage sizes
    GLint lumaFilter = GL_LINEAR;
    bool uploaded = false;           // the textures hold the picture in hand
    std::vector<uint8_t> interleaved;  // the chroma planes as U, V pairs, kept between pictures
    bool fresh = false;              // the picture in hand has not been painted yet
    bool swapping = false;           // it was painted and goes to the window with this frame
    QElapsedTimer held;              // since the picture in hand was taken
    std::deque<FramePtr> waiting;    // pictures that came before it was, oldest first
};
