#include "MVideoG.h"

#include <QOpenGLContext>
#include <QOpenGLShaderProgram>

namespace {

// Two floats per vertex, drawn as a triangle strip. The texture coordinates
// put the picture's first row at the top of the surface.
const GLfloat kPositions[] = {-1, -1, 1, -1, -1, 1, 1, 1};
const GLfloat kTexture[] = {0, 1, 1, 1, 0, 0, 1, 0};

const char *const kFragment =
    "%1varying vec2 tOut;uniform sampler2D tY;uniform sampler2D tU;uniform sampler2D tV;void main(void) {vec3 yuv; "
    "vec3 rgb;yuv.x = texture2D(tY, tOut).r - 0.07;yuv.y = texture2D(tU, tOut).r - 0.5;yuv.z = texture2D(tV, "
    "tOut).r - 0.5;rgb = mat3(1.2,\t\t\t1.2,\t\t\t1.2,0,\t\t\t\t-0.40,\t\t2.00,1.6,\t\t\t-0.80,\t\t0) * "
    "yuv;gl_FragColor = vec4(rgb, 1);}";

const char *const kSamplers[3] = {"tY", "tU", "tV"};

} // namespace

const char *const MVideoG::vertexSource =
    "attribute vec4 vIn;attribute vec2 tIn;varying vec2 tOut;void main(void) {gl_Position = vIn;tOut = tIn;}";

MVideoG::MVideoG(QWidget *parent, int quality) : QOpenGLWidget(parent), quality(quality)
{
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
    glDeleteTextures(3, textures);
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
    glEnable(GL_DEPTH_TEST);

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

    glGenTextures(3, textures);
    for (int i = 0; i < 3; ++i) {
        glActiveTexture(GL_TEXTURE0 + i);
        glBindTexture(GL_TEXTURE_2D, textures[i]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        program->setUniformValue(kSamplers[i], i);
    }
    glClearColor(0, 0, 0, 0);
}

void MVideoG::resizeGL(int w, int h)
{
    glViewport(0, 0, w, h ? h : 1);
}

void MVideoG::paintGL()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!frame) {
        glClearColor(0, 0, 0, 0);
        return;
    }
    program->bind();
    // Rows are read with the frame's own stride; byte alignment keeps any
    // line size valid.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int i = 0; i < 3; ++i) {
        const int w = i ? frame->width / 2 : frame->width;
        const int h = i ? frame->height / 2 : frame->height;
        glActiveTexture(GL_TEXTURE0 + i);
        glBindTexture(GL_TEXTURE_2D, textures[i]);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, frame->linesize[i]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, w, h, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, frame->data[i]);
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    if (fresh) {
        ++drawn;
        swapping = true;
    }
    fresh = false;
}
