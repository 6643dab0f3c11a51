#include "MVideoG.h"

#include <QOpenGLContext>
#include <QOpenGLShaderProgram>

namespace {

// Two floats per vertex, drawn as a triangle strip. The texture coordinates
// put the picture's first row at the top of the surface.
const GLfloat kPositions[] = {-1, -1, 1, -1, -1, 1, 1, 1};
const GLfloat kTexture[] = {0, 1, 1, 1, 0, 0, 1, 0};

// U and V arrive interleaved in one two-channel texture (U in luminance,
// V in alpha): one filtered read per pixel for both, where two planes took
// two. With a software renderer each filtered read is a large part of the
// cost of a picture.
const char *const kFragment =
    "%1varying vec2 tOut;uniform sampler2D tY;uniform sampler2D tUV;void main(void) {vec3 yuv; "
    "vec3 rgb;vec4 uv = texture2D(tUV, tOut);yuv.x = texture2D(tY, tOut).r - 0.07;yuv.y = uv.r - 0.5;yuv.z = "
    "uv.a - 0.5;rgb = mat3(1.2,\t\t\t1.2,\t\t\t1.2,0,\t\t\t\t-0.40,\t\t2.00,1.6,\t\t\t-0.80,\t\t0) * "
    "yuv;gl_FragColor = vec4(rgb, 1);}";

const char *const kSamplers[2] = {"tY", "tUV"};

} // namespace

const char *const MVideoG::vertexSource =
    "attribute vec4 vIn;attribute vec2 tIn;varying vec2 tOut;void main(void) {gl_Position = vIn;tOut = tIn;}";

MVideoG::MVideoG(QWidget *parent, int quality) : QOpenGLWidget(parent), quality(quality)
{
    // The picture covers the whole surface: no depth or stencil buffer is
    // read, so none is kept (a 720p one is another 3.7 MB).
    QSurfaceFormat surfaceFormat = format();
    surfaceFormat.setDepthBufferSize(0);
    surfaceFormat.setStencilBufferSize(0);
    setFormat(surfaceFormat);
    connect(this, &QOpenGLWidget::frameSwapped, this, &MVideoG::Next);
}

MVideoG::~MVideoG()
{
    Release();
}

void MVideoG::Release()
{
    if (!program)
        return;
    makeCurrent();
    glDeleteTextures(2, textures);
    delete program;
    program = nullptr;
    doneCurrent();
}

QString MVideoG::FragmentSource(bool openGLES, int quality)
{
    QString precision;
    if (openGLES)
        precision = QStringLiteral("precision %1 float;")
                        .arg(quality == 3 ? QStringLiteral("lowp")
                                          : quality == 2 ? QStringLiteral("mediump") : QStringLiteral("highp"));
    return QString::fromLatin1(kFragment).arg(precision);
}

void MVideoG::Size(const QPoint &position, const QSize &size)
{
    move(position);
    setFixedSize(size);
}

void MVideoG::Show(int w, int h)
{
    setVisible(w > 0);
    if (w == 0)
        return;
    Paint(nullptr);
    shownWidth = w;
    shownHeight = h;
}

void MVideoG::Paint(AVFrame *picture)
{
    // The GL widget paints at its next frame. A picture that comes before
    // the one in hand was painted waits for the frame after it, instead of
    // replacing it unseen.
    if (picture && fresh) {
        waiting.emplace_back(picture);
        // Far behind (the GUI thread was held up): the oldest waiting
        // pictures are past their time and give way.
        while (waiting.size() > kWaiting) {
            waiting.pop_front();
            ++skipped;
        }
        return;
    }
    waiting.clear();
    Hold(FramePtr(picture));
}

void MVideoG::Hold(FramePtr picture)
{
    frame = std::move(picture);
    fresh = frame != nullptr;
    uploaded = false;
    swapping = false;
    held.start();
    update();
}

void MVideoG::Next()
{
    // The window's buffers were swapped: the picture is on its way to the
    // screen, as far as this side can see.
    if (swapping)
        Took(held.nsecsElapsed() / 1000);
    swapping = false;
    if (fresh || waiting.empty())
        return;
    FramePtr picture = std::move(waiting.front());
    waiting.pop_front();
    Hold(std::move(picture));
}

void MVideoG::initializeGL()
{
    // The widget's context is made anew when it moves to another top-level
    // window; what the old one held goes with it, and nothing is made twice.
    Release();
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &MVideoG::Release, Qt::UniqueConnection);
    initializeOpenGLFunctions();

    const bool es = QOpenGLContext::openGLModuleType() != QOpenGLContext::LibGL;
    program = new QOpenGLShaderProgram();
    program->addShaderFromSourceCode(QOpenGLShader::Vertex, vertexSource);
    program->addShaderFromSourceCode(QOpenGLShader::Fragment, FragmentSource(es, quality));
    program->bindAttributeLocation("vIn", 0);
    program->bindAttributeLocation("tIn", 1);
    program->link();
    program->bind();

    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, kPositions);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, kTexture);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);

    glGenTextures(2, textures);
    for (int i = 0; i < 2; ++i) {
        glActiveTexture(GL_TEXTURE0 + i);
        glBindTexture(GL_TEXTURE_2D, textures[i]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        program->setUniformValue(kSamplers[i], i);
        sizes[i] = QSize();  // new textures have no storage yet
    }
    lumaFilter = GL_LINEAR;
    uploaded = false;
    glClearColor(0, 0, 0, 0);
}

void MVideoG::resizeGL(int w, int h)
{
    glViewport(0, 0, w, h ? h : 1);
}

void MVideoG::paintGL()
{
    if (!frame) {
        glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    // The picture covers every pixel: nothing to clear under it.
    program->bind();
    for (int i = 0; i < 2; ++i) {
        glActiveTexture(GL_TEXTURE0 + i);
        glBindTexture(GL_TEXTURE_2D, textures[i]);
    }
    if (!uploaded)
        Upload();
    LumaFilter();
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    if (fresh) {
        ++drawn;
        swapping = true;
    }
    fresh = false;
}

void MVideoG::Upload()
{
    const int width = frame->width;
    const int height = frame->height;
    const int chromaWidth = (width + 1) / 2;
    const int chromaHeight = (height + 1) / 2;

    // Chroma is interleaved here, once per picture; rows are read with the
    // frame's own stride.
    interleaved.resize(size_t(chromaWidth) * chromaHeight * 2);
    for (int y = 0; y < chromaHeight; ++y) {
        const uint8_t *u = frame->data[1] + ptrdiff_t(y) * frame->linesize[1];
        const uint8_t *v = frame->data[2] + ptrdiff_t(y) * frame->linesize[2];
        uint8_t *out = interleaved.data() + size_t(y) * chromaWidth * 2;
        for (int x = 0; x < chromaWidth; ++x) {
            out[2 * x] = u[x];
            out[2 * x + 1] = v[x];
        }
    }

    // Byte alignment keeps any line size and width valid.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glActiveTexture(GL_TEXTURE0);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, frame->linesize[0]);
    Plane(0, GL_LUMINANCE, width, height, frame->data[0]);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glActiveTexture(GL_TEXTURE1);
    Plane(1, GL_LUMINANCE_ALPHA, chromaWidth, chromaHeight, interleaved.data());
    uploaded = true;
}

void MVideoG::LumaFilter()
{
    // Shown at its own size, every pixel falls on a texel's centre, where
    // nearest and linear filtering read the same value; nearest costs a
    // quarter of the reads.
    const qreal ratio = devicePixelRatioF();
    const GLint filter =
        qRound(width() * ratio) == frame->width && qRound(height() * ratio) == frame->height ? GL_NEAREST : GL_LINEAR;
    if (filter == lumaFilter)
        return;
    glActiveTexture(GL_TEXTURE0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    lumaFilter = filter;
}

void MVideoG::Plane(int index, GLenum format, int width, int height, const void *pixels)
{
    // Storage is made again only when the size changes.
    if (sizes[index] != QSize(width, height)) {
        glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
        sizes[index] = QSize(width, height);
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, GL_UNSIGNED_BYTE, pixels);
    }
}
