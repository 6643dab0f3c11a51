#pragma once

#include <QFont>
#include <QHash>
#include <QLabel>
#include <QSize>
#include <QTextDocument>

// A word-wrapped rich-text label whose size for a width is laid out once and
// kept. QLabel lays its text out anew for every size question it answers
// (several times for its preferred size alone, twice for every height, and
// again whenever its style is applied), so a list of hundreds of them, most
// out of sight, spends its time there. This label answers from its own
// document, set up as QLabel sets up its own (the label's font, word wrap,
// no document margin), so the heights are the ones QLabel would give;
// QLabel still draws the text, laying it out only once it is painted.
class LRich : public QLabel
{
public:
    explicit LRich(QWidget *parent = nullptr);

    int heightForWidth(int width) const override;
    // The width of the widest word (the label wraps at no narrower width)
    // and the height of a line of its font.
    QSize minimumSizeHint() const override;
    // 80 "x" wide, where QTextDocument starts adjusting its size, and one
    // line high: in a layout the height comes from heightForWidth.
    QSize sizeHint() const override;

private:
    // The text laid out for a label width.
    struct Laid
    {
        int width = 0;   // the label's, as asked
        int height = 0;  // the label's for that width
        int used = 0;    // the label width the text's widest line needs
    };
    // Sets the document up again when the text or the font changed (the
    // style sheet sets the font when the label is polished).
    void Prepare() const;
    // Lays the text out for a label width (-1: unbounded).
    Laid Lay(int width) const;
    // Margins and indent around the text, across and down, as QLabel
    // counts them.
    QSize Extra() const;

    mutable QTextDocument document;  // laid out for sizes only, never drawn
    mutable QString laidText;        // the text and font the document holds
    mutable QFont laidFont;
    mutable QHash<int, Laid> laid;   // by label width
    mutable QSize minimum;           // invalid until asked
};
