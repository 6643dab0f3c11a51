#pragma once

#include <QList>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTextFragment>

// The text viewer of the player screen: a text or download page of the open
// course as a white scrolling page with a centred heading, centred pictures
// no wider than the page, and links that open in the desktop browser. Each
// paragraph reads the way its own text is written. GUI thread.
class MText : public QTextBrowser
{
    Q_OBJECT
public:
    explicit MText(QWidget *parent = nullptr);

    // Shows a page: heading is the item's name as written, body its page
    // HTML with the picture sources already pointing into the image store.
    void Show(const QString &heading, const QString &body);
    // The strips at the top and the bottom that the player screen's title
    // bar and floating button cover: the page scrolls between them, never
    // under them.
    void SetClearance(int top, int bottom);

    // A line break directly before a "pre" or "img" tag, and the white
    // space after it, would leave an empty line above the block.
    static const QRegularExpression br;
    // The page HTML of heading and body, with that rule applied.
    static QString Html(const QString &heading, const QString &body);

    // The picture fragments of the shown page, in document order.
    const QList<QTextFragment> &Images() const { return images; }

protected:
    // Fits the pictures to the page; also called with nullptr once a page
    // is loaded.
    void resizeEvent(QResizeEvent *event) override;
    // Pictures of the page are decoded within the pixel limit of
    // PictureReader; other resources load as QTextBrowser loads them.
    QVariant loadResource(int type, const QUrl &name) override;

private:
    // Re-reads the picture fragments: changing a format may merge or split
    // the document's fragments, so stored ones would go stale.
    void FindImages();

    QList<QTextFragment> images;
};
