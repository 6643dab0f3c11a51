/*
 * Turns a failure code, with its subcode and text, into one message on a layer over the player. A
 * numeric code first picks the icon, then a switch picks the wording and passes it to one of the
 * narrower display paths, which choose the buttons and announce the result to assistive
 * technology. The paths share the same labels and buttons, so each must set the visibility of
 * whatever an earlier error may have left showing. Retry, redownload and exam clicks leave as
 * signals, while the link button opens a help page built from the stored fragment.
 */
#include "MError.h"

#include "base/Build.h"
#include "playback/Decoder.h"
#include "widgets/Desktop.h"
#include "widgets/LAnnounce.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextDocumentFragment>
#include <QSvgRenderer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Both the width and the height of a rendered icon.
constexpr int kIconSize = 80;  // px

// The update notices link to the platform's anchor on the player page.
QString updateFragment()
{
    // The leading "../" climbs out of the help folder that Link() puts in front, so the address
    // ends up at the player page itself, with the platform as its anchor.
    return QStringLiteral("../#p%1").arg(kPlatform);
}

} // namespace

// Draws the SVG stretched over the whole square. The image starts with undefined pixels, so it
// must be filled with transparency first, or noise would show around the drawing. The painter is
// ended before the image is converted.
QPixmap MError::Render(const QString &file)
{
    QImage image(kIconSize, kIconSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(file);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return QPixmap::fromImage(image);
}

// Both icons are rendered once here and reused for every error. The icon label has no picture
// until the numeric Show() sets one.
MError::MError(QWidget *parent)
    : QFrame(parent), redIcon(Render(QStringLiteral(":/img/error.svg"))),
      amberIcon(Render(QStringLiteral(":/img/errory.svg")))
{
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *box = new QWidget(this);
    box->setMaximumSize(350, 210);
    // Ignored makes the layout disregard the size hint: the box takes the room there is, up to its
    // maximum, and sits centred in a larger screen.
    box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    outer->addWidget(box);

    auto *layout = new QVBoxLayout(box);
    layout->setSpacing(15);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addStretch();
    icon = new QLabel(box);
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    message = new QLabel(box);
    // Texts may come from a server or the file system: never read as markup.
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setStyleSheet(QStringLiteral("font-size: 14px"));
    message->setAlignment(Qt::AlignCenter);
    layout->addWidget(message);

    foot = new QWidget(box);
    foot->setObjectName(QStringLiteral("Foot"));
    // Lets a stylesheet paint the background of this plain widget, found by its object name.
    foot->setAttribute(Qt::WA_StyledBackground);
    auto *footLayout = new QHBoxLayout(foot);
    footLayout->setContentsMargins(5, 0, 5, 0);
    auto *buttons = new QWidget(foot);
    buttons->setObjectName(QStringLiteral("Btns"));
    buttons->setAttribute(Qt::WA_StyledBackground);
    buttons->setCursor(Qt::PointingHandCursor);
    auto *buttonLayout = new QHBoxLayout(buttons);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    buttonLayout->setSpacing(1);
    redownload = new QPushButton(tr("Redownload"), buttons);
    retry = new QPushButton(tr("Retry"), buttons);
    exam = new QPushButton(tr("Go to Exam"), buttons);
    linkButton = new QPushButton(buttons);
    for (QPushButton *button : {redownload, retry, exam, linkButton}) {
        buttonLayout->addWidget(button);
        button->setAutoDefault(true);  // Enter presses it, as Space does
    }
    footLayout->addWidget(buttons);
    layout->addWidget(foot);
    layout->addStretch();

    icon->setObjectName(QStringLiteral("iconLabel"));
    message->setObjectName(QStringLiteral("messageLabel"));
    redownload->setObjectName(QStringLiteral("redownloadButton"));
    retry->setObjectName(QStringLiteral("retryButton"));
    exam->setObjectName(QStringLiteral("examButton"));
    linkButton->setObjectName(QStringLiteral("linkButton"));
    connect(linkButton, &QPushButton::clicked, this, &MError::Link);
    connect(retry, &QPushButton::clicked, this, &MError::RetryWanted);
    connect(redownload, &QPushButton::clicked, this, &MError::RedownloadWanted);
    connect(exam, &QPushButton::clicked, this, &MError::ExamWanted);
    hide();
}

QString MError::Text() const
{
    return message->text();
}

// The one place that changes the stored fragment; the other paths leave the previous one in place.
// The icon is not touched, so a direct caller gets whichever was set last.
void MError::Show(const QString &text, const QString &fragment, int buttons, const QString &linkLabel)
{
    foot->show();
    message->setText(text);
    linkButton->hide();
    // Each bit is tested by itself: 0x04 shows retry alone, 0x0C retry and redownload, and 0
    // leaves just the link button.
    retry->setVisible(buttons & Retry);
    redownload->setVisible(buttons & Redownload);
    exam->setVisible(buttons & Exam);
    show();
    linkButton->setText(linkLabel);
    linkButton->show();
    link = fragment;
    Announce();
}

// Hiding the foot hides all the buttons in it at once, so their own states don't matter here. The
// paths with buttons must show the foot again.
void MError::ShowMessage(const QString &text)
{
    foot->hide();
    message->setText(text);
    show();
    Announce();
}

// Reads the text back from the label, so it has to be called after the new message is set.
void MError::Announce()
{
    LAnnounce::Say(this, QTextDocumentFragment::fromHtml(message->text()).toPlainText());
}

void MError::ShowUp(const QString &text)
{
    Show(text, updateFragment(), 0, tr("App DL"));
}

// A fragment such as "errors#fopen" names a page below /player/help/ and the anchor on it.
void MError::Link()
{
    Desktop::Open(this, QUrl(QStringLiteral("https://") + domain + QStringLiteral("/player/help/") + link));
}

// The icon is set before the switch because the paths it leads to don't set one. Code 0 only hides
// the layer and leaves the old message in the label.
void MError::Show(int code, int subcode, const QString &text)
{
    if (code == 0) {
        hide();
        return;
    }
    icon->setPixmap(code == 1 ? amberIcon : redIcon);
    const QString sub = QString::number(subcode);
    switch (code) {
    case 1:
        ShowUp(tr("App UpNew."));
        return;
    case 4:
        Show(tr("App Aduio %1.").arg(sub), QStringLiteral("settings#aud-err"), 0, tr("Err Help"));
        return;
    case 5:
        // Done by hand, since the common form would also show the link button.
        foot->show();
        message->setText(tr("App Exam."));
        linkButton->hide();
        retry->hide();
        redownload->hide();
        exam->show();
        show();
        Announce();
        return;
    case 11:
        Show(tr("File Open %1.").arg(sub), QStringLiteral("errors#fopen"), Retry, tr("Err Help"));
        return;
    case 12:
        Show(tr("File Read %1.").arg(sub), QStringLiteral("errors#fread"), Retry, tr("Err Help"));
        return;
    case 13:
        Show(tr("File Write %1.").arg(sub), QStringLiteral("errors#fwrite"), Retry, tr("Err Help"));
        return;
    case 14:
        // Both values go in with one call, so a percent sign followed by a digit inside the text
        // is not taken for a placeholder.
        Show(tr("File Space %1 < %2.").arg(text, sub), QStringLiteral("errors#fspace"), Retry, tr("Err Help"));
        return;
    case Decoder::kMissing:
        // Nothing could fetch it: only importing the folder again brings it back.
        ShowMessage(tr("File Missing."));
        return;
    case 550:
        ShowUp(tr("App UpReq."));
        return;
    case 580:
        ShowMessage(tr("DL Unknown."));
        return;
    default:
        break;
    }
    // Codes below 600 without a case of their own show the given text as it is. With an empty
    // text, code 99 and subcode 3 would read 99-3.
    if (code < 600) {
        ShowMessage(!text.isEmpty() ? text
                                    : tr("Unknown Error %1-%2.").arg(QString::number(code), sub));
        return;
    }
    // Decoder failures carry negative library error numbers: show them positive.
    foot->show();
    // Code 600 with subcode -5 shows as 600-5. Widening to 64 bits before negating keeps the
    // lowest int value from overflowing.
    message->setText(tr("App Play %1.").arg(QStringLiteral("%1-%2").arg(code).arg(-qint64(subcode))));
    linkButton->hide();
    retry->show();
    redownload->show();
    exam->hide();
    show();
    Announce();
}
