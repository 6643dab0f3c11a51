#pragma once

#include <QFrame>
#include <QPixmap>

class QLabel;
class QPushButton;

// The error layer of the player screen: turns a failure (code, subcode,
// text) into a translated message with an icon, the buttons that can help
// (retry, download again, go to the exam) and a link into the help site.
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

    // Buttons chosen by the bits of the common form.
    enum Buttons { Retry = 0x04, Redownload = 0x08, Exam = 0x10 };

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

private:
    // The message alone, without buttons or link.
    void ShowMessage(const QString &text);
};
