#pragma once

#include <QDir>
#include <QIcon>
#include <QWidget>

struct AVFrame;
class BButton;
class MError;
class MLoad;
class MVideo;
class WFoot;

// The player screen: the video surface under the overlays and panels that
// share its whole area (loading, error, text, picture, exam, idle page, title
// bar) and the control bar along its bottom edge. The main window creates it,
// puts the idle page and the title bar into it, calls Init, and routes the
// decoder's Paint and Loading signals here.
class WMain : public QWidget
{
    Q_OBJECT
public:
    explicit WMain(QWidget *parent = nullptr);

    // Builds the layers and the control bar, hides them all and lays out.
    void Init();
    // Ends a lesson's display: every layer, the control bar and the
    // floating side button hide, the surface hides keeping its picture.
    void HideAll();
    // User activity (true) or one idle tick of the window's timer (false):
    // the controls, title bar and, in full screen, the cursor disappear on
    // the third idle tick in a row.
    void Controls(bool show);
    // A decoded picture for the surface; the first one ends the loading state.
    void Paint(AVFrame *frame);
    // Whether the surface reads frame's pixel format: YUV 4:2:0 planes for
    // the OpenGL surface, RGB32 for the painter.
    bool Fits(const AVFrame *frame) const;
    // Progress of preparing a lesson or waiting for its bytes.
    void Loading(double fraction, const QString &text);
    // Replaces the video surface when none exists or the video settings it
    // was made with changed; answers whether it was replaced.
    bool Surface(bool gpu, bool hwd, int quality);
    // The open course's picture, now in store, shows on the idle screen.
    void CoursePicture(const QString &name, const QDir &store);
    // Places every layer and letterboxes the surface for the screen's size.
    void Layout();
    // Sets the side-toggle icon on both side buttons: side.svg while the
    // side panel is hidden, side_on_v.svg (narrow) or side_on.svg (wide).
    void SideIcons();

    bool initialised = false;
    bool started = false;
    int videoWidth = 1280;
    int videoHeight = 720;
    bool surfaceGpu = false;
    bool surfaceHwd = false;
    int surfaceQuality = 0;
    int idleTicks = 0;
    QString courseImage;
    MVideo *surface = nullptr;
    MLoad *loading = nullptr;
    MError *errorView = nullptr;
    // The text, picture and exam screens are placed and hidden here; they
    // are created with the course viewers and the exam screen.
    QWidget *textView = nullptr;
    QWidget *imageView = nullptr;
    QWidget *examView = nullptr;
    QWidget *logo = nullptr;  // the idle page, set by the main window
    QWidget *head = nullptr;  // the title bar, set by the main window
    WFoot *foot = nullptr;
    BButton *sideButton = nullptr;

    int narrow = -1;           // layout mode of the window: 1 narrow, 0 wide
    bool sideVisible = true;   // the window's side panel is shown
    QIcon sideIcon{QStringLiteral(":/img/side.svg")};
    QIcon sideOnIcon{QStringLiteral(":/img/side_on.svg")};
    QIcon sideOnVIcon{QStringLiteral(":/img/side_on_v.svg")};

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Makes the window able to show the OpenGL surface.
    void GlWindow();

    bool controlsShown = true;  // the title bar's state when there is none
};
