#pragma once

#include <QWidget>

// The window's spoken notices: a changed thing that matters (a lesson
// started, an error shown, an exam result) is told to assistive technology
// as an alert whose name is the notice. One invisible-sized widget per
// window holds the last notice.
class LAnnounce : public QWidget
{
    Q_OBJECT
public:
    // Tells text from the window of from.
    static void Say(QWidget *from, const QString &text);

private:
    explicit LAnnounce(QWidget *window);
};
