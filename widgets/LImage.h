#pragma once

#include <QLabel>

// A picture label whose height follows its width so that the picture keeps
// its aspect ratio (the exam screen's question pictures).
class LImage : public QLabel
{
public:
    explicit LImage(const QPixmap &pixmap, QWidget *parent = nullptr);

    int naturalWidth = 0;
    int naturalHeight = 0;

protected:
    void resizeEvent(QResizeEvent *event) override;
};
