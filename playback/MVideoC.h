#pragma once

#include "playback/MVideo.h"

#include <QRect>
#include <QWidget>

// The painter surface: pictures arrive as RGB32 already scaled to the
// surface's size in device pixels and are drawn straight from the frame's
// buffer, without a copy. Each new picture is painted at once.
class MVideoC : public QWidget, public MVideo
{
    Q_OBJECT
public:
    explicit MVideoC(QWidget *parent);

    void Size(const QPoint &position, const QSize &size) override;
    void Show(int width, int height) override;
    void Paint(AVFrame *frame) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect target;  // where the picture goes; null until Size
};
