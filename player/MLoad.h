#pragma once

#include <QFrame>

class QLabel;
class QPushButton;
class WLoad;

// The loading layer of the player screen: a progress ring, an optional
// message (such as a download error being retried) and a link to the
// network help page, over a darkened screen.
class MLoad : public QFrame
{
    Q_OBJECT
public:
    explicit MLoad(QWidget *parent);

    // Below 1 shows the layer with the ring at fraction and the text (the
    // message and help button only when text is not empty); 1 or more hides
    // the layer once.
    void Show(double fraction, const QString &text);

private:
    // Object names: "loadRing", "loadMessage", "helpButton".
    bool hidden = false;  // set once the progress path has hidden the layer
    WLoad *ring;
    QLabel *message;
    QPushButton *help;
};
