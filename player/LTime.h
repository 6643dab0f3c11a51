#pragma once

#include <QLabel>

// "position/duration" of the playing lesson; a click switches the position
// to the time remaining ("-" prefix) and back.
class LTime : public QLabel
{
    Q_OBJECT
public:
    LTime();

    // A new lesson: stores its duration, picks the shortest format that fits
    // it and shows position 0.
    void Start(int seconds);
    void Playing(int second);

    // The format for a lesson of this many seconds: "ss", "m:ss", "mm:ss" or "h:mm:ss".
    static QString Format(int seconds);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int duration = 0;
    int last = 0;
    bool remaining = false;
    QString format = QStringLiteral("ss");
};
