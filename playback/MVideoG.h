#pragma once

#include "playback/MVideo.h"

#include <QElapsedTimer>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>

#include <deque>

class QOpenGLShaderProgram;

// The OpenGL surface: pictures arrive as the decoder's own planar YUV 4:2:0
// at their decoded size. The three planes are uploaded as luminance textures
// straight from the frame (row length = line size) and turned into RGB by
// the fragment shader. The GL widget paints at its own next frame; pictures
// that come faster wait for a frame each rather than being merged. A picture
// reaches the window only when the widget's frame has been composed into it
// and swapped, well after Paint; that time is measured for each picture
// (Delay) so that pictures can be handed over that much earlier.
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

    static constexpr size_t kWaiting = 2;  // pictures that may wait for a frame; more means the GUI fell behind

    int quality;
    QOpenGLShaderProgram *program = nullptr;
    GLuint textures[3] = {0, 0, 0};  // Y, U, V on texture units 0, 1, 2
    bool fresh = false;              // the picture in hand has not been painted yet
    bool swapping = false;           // it was painted and goes to the window with this frame
    QElapsedTimer held;              // since the picture in hand was taken
    std::deque<FramePtr> waiting;    // pictures that came before it was, oldest first
};
