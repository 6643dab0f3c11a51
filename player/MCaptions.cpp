/*
 * Paints captions and short messages over the picture. Tracks, the chosen index, the time and the
 * offset all meet in Refresh, which works out the cues due now and asks for a repaint only when
 * they differ from those in shown. paintEvent then lays out and draws shown, so any change to
 * those four must be followed by Refresh. Messages from Say take their own path, with a timer to
 * remove them, and appear even when captions are off.
 */
#include "MCaptions.h"

#include <QLocale>
#include <QPainter>
#include <QTextLayout>
#include <QTimer>

#include <memory>
#include <vector>

namespace {

constexpr int kMessageMs = 1500;    // how long a language or offset change is said
constexpr double kMargin = 0.04;    // of the picture's height, between captions and an edge

// One cue's lines laid out for a width, each line's direction from its own
// text (a Persian line in an English file reads right to left).
struct Block
{
    // A QTextLayout cannot be copied, so the block holds pointers.
    std::vector<std::unique_ptr<QTextLayout>> layouts;
    qreal height = 0;
};

Block Lay(const CaptionCue &cue, const QFont &font, qreal width, Qt::Alignment alignment = Qt::AlignHCenter)
{
    Block block;
    int offset = 0;  // of the line in the cue's text
    for (const QString &text : cue.text.split('\n')) {
        auto layout = std::make_unique<QTextLayout>(text, font);
        QVector<QTextLayout::FormatRange> formats;
        for (const CaptionCue::Run &run : cue.runs) {
            // Runs count from the start of the whole cue and are cut to each line here. For
            // "Hello\nworld" and a run at 3 of length 5, the first line gets 2 characters from 3
            // and the second, whose offset is 6, gets 2 from 0.
            const int from = qMax(run.start, offset), to = qMin(run.start + run.length, offset + int(text.size()));
            if (to <= from)
                continue;
            QTextLayout::FormatRange range;
            range.start = from - offset;
            range.length = to - from;
            // Only weight and slant are set: a colour here would override the painter's pen, and
            // Draw needs the pen for both the outline and the text.
            range.format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
            range.format.setFontItalic(run.italic);
            formats << range;
        }
        layout->setFormats(formats);
        // The extra 1 is the line break that split took out.
        offset += text.size() + 1;
        // Without AlignAbsolute, Qt would swap left and right for right-to-left lines.
        QTextOption option(alignment | Qt::AlignAbsolute);
        option.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        // A single word wider than the block is broken rather than left to run past its edge.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout->setTextOption(option);
        layout->beginLayout();
        qreal y = 0;
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout->endLayout();
        block.height += y;
        block.layouts.push_back(std::move(layout));
    }
    return block;
}

// Draws a block with its top left at origin: a dark outline first, made of
// the text drawn around each point, then the white text.
void Draw(QPainter &painter, const Block &block, QPointF origin, qreal outline)
{
    static const QPointF around[] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    // The outline of all lines is finished before any white text, so one line's outline cannot
    // darken its neighbour.
    for (const bool text : {false, true}) {
        painter.setPen(text ? Qt::white : QColor(0, 0, 0, 230));
        QPointF at = origin;
        for (const auto &layout : block.layouts) {
            if (text) {
                layout->draw(&painter, at);
            } else {
                for (const QPointF &step : around)
                    layout->draw(&painter, at + step * outline);
            }
            at.ry() += layout->boundingRect().height();
        }
    }
}

}  // namespace

MCaptions::MCaptions(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("captions"));
    // Clicks go through to the widget beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    messageTimer = new QTimer(this);
    messageTimer->setSingleShot(true);
    messageTimer->setInterval(kMessageMs);
    connect(messageTimer, &QTimer::timeout, this, [this] {
        message.clear();
        update();
    });
}

void MCaptions::SetTracks(const QVector<CaptionTrack> &tracks, const QString &preferred, qint64 offset, bool show)
{
    this->tracks = tracks;
    this->offset = offset;
    // -1 means no captions. Otherwise the first track stands unless one matches the preferred
    // language; the first match wins.
    chosen = tracks.isEmpty() || !show ? -1 : 0;
    for (int i = 0; i < tracks.size(); ++i) {
        if (show && !preferred.isNull() && tracks[i].Language().compare(preferred, Qt::CaseInsensitive) == 0) {
            chosen = i;
            break;
        }
    }
    Refresh();
}

void MCaptions::Clear()
{
    tracks.clear();
    chosen = -1;
    // A negative time keeps Refresh from looking up cues until Time is called again.
    now = -1;
    offset = 0;
    Refresh();
}

void MCaptions::Time(qint64 ms)
{
    now = ms;
    Refresh();
}

void MCaptions::Place(const QRect &picture, int reserved)
{
    if (this->picture == picture && this->reserved == reserved)
        return;
    this->picture = picture;
    this->reserved = reserved;
    update();
}

void MCaptions::Cycle()
{
    if (tracks.isEmpty()) {
        Say(tr("No captions"));
        return;
    }
    // Off is one stop in the round: with two tracks, -1, 0, 1 and back to -1.
    chosen = chosen + 1 < tracks.size() ? chosen + 1 : -1;
    const QString language = Language();
    Say(language.isNull()    ? tr("Captions off")
        : language.isEmpty() ? tr("Captions on")
                             : tr("Captions: %1").arg(language));
    // Carries null for off and an empty string for a track without a language, as Language tells
    // them apart.
    emit LanguageChosen(language);
    Refresh();
}

void MCaptions::Shift(int steps)
{
    offset += steps * kStep;
    Say(tr("Caption offset: %1 s").arg(QLocale().toString(offset / 1000.0, 'f', 1)));
    emit OffsetChanged(offset);
    Refresh();
}

QString MCaptions::Language() const
{
    if (chosen < 0 || chosen >= tracks.size())
        return QString();
    // Null is reserved for captions off, so a track without a language must answer an empty,
    // non-null string.
    const QString language = tracks[chosen].Language();
    return language.isNull() ? QStringLiteral("") : language;
}

void MCaptions::Refresh()
{
    // The local now hides the member of that name. The index needs no upper check because
    // SetTracks, Clear and Cycle keep chosen below the number of tracks.
    QVector<CaptionCue> now = chosen >= 0 && this->now >= 0 ? tracks[chosen].At(this->now, offset)
                                                             : QVector<CaptionCue>();
    // Most pictures change nothing: repaint only when the cues do.
    bool same = now.size() == shown.size();
    for (int i = 0; same && i < now.size(); ++i)
        same = now[i].start == shown[i].start && now[i].text == shown[i].text;
    if (same)
        return;
    shown = now;
    update();
}

void MCaptions::Say(const QString &text)
{
    message = text;
    // Starting a running timer restarts it, so each new message gets its full time.
    messageTimer->start();
    update();
}

void MCaptions::paintEvent(QPaintEvent *)
{
    if ((shown.isEmpty() && message.isEmpty()) || picture.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const qreal h = picture.height();
    QFont font = this->font();
    // Sizes follow the picture's height, not the widget's, with a floor of 10 pixels to stay
    // legible in a small window.
    font.setPixelSize(qMax(10, int(h * kSize)));
    const qreal outline = qMax(1.0, font.pixelSize() / 14.0);
    const qreal margin = h * kMargin;
    const qreal width = picture.width() * 0.9;
    // Bottom captions stay above the control bar when it covers the picture.
    const qreal floor = qMin<qreal>(picture.bottom() + 1, height() - reserved) - margin;

    qreal bottomAt = floor;  // default-placed cues stack upwards from here
    // Going backwards puts the last cue lowest. With bottomAt at 860, a last cue 60 high is drawn
    // at 800 and one 50 high before it at 750.
    for (int i = shown.size() - 1; i >= 0; --i) {
        const CaptionCue &cue = shown[i];
        // align counts 1 to 9 as on a numeric keypad: 8 gives row 2 and column 1, top centre.
        const int row = (cue.align - 1) / 3;     // 0 bottom, 1 middle, 2 top
        const int column = (cue.align - 1) % 3;  // 0 left, 1 centre, 2 right
        const Block block = Lay(cue, font, width,
                                column == 0 ? Qt::AlignLeft : column == 2 ? Qt::AlignRight : Qt::AlignHCenter);
        qreal x = picture.left() + (picture.width() - width) / 2;
        qreal y;
        if (cue.at.x() >= 0 && cue.at.y() >= 0) {
            // The point the file gives is the block's left, centre or right
            // edge by its alignment; the block stays inside the picture.
            const QPointF anchor(picture.left() + cue.at.x() * picture.width(),
                                 picture.top() + cue.at.y() * picture.height());
            x = anchor.x() - (column == 0 ? 0 : column == 2 ? width : width / 2);
            x = qBound<qreal>(picture.left(), x, picture.right() + 1 - width);
            // A top cue hangs from the anchor, a middle one is centred on it and a bottom one
            // stands on it.
            y = row == 2 ? anchor.y() : row == 1 ? anchor.y() - block.height / 2 : anchor.y() - block.height;
        } else if (row == 2) {
            y = picture.top() + margin;
        } else if (row == 1) {
            y = picture.top() + (h - block.height) / 2;
        } else {
            y = bottomAt - block.height;
            // Only cues placed here move the stack; those with a point of their own or in another
            // row leave it alone.
            bottomAt = y;
        }
        Draw(painter, block, QPointF(x, y), outline);
    }

    // Drawn last, so it lies over any caption at the top.
    if (!message.isEmpty()) {
        QFont small = font;
        small.setPixelSize(qMax(10, int(h * kSize * 0.7)));
        CaptionCue said;
        said.text = message;
        const Block block = Lay(said, small, width);
        Draw(painter, block, QPointF(picture.left() + (picture.width() - width) / 2, picture.top() + margin * 2),
             outline);
    }
}
