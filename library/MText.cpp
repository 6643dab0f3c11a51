#include "MText.h"

#include "base/PictureReader.h"
#include "widgets/Desktop.h"
#include "base/TextDirection.h"

#include <QImage>
#include <QUrl>

#include <QResizeEvent>
#include <QScroller>
#include <QScrollerProperties>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

constexpr int kPageMargin = 20;     // px around the document
constexpr int kPictureInset = 42;   // px; pictures stay this much narrower than the viewer
constexpr int kLineHeight = 125;    // percent of the font's line height
constexpr int kPictureQuality = 100;

QTextBlockFormat textBlock()
{
    QTextBlockFormat format;
    format.setLineHeight(kLineHeight, QTextBlockFormat::ProportionalHeight);
    return format;
}

QTextBlockFormat pictureBlock()
{
    QTextBlockFormat format;
    format.setTopMargin(5);
    format.setBottomMargin(10);
    format.setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    return format;
}

} // namespace

const QRegularExpression MText::br(QStringLiteral("<br/?>\\s*<(pre|img)"));

MText::MText(QWidget *parent) : QTextBrowser(parent)
{
    setFrameShape(QFrame::NoFrame);
    // The scroll bar stands where the interface puts it; the page's own
    // paragraphs each read the way they are written (Show).
    setLayoutDirection(TextDirection::Interface());
    // No actions: right clicks open no menu.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    // Every link goes to the desktop: web pages to the browser, the
    // course's files to the program that opens them. The page stays.
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) { Desktop::Open(this, url); });
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    QScroller::grabGesture(viewport(), QScroller::LeftMouseButtonGesture);
    QScroller *scroller = QScroller::scroller(viewport());
    QScrollerProperties properties = scroller->scrollerProperties();
    properties.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                               QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    properties.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                               QVariant::fromValue(QScrollerProperties::OvershootWhenScrollable));
    scroller->setScrollerProperties(properties);

    document()->setDefaultStyleSheet(QStringLiteral("pre {white-space: normal}"));
    document()->setDocumentMargin(kPageMargin);
    hide();
}

QString MText::Html(const QString &heading, const QString &body)
{
    QString text = body;
    text.replace(br, QStringLiteral("<\\1"));
    return QStringLiteral("<h2 style='text-align: center;'>") + heading + QStringLiteral("</h2>") + text;
}

void MText::SetClearance(int top, int bottom)
{
    setViewportMargins(0, top, 0, bottom);
}

void MText::FindImages()
{
    images.clear();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid() && fragment.charFormat().objectType() == QTextFormat::ImageObject)
                images.append(fragment);
        }
}

void MText::Show(const QString &heading, const QString &body)
{
    images.clear();
    setHtml(Html(heading, body));
    // Each paragraph runs the way its first strong character does, as
    // dir="auto" in a browser: a Persian paragraph on an English page runs
    // right to left and an English one on a Persian page left to right.
    // A paragraph without any (a picture, a number) follows the interface.
    QTextOption option = document()->defaultTextOption();
    option.setTextDirection(Qt::LayoutDirectionAuto);
    document()->setDefaultTextOption(option);
    FindImages();

    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    cursor.mergeBlockFormat(textBlock());

    // Each picture starts a centred block; what follows it goes on in an
    // ordinary block unless another picture follows directly, so pictures in
    // a row share one centred block. Worked from the end backwards so that
    // the blocks inserted do not move the pictures still to be handled.
    QVector<QPair<int, int>> spans;  // position and length of each picture fragment
    for (const QTextFragment &fragment : qAsConst(images))
        spans.append({fragment.position(), fragment.length()});
    for (int i = spans.size() - 1; i >= 0; --i) {
        const int start = spans[i].first;
        const int end = start + spans[i].second;
        if (i + 1 >= spans.size() || spans[i + 1].first != end) {
            cursor.setPosition(end);
            cursor.insertBlock(textBlock());
        }
        // A picture right after another stays in that picture's block.
        if (i > 0 && spans[i - 1].first + spans[i - 1].second == start)
            continue;
        cursor.setPosition(start);
        cursor.insertBlock(pictureBlock());
    }
    FindImages();

    show();
    resizeEvent(nullptr);
}

void MText::resizeEvent(QResizeEvent *event)
{
    const int maximum = width() - kPictureInset;
    FindImages();
    // Taken apart first: applying a format may merge fragments.
    struct Picture {
        int position;
        int length;
        QTextImageFormat format;
    };
    QVector<Picture> pictures;
    for (const QTextFragment &fragment : qAsConst(images))
        pictures.append({fragment.position(), fragment.length(), fragment.charFormat().toImageFormat()});
    QTextCursor cursor(document());
    for (Picture &picture : pictures) {
        QTextImageFormat &format = picture.format;
        int natural = format.intProperty(QTextFormat::UserProperty);
        if (natural == 0) {
            // -1 for a picture that cannot be read: it is not read again
            // until the page is shown again.
            natural = PictureReader::Size(format.name()).width();
            format.setProperty(QTextFormat::UserProperty, natural > 0 ? natural : -1);
        }
        format.setQuality(kPictureQuality);
        if (natural > 0)
            format.setWidth(qMax(1, qMin(natural, maximum)));
        // A merged fragment holds pictures of one format side by side.
        cursor.setPosition(picture.position);
        cursor.setPosition(picture.position + picture.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
    }
    FindImages();
    if (event)
        QTextEdit::resizeEvent(event);
}

QVariant MText::loadResource(int type, const QUrl &name)
{
    QVariant resource = QTextBrowser::loadResource(type, name);
    if (type != QTextDocument::ImageResource)
        return resource;
    QByteArray bytes;
    if (resource.type() == QVariant::ByteArray) {
        bytes = resource.toByteArray();
    } else if (name.scheme() == QLatin1String("data")) {
        // "data:image/png;base64,..." (the document would decode it whole).
        const QString path = name.path();
        const int comma = path.indexOf(QLatin1Char(','));
        if (comma < 0)
            return resource;
        const QByteArray data = path.mid(comma + 1).toLatin1();
        bytes = path.left(comma).endsWith(QLatin1String(";base64")) ? QByteArray::fromBase64(data)
                                                                     : QByteArray::fromPercentEncoding(data);
    } else {
        return resource;
    }
    // Handed back as an image, the document uses it as it is. A null one
    // would make it load the file itself, whole: a picture refused by the
    // limit takes a single clear pixel instead.
    QImage picture = PictureReader::Decode(bytes);
    if (picture.isNull()) {
        picture = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
    }
    return picture;
}
