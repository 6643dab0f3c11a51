// The message dialog (button order, actions, deletion, height rule,
// dragging) and the click-to-position slider style.
#include "widgets/SClickable.h"
#include "widgets/WDialog.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// findChildren follows the object tree, not the screen, so sorting by x lets callers index the
// buttons from left to right. The positions mean something only once the dialog has been laid out,
// so call this on a shown dialog.
QList<QPushButton *> buttonsOf(WDialog *dialog)
{
    QList<QPushButton *> buttons = dialog->findChildren<QPushButton *>();
    std::sort(buttons.begin(), buttons.end(), [](QPushButton *a, QPushButton *b) { return a->x() < b->x(); });
    return buttons;
}

} // namespace

// Cases that give the dialog no parent delete it themselves at the end; a check that fails earlier
// returns from the case and skips that delete.
class TestWDialog : public QObject
{
    Q_OBJECT
private slots:
    void buttonsRunTheirActionsAndFreeTheDialog_data()
    {
        QTest::addColumn<int>("pressed");
        QTest::addColumn<bool>("deleteRan");
        // The number is an index into the buttons sorted from left to right: 0 is Cancel, 1 is
        // Delete.
        QTest::newRow("cancel runs nothing") << 0 << false;
        QTest::newRow("delete runs its action") << 1 << true;
    }

    void buttonsRunTheirActionsAndFreeTheDialog()
    {
        QFETCH(int, pressed);
        QFETCH(bool, deleteRan);

        QWidget parent;
        parent.resize(800, 600);
        parent.show();
        bool ran = false;
        // The QPointer turns null when the dialog is destroyed, which lets the case watch the
        // deletion without touching freed memory.
        QPointer<WDialog> dialog = (new WDialog(&parent))
                                       ->Button("Cancel", nullptr)
                                       ->Button("Delete", [&ran] { ran = true; })
                                       ->Message("Delete the files?", true);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);  // opened, not executed
        QVERIFY(dialog->windowFlags() & Qt::FramelessWindowHint);

        const QList<QPushButton *> buttons = buttonsOf(dialog);
        QCOMPARE(buttons.size(), 2);
        QCOMPARE(buttons[0]->text(), QString("Cancel"));
        QCOMPARE(buttons[1]->text(), QString("Delete"));

        QTest::mouseClick(buttons[pressed], Qt::LeftButton);
        QCOMPARE(ran, deleteRan);
        QVERIFY(dialog);  // deletion is deferred to the event loop
        QVERIFY(!dialog->isVisible());
        // Runs the event loop until the deferred deletion has happened; a plain check here would
        // still see the dialog.
        QTRY_VERIFY(dialog.isNull());
    }

    void escapeClosesWithoutAction()
    {
        bool ran = false;
        QPointer<WDialog> dialog = (new WDialog(nullptr))->Button("Go", [&ran] { ran = true; })->Message("Go?", true);
        QVERIFY(dialog->isVisible());
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
        QVERIFY(!ran);
        // Works whether or not the dialog is already gone: the QPointer would then be null, and
        // deleting null does nothing.
        delete dialog.data();
    }

    void heightIsMessagePlusForty()
    {
        // The height rule must hold both when Message opens the dialog and when it only fills it
        // and the caller shows it later.
        for (bool open : {true, false}) {
            auto *dialog = (new WDialog(nullptr))->Button("OK", nullptr)->Message("One line.", open);
            if (!open)
                dialog->show();
            auto *label = qobject_cast<QLabel *>(dialog->Body());
            QVERIFY(label);
            QCOMPARE(label->text(), QString("<div>One line.</div>"));
            QVERIFY(label->height() >= 80);
            QCOMPARE(dialog->height(), label->height() + 40);
            // Equal limits mean the height is fixed. With the label at its least height of 80, the
            // dialog is 120 high.
            QCOMPARE(dialog->minimumHeight(), dialog->maximumHeight());
            QVERIFY(dialog->width() >= 330);
            delete dialog;
        }
    }

    void longMessageGrowsTheDialog()
    {
        // 46 characters repeated 12 times give 552, enough to wrap past the 80 pixels that a short
        // message gets.
        const QString text = QString("A long message that wraps over several lines. ").repeated(12);
        auto *dialog = (new WDialog(nullptr))->Button("OK", nullptr)->Message(text, true);
        auto *label = qobject_cast<QLabel *>(dialog->Body());
        QVERIFY(label->height() > 80);
        QCOMPARE(dialog->height(), label->height() + 40);
        delete dialog;
    }

    void centredOverParentWindow()
    {
        QWidget parent;
        parent.setGeometry(100, 100, 800, 600);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        // A small child off to one corner tells the two possible anchors apart: the dialog must be
        // centred on the child's window, not on the child.
        auto *child = new QWidget(&parent);
        child->setGeometry(10, 10, 50, 50);
        auto *dialog = new WDialog(child);
        const QPoint centre = parent.mapToGlobal(QPoint(400, 300));
        // The offset is half of 330 by 100, the size expected of a dialog that has no message yet.
        QCOMPARE(dialog->pos() + QPoint(165, 50), centre);
        delete dialog;
    }

    void dragsByItsMessage()
    {
        auto *dialog = (new WDialog(nullptr))->Button("OK", nullptr)->Message("Drag me.", true);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        const QPoint start = dialog->pos();
        auto *label = qobject_cast<QLabel *>(dialog->Body());
        const QPoint at(20, 20);
        QTest::mousePress(label, Qt::LeftButton, Qt::NoModifier, at);
        // A move changes no button, so the button is NoButton, while the held buttons still
        // include the left one. The global position is worked out before the dialog moves, so it
        // lies exactly (30, 15) from the press.
        QMouseEvent move(QEvent::MouseMove, at + QPoint(30, 15), label->mapToGlobal(at + QPoint(30, 15)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(label, &move);
        QCOMPARE(dialog->pos(), start + QPoint(30, 15));
        QTest::mouseRelease(label, Qt::LeftButton, Qt::NoModifier, at + QPoint(30, 15));
        // With the button released, a further move must leave the dialog where the drag put it.
        QMouseEvent after(QEvent::MouseMove, at + QPoint(60, 60), label->mapToGlobal(at + QPoint(60, 60)),
                          Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(label, &after);
        QCOMPARE(dialog->pos(), start + QPoint(30, 15));
        delete dialog;
    }

    void clickableSliderJumpsToTheClick()
    {
        QSlider slider(Qt::Horizontal);
        SClickable style;
        slider.setStyle(&style);
        slider.setRange(0, 100);
        slider.resize(200, 20);
        slider.show();
        QVERIFY(QTest::qWaitForWindowExposed(&slider));
        QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(150, 10));
        // 150 of 200 pixels is three quarters of 0..100, so 75; the margin of 3 leaves room for
        // the handle's width and rounding.
        QVERIFY2(qAbs(slider.value() - 75) <= 3, qPrintable(QString::number(slider.value())));

        QSlider plain(Qt::Horizontal);
        plain.setRange(0, 100);
        plain.resize(200, 20);
        plain.show();
        QTest::mouseClick(&plain, Qt::LeftButton, Qt::NoModifier, QPoint(150, 10));
        // From 0, one default page step reaches 10, far from the 75 under the click.
        QVERIFY(plain.value() <= 10);  // the stock style steps a page
        // setStyle does not take ownership, and the style, declared after the slider, is destroyed
        // before it. Going back to the application's style keeps the slider from using a dead one.
        slider.setStyle(nullptr);
    }
};

QTEST_MAIN(TestWDialog)
#include "tst_wdialog.moc"
