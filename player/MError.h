#pragma once

#include <QFrame>
#include <QPixmap>

class QLabel;
class QPushButton;

// The error layer of the player screen: turns a failure (code, subcode,
// text) into a translated message with an icon, the buttons that can help
// (retry, download again, go to the exam) and a link into the help site.
// The buttons ask (signals); whoever shows the layer decides what they do.
class MError : public QFrame
{
    Q_OBJECT
public:
    explicit MError(QWidget *parent);

    // Shows the message of an error code; code 0 hides the layer.
    void Show(int code, int subcode, const QString &text);
    // The common form: message, help fragment, buttons (0x04 retry,
    // 0x08 redownload, 0x10 exam) and the link button's label.
    void Show(const QString &text, const QString &link, int buttons, const QString &linkLabel);
    // An update notice with a link to the download page.
    void ShowUp(const QString &text);
    // Opens the help page of the current error in the browser.
    void Link();

    // The message shown, and the help fragment of the last common form.
    QString Text() const;
    QString Fragment() const { return link; }
    // An SVG picture as the layer draws its icons: 80x80.
    static QPixmap Render(const QString &file);

    // Buttons chosen by the bits of the common form.
    enum Buttons { Retry = 0x04, Redownload = 0x08, Exam = 0x10 };

signals:
    // "Retry": the failed lesson again.
    void RetryWanted();
    // "Redownload": the failed lesson's files fetched anew.
    void RedownloadWanted();
    // "Go to Exam": the exam that keeps the item closed.
    void ExamWanted();

private:
    // The message alone, without buttons or link.
    void ShowMessage(const QString &text);
    // Tells the message shown to assistive technology.
    void Announce();

    // Object names: "Foot" (the button strip, styled by it), "messageLabel",
    // "iconLabel", "retryButton", "redownloadButton", "examButton",
    // "linkButton".
    QWidget *foot;
    QLabel *message;
    QLabel *icon;
    QPushButton *retry;
    QPushButton *redownload;
    QPushButton *exam;
    QPushButton *linkButton;
    QString link;        // help-page fragment of the current error
    QPixmap redIcon;     // ":/img/error.svg" at 80x80
    QPixmap amberIcon;   // ":/img/errory.svg" at 80x80
};
