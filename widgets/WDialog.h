#pragma once

#include <QDialog>
#include <QPoint>

#include <functional>

class QFrame;
class QSqlError;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// The player's one message and confirmation dialog: frameless, an optional
// head line, a message and a row of buttons, each with its own action. Built
// in a chain: (new WDialog(parent))->Button(...)->Button(...)->Message(...).
class WDialog : public QDialog
{
    Q_OBJECT
public:
    explicit WDialog(QWidget *parent);

    // Appends a button; pressing it schedules the dialog's deletion, closes it
    // and then runs the action.
    WDialog *Button(const QString &text, const std::function<void()> &action);

    // Sets the message; with open the dialog opens window-modal at once,
    // otherwise the caller shows it (usually with exec()).
    WDialog *Message(const QString &text, bool open);
    // Shows the head line above the body, with text.
    WDialog *Head(const QString &text);
    // Puts widget in place of the body (the dialog takes it over).
    WDialog *Body(QWidget *widget);
    // The message label once Message ran, or what Body put there.
    QWidget *Body() const { return body; }
    // Shows the database error dialog over parent when error carries one
    // (its button resets the library) and answers true; callers then
    // abandon their operation.
    static bool DbError(QWidget *parent, const QSqlError &error);

protected:
    bool event(QEvent *event) override;

private:
    void FitHeight();

    QWidget *body;        // placeholder until Message or Body replaces it
    QLabel *head;         // object name "head"; hidden until Head shows it
    QVBoxLayout *layout;  // head, body, button row
    QHBoxLayout *buttons; // the button row's layout
    QFrame *row;
    bool dragging = false;
    QPoint last;                // global pointer position at the last drag step
    bool heightPending = false; // Message ran without opening: fit on first show
};
