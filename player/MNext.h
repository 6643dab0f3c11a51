#pragma once

#include <QByteArray>
#include <QFrame>
#include <QTimer>

class QLabel;

// The countdown to the next lesson, over the player screen once a lesson
// ended (with the setting on): the next lesson's title and the seconds
// left, with "Cancel". At zero it asks for that lesson; Cancel, or another
// item opening meanwhile, ends it without a word.
class MNext : public QFrame
{
    Q_OBJECT
public:
    explicit MNext(QWidget *screen);

    // Counts kSeconds down to opening the item id titled title.
    void Start(const QByteArray &id, const QString &title);
    // Ends the countdown unasked (nothing opens).
    void Cancel();
    bool Running() const { return timer.isActive(); }
    int Left() const { return left; }
    const QByteArray &Item() const { return item; }

    static constexpr int kSeconds = 5;

signals:
    // The countdown reached zero: the item id is to open.
    void Go(const QByteArray &id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void Tick();
    void ShowLeft();

    QTimer timer;
    QByteArray item;
    int left = 0;
    QLabel *title;
    QLabel *count;
};
