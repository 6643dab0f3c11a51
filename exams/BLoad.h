#pragma once

#include <QFrame>

class QLabel;
class WLoad;

// A button with a busy indicator: a caption between two stretches, with a
// small white ring before it that spins while the button is busy. Clicked
// is emitted when the mouse is released over it while it is not busy.
class BLoad : public QFrame
{
    Q_OBJECT
public:
    explicit BLoad(const QString &caption, QWidget *parent = nullptr);

    // Busy: the ring spins and releases are ignored.
    void Busy(bool on);
    bool IsBusy() const { return busy; }

signals:
    void Clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool busy = false;
    WLoad *load;
    QLabel *label;
};
