#pragma once

#include <QElapsedTimer>
#include <QIcon>
#include <QList>
#include <QWidget>

struct AVFrame;
class BButton;
class QImage;
class QLabel;
class QTimer;
class MCaptions;
class MError;
class MLoad;
class MVideo;
class WFoot;

// The player screen: the video surface under the overlays and panels that
// share its whole area (loading, error, the window's text, picture and exam
// screens, idle page, title bar) and the control bar along its bottom edge.
// The main window creates it, gives it the idle page, the title bar and its
// own screens, calls Init, and routes the session's pictures and loading
// progress here.
class WMain : public QWidget
{
    Q_OBJECT
public:
    explicit WMain(QWidget *parent = nullptr);

    // px at the bottom where the floating side button stands (its top
    // left is this far from the right and bottom edges).
    static constexpr int kFloatingBand = 48;

    // The page shown while nothing else occupies the screen, and the title
    // bar; both are the window's, made before Init.
    void SetIdle(QWidget *page);
    void SetHead(QWidget *bar);
    // A screen of the window's (a viewer, the exam screen) that shares the
    // whole area: it is placed and hidden here, under the loading and error
    // layers. Before Init.
    void AddLayer(QWidget *layer);

    // Builds the loading and error layers, the control bar and the floating
    // side button, hides them all and lays out.
    void Init();
    // Ends a lesson's display: every layer, the control bar and the
    // floating side button hide, the surface hides keeping its picture.
    void HideAll();
    // User activity (true) or one idle tick of the window's timer (false):
    // the controls, title bar and, in full screen, the cursor disappear on
    // the third idle tick in a row.
    void Controls(bool show);
    // A press at pos (the screen's coordinates) on the control bar while a
    // lesson is on screen and the bar is hidden: the controls show, and the
    // press is spent on that rather than on a control the user could not
    // see. Answers whether it was.
    bool Wake(const QPoint &pos);
    // The pointer moved to pos (the screen's coordinates): the controls
    // show. When that brought the bar up under the pointer, a press at that
    // very spot (the pointer not moved since) is the click that woke it.
    void Hover(const QPoint &pos);
    // A lesson started: a video of width x height (0 x 0 for sound) shows
    // on the surface (made for the run's settings first, Surface); the
    // loading layer goes and the control bar may show.
    void Start(int width, int height);
    // A decoded picture for the surface (the screen owns it from now on);
    // the first one ends the loading state.
    void Paint(AVFrame *frame);
    // Whether the surface reads frame's pixel format: YUV 4:2:0 planes for
    // the OpenGL surface, RGB32 for the painter.
    bool Fits(const AVFrame *frame) const;
    // How far ahead of their sound pictures should reach the surface, in
    // microseconds (MVideo::Delay); 0 without a surface.
    int Delay() const;
    // Progress of preparing a lesson or waiting for its bytes.
    void Loading(double fraction, const QString &text);
    // Replaces the video surface when none exists or the video settings it
    // was made with changed; answers whether it was replaced.
    bool Surface(bool gpu, bool hwd, int quality);
    // The open course's picture (a name in its picture store) is in store:
    // the loading ring goes and the surface follows the settings.
    void CoursePicture(const QString &name);
    QString CourseImage() const { return courseImage; }
    // Places every layer and letterboxes the surface for the screen's size.
    void Layout();
    // The side panel's state and the window's layout mode: the side-toggle
    // icon on both side buttons is side.svg while the panel is hidden,
    // side_on_v.svg (narrow) or side_on.svg (wide).
    void SideIcons(bool sideShown, bool narrowLayout);
    // The lesson plays without sound, for want of a sound device: a short
    // notice says so at the top of the screen, then goes by itself.
    void Silent();
    // A short notice at the top of the screen that goes by itself; one
    // said within half a second of another joins it on a line of its own.
    void Say(const QString &text);
    static constexpr int kNoticeMs = 5000;  // how long the notice stays
    // The A-B repeat changed (seconds, as Session::RepeatChanged): the seek
    // bar shows it and a notice says what it is now.
    void Repeat(double from, double to);
    // The seek bar's preview: the pointer's place (global), then the
    // picture to show above it there; a null picture hides it.
    void PreviewAt(const QPoint &global);
    void PreviewPicture(const QImage &image);
    QLabel *PreviewTip() const { return previewTip; }
    // A snapshot was saved at path, or (empty) could not be: a notice says so.
    void Snapshot(const QString &path);

    // A lesson is on screen (from Start until HideAll).
    bool Started() const { return started; }
    MVideo *Video() const { return surface; }
    WFoot *Foot() const { return foot; }
    MError *ErrorLayer() const { return errorView; }
    MLoad *LoadingLayer() const { return loading; }
    QLabel *Notice() const { return notice; }
    MCaptions *Captions() const { return captions; }

signals:
    // The floating side button was pressed.
    void SideWanted();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // A lesson is on screen, its control bar hidden, and pos lies where the bar shows.
    bool HiddenBarAt(const QPoint &pos) const;
    // Makes the window able to show the OpenGL surface.
    void GlWindow();
    void SideIcons();
    // Tells the captions where the picture is and what the control bar covers.
    void PlaceCaptions();

    bool initialised = false;  // controls and letterboxing act only once Init ran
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
    MCaptions *captions = nullptr;
    QRect picture;  // the letterboxed picture's place on the screen
    QList<QWidget *> layers;  // the window's screens, in AddLayer order
    QWidget *logo = nullptr;  // the idle page
    QWidget *head = nullptr;  // the title bar
    WFoot *foot = nullptr;
    BButton *sideButton = nullptr;  // object name "sideToggle"
    QLabel *previewTip = nullptr;   // object name "preview"
    QPoint previewPlace;            // global pointer place it shows above
    QLabel *notice = nullptr;       // object name "notice"
    QTimer *noticeTimer = nullptr;  // hides the notice
    QElapsedTimer noticeSince;      // since the notice last changed

    int narrow = -1;            // layout mode of the window: 1 narrow, 0 wide
    bool sideVisible = true;    // the window's side panel is shown
    bool controlsShown = true;  // the title bar's state when there is none
    QIcon sideIcon{QStringLiteral(":/img/side.svg")};
    QIcon sideOnIcon{QStringLiteral(":/img/side_on.svg")};
    QIcon sideOnVIcon{QStringLiteral(":/img/side_on_v.svg")};
};
