#pragma once

#include <QLabel>

// A picture label whose height follows its width so that the picture keeps
// its aspect ratio (the exam screen's question pictures).
class LImage : public QLabel
{
public:
    explicit LImage(const QPixmap &pixmap, QWidget *parent = nullptr);

    // The picture's own size, whatever size the label takes.
    QSize NaturalSize() const { return QSize(naturalWidth, naturalHeight); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int naturalWidth = 0;
    int naturalHeight = 0;
};
