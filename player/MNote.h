#pragma once

#include <QFrame>

class QLabel;
class QPlainTextEdit;

// The note editor: a small panel over the player screen (the layer covers
// the whole screen, so clicks do not reach the picture) with a plain-text
// field. Ctrl+Enter or the Save button saves; Enter starts a new line, as
// in any multi-line field; Escape or Cancel closes it without a word.
class MNote : public QFrame
{
    Q_OBJECT
public:
    explicit MNote(QWidget *screen);

    // Opens the editor for a note at second, holding text (a note being
    // edited; empty for a new one), with the keyboard in its field.
    void Open(int second, const QString &text = QString());
    QString Text() const;

signals:
    // Save was asked: the text as typed (an empty note is not sent).
    void Saved(const QString &text);
    // The editor closed, saved or not.
    void Closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void Save();
    void Cancel();

    QLabel *title;
    QPlainTextEdit *field;
};
