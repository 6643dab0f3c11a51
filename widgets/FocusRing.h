#pragma once

#include <QPointer>
#include <QWidget>

// The keyboard focus outline of every window: a 2-pixel ring in the accent
// colour around the widget that took the focus from the keyboard (Tab,
// Shift+Tab, a shortcut, the program), with a 1-pixel dark edge outside it so
// the ring stands out (>= 3:1) on the light pages as well as the dark ones.
// One overlay per window draws it, so custom-painted controls and stock
// widgets show the same outline and no style sheet border moves a layout.
// A focus taken by the mouse shows no ring.
class FocusRing : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 2;  // px of the accent ring
    static constexpr int kEdge = 1;   // px of the dark edge outside it

    // Watches the application's focus from now on; once, after QApplication.
    static void Install();
    // The widget the ring surrounds now, null while none shows.
    static QWidget *Target();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    explicit FocusRing(QWidget *window);

    static FocusRing *Ring(QWidget *window);
    void Follow(QWidget *widget);
    void Place();
    void Release();

    QPointer<QWidget> target;
    QList<QPointer<QWidget>> watched;  // target and its ancestors, whose moves move the ring
};
