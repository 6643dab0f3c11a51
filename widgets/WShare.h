#pragma once

#include <QWidget>

// A share at a glance: a thin bar filled to the share and its whole percent
// beside it ("42 %"), mirrored with the layout direction. Shows nothing
// until a share is set.
class WShare : public QWidget
{
    Q_OBJECT
public:
    WShare(QWidget *parent = nullptr);

    // percent 0..100 (clamped); below 0 hides the widget.
    void Set(int percent);
    int Percent() const { return percent; }
    // The text beside the bar.
    QString Text() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int percent = -1;
};
