/*
 * Stacks a head label, a body and a button row in a frameless window, and lets chained calls fill
 * them. Message and Body each swap a new widget into the body's place, so body points at whatever
 * stands there now. The height is fitted to the message right after opening or, through
 * heightPending, at the first show event. event() also moves the window, from the mouse events
 * that reach it.
 */
#include "WDialog.h"

#include "base/Configs.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSqlError>
#include <QVBoxLayout>

namespace {
constexpr int kMinWidth = 330;   // px
constexpr int kMinHeight = 100;  // px
constexpr int kHeightExtra = 40; // px added to the message's height
}

WDialog::WDialog(QWidget *parent) : QDialog(parent)
{
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setMinimumSize(kMinWidth, kMinHeight);

    layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    head = new QLabel(this);
    head->setObjectName(QStringLiteral("head"));
    head->hide();
    layout->addWidget(head);

    body = new QWidget(this);
    layout->addWidget(body);

    row = new QFrame(this);
    row->setObjectName(QStringLiteral("btns"));
    buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(1);
    layout->addWidget(row);

    if (parent) {
        // Centre over the parent's window for the minimum size; a dialog that
        // grows later keeps this top-left corner.
        QWidget *top = parent->window();
        const QPoint centre = top->mapToGlobal(QPoint(top->width() / 2, top->height() / 2));
        resize(kMinWidth, kMinHeight);
        const QPoint own = mapToGlobal(QPoint(width() / 2, height() / 2));
        // Moves by the difference of the two centres: with the parent's at (800, 500) and the
        // dialog's at (165, 50), a dialog at (0, 0) goes to (635, 450).
        move(pos() + centre - own);
    }
}

WDialog *WDialog::Button(const QString &text, const std::function<void()> &action)
{
    auto *button = new QPushButton(text, row);
    buttons->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, action] {
        // The deletion is only queued, so close() and the action below still run on a live dialog.
        deleteLater();
        close();
        if (action)
            action();
    });
    return this;
}

WDialog *WDialog::Head(const QString &text)
{
    head->setText(text);
    head->setVisible(true);
    return this;
}

WDialog *WDialog::Body(QWidget *widget)
{
    widget->setParent(this);
    // replaceWidget returns the layout item that held the old body, not the widget, so the two are
    // deleted separately. widget must not be the body already in place.
    delete layout->replaceWidget(body, widget);
    delete body;
    body = widget;
    return this;
}

WDialog *WDialog::Message(const QString &text, bool open)
{
    auto *label = new QLabel(QStringLiteral("<div>") + text + QStringLiteral("</div>"), this);
    label->setTextFormat(Qt::RichText);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    label->setStyleSheet(QStringLiteral("font-size: 14px; margin: 0; padding: 20px; line-height: 2.5"));
    label->setWordWrap(true);
    // A rich-text label takes mouse moves for link hovering and would stop
    // them reaching the dialog's drag handling; messages carry no links.
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setMinimumHeight(80);
    delete layout->replaceWidget(body, label);
    body->deleteLater();
    body = label;

    if (open) {
        // The parameter hides the member function, hence the qualified call. Fitting comes second,
        // once the dialog has its shown width.
        QDialog::open();
        FitHeight();
    } else {
        heightPending = true;
    }
    return this;
}

void WDialog::FitHeight()
{
    heightPending = false;
    // Runs the pending layout now, so the sizes read below are current. A body 150 px high that
    // needs 210 at its width gets 210 as its minimum, and the dialog is fixed at 250.
    layout->activate();
    // A wrapped message may need more lines than the layout's first guess
    // gave it; the height for its actual width shows every line.
    if (body->hasHeightForWidth() && body->heightForWidth(body->width()) > body->height()) {
        body->setMinimumHeight(body->heightForWidth(body->width()));
        layout->activate();
    }
    setFixedHeight(body->height() + kHeightExtra);
}

bool WDialog::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        dragging = false;
        if (mouse->button() == Qt::LeftButton) {
            last = mouse->globalPos();
            dragging = true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        dragging = false;
        break;
    case QEvent::MouseMove:
        if (dragging) {
            // Global positions, because local ones shift with the moving window. A step from (500,
            // 300) to (510, 296) moves it by (10, -4).
            const QPoint now = static_cast<QMouseEvent *>(event)->globalPos();
            move(pos() + now - last);
            last = now;
        }
        break;
    case QEvent::Show:
        if (heightPending)
            FitHeight();
        break;
    default:
        break;
    }
    return QDialog::event(event);
}

bool WDialog::DbError(QWidget *parent, const QSqlError &error)
{
    if (error.type() == QSqlError::NoError)
        return false;
    (new WDialog(parent))
        ->Button(tr("Reset APP"), [] { Configs::Reset(); })
        ->Message(QStringLiteral("<div>") + tr("DB %1 Error.").arg(int(error.type())) + QStringLiteral("</div></div>") +
                      error.driverText() + QStringLiteral("</div>"),
                  true);
    // open() does not block, so the caller gets this answer while the dialog is still up.
    return true;
}
