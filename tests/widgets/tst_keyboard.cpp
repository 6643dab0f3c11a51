// The drawn controls for the keyboard and assistive technology: Tab
// reaches them and a click does not, Enter and Space press them, the focus
// ring surrounds only what the keyboard focused, and their accessible
// interfaces give role, name, value and a press action.
#include "app/Main.h"
#include "widgets/Accessibles.h"
#include "widgets/BButton.h"
#include "widgets/FocusRing.h"
#include "widgets/LAnnounce.h"
#include "widgets/Press.h"
#include "widgets/WSlider.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QContextMenuEvent>
#include <QtTest>

namespace {

// A window of a stock field, a drawn row made a control, an icon button
// and a slider, in that Tab order.
struct Window {
    QWidget window;
    QLineEdit *field = new QLineEdit(&window);
    QWidget *row = new QWidget(&window);
    BButton *button = new BButton(QStringLiteral("play"), QStringLiteral("Play/Pause"), 20, 42);
    WSlider *slider = new WSlider(0, 200, 0);
    int pressed = 0;

    Window()
    {
        auto *layout = new QHBoxLayout(&window);
        row->setMinimumSize(60, 30);
        row->setAccessibleName(QStringLiteral("Row"));
        Press::Make(row, QAccessible::ListItem, [this] { ++pressed; });
        for (QWidget *w : {static_cast<QWidget *>(field), row, static_cast<QWidget *>(button),
                           static_cast<QWidget *>(slider)})
            layout->addWidget(w);
        window.resize(500, 80);
        window.show();
        QApplication::setActiveWindow(&window);
        field->setFocus(Qt::MouseFocusReason);
    }
};

QAccessibleInterface *Face(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

}  // namespace

class TestKeyboard : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        qApp->setStyleSheet(Main::StyleSheet());
        Accessibles::Install();
    }

    void tabReachesControlsThatClicksDoNot()
    {
        Window w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        QTRY_VERIFY(w.field->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(w.row->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(w.button->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(w.slider->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QVERIFY(w.button->hasFocus());

        // A click keeps the focus where it was: the player's keys stay with
        // the window after the mouse pressed a button or moved a slider.
        w.field->setFocus(Qt::MouseFocusReason);
        QTest::mouseClick(w.button, Qt::LeftButton);
        QTest::mouseClick(w.slider, Qt::LeftButton, {}, QPoint(50, w.slider->height() / 2));
        QTest::mouseClick(w.row, Qt::LeftButton);
        QVERIFY(w.field->hasFocus());
    }

    void keysPressTheFocusedControl_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("autoRepeat");
        QTest::addColumn<int>("presses");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << false << 1;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false << 1;
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << false << 1;
        QTest::newRow("held Return presses once") << int(Qt::Key_Return) << int(Qt::NoModifier) << true << 0;
        QTest::newRow("Ctrl+Return is not a press") << int(Qt::Key_Return) << int(Qt::ControlModifier) << false << 0;
        QTest::newRow("a letter is not a press") << int(Qt::Key_A) << int(Qt::NoModifier) << false << 0;
    }
    void keysPressTheFocusedControl()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, autoRepeat);
        QFETCH(int, presses);
        Window w;
        QSignalSpy clicks(w.button, &QPushButton::clicked);
        for (QWidget *target : {w.row, static_cast<QWidget *>(w.button)}) {
            target->setFocus(Qt::TabFocusReason);
            QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), QString(), autoRepeat);
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::KeyboardModifiers(modifiers), QString(), autoRepeat);
            QApplication::sendEvent(target, &release);
        }
        QCOMPARE(w.pressed, presses);
        // The button's Space is Qt's own, which presses on release even
        // when held; only Enter is ours there.
        if (key != Qt::Key_Space)
            QTRY_COMPARE(clicks.count(), presses);
    }

    void shiftF10AsksForTheRowsMenu()
    {
        // As the Menu key does: a keyboard context menu event at the row's
        // centre, which the row's own menu answers.
        Window w;
        struct Menus : QObject
        {
            QList<QPoint> at;
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::ContextMenu &&
                    static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Keyboard)
                    at << static_cast<QContextMenuEvent *>(event)->pos();
                return false;
            }
        } menus;
        w.row->installEventFilter(&menus);
        w.row->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w.row, Qt::Key_F10);  // F10 alone is no menu key
        QVERIFY(menus.at.isEmpty());
        QTest::keyClick(w.row, Qt::Key_F10, Qt::ShiftModifier);
        QCOMPARE(menus.at, QList<QPoint>{w.row->rect().center()});
        QCOMPARE(w.pressed, 0);
    }

    void ringSurroundsKeyboardFocusOnly()
    {
        Window w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.button->setFocus(Qt::TabFocusReason);
        QCOMPARE(FocusRing::Target(), w.button);
        auto *ring = w.window.findChild<FocusRing *>();
        QVERIFY(ring);
        const int out = FocusRing::kWidth + FocusRing::kEdge;
        QCOMPARE(ring->geometry(), w.button->geometry().adjusted(-out, -out, out, out));

        // The ring is drawn: accent inside a dark edge, the button seen
        // through its middle.
        const QImage shot = w.window.grab().toImage();
        const QPoint corner = ring->geometry().topLeft();
        QCOMPARE(QColor(shot.pixel(corner + QPoint(0, 10))), QColor(QStringLiteral("#000")));
        QCOMPARE(QColor(shot.pixel(corner + QPoint(1, 10))), QColor(QStringLiteral("#d3b105")));
        QCOMPARE(QColor(shot.pixel(corner + QPoint(2, 10))), QColor(QStringLiteral("#d3b105")));
        QVERIFY(ring->mask().contains(QPoint(1, 10)));
        QVERIFY(!ring->mask().contains(QPoint(out + 5, out + 5)));

        // Follows a moving target, goes with a hidden one, and a focus
        // taken by the mouse shows none.
        w.window.resize(700, 120);
        QTRY_COMPARE(ring->geometry(), w.button->geometry().adjusted(-out, -out, out, out));
        w.button->hide();
        QVERIFY(FocusRing::Target() != w.button);
        w.button->show();
        w.row->setFocus(Qt::MouseFocusReason);
        QVERIFY(!ring->isVisible());
        QCOMPARE(FocusRing::Target(), nullptr);
    }

    void pressedRowsSpeakAndAct()
    {
        Window w;
        QAccessibleInterface *row = Face(w.row);
        QVERIFY(row);
        QCOMPARE(row->role(), QAccessible::ListItem);
        QCOMPARE(row->text(QAccessible::Name), QStringLiteral("Row"));
        QVERIFY(row->state().focusable);
        QVERIFY(row->actionInterface());
        row->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(w.pressed, 1);
        w.row->setEnabled(false);
        row->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(w.pressed, 1);

        // A widget asked for before it became a control (while being built)
        // is answered as a control afterwards.
        QWidget late(&w.window);
        QCOMPARE(Face(&late)->role(), QAccessible::Client);
        Press::Make(&late, QAccessible::Button, [] {});
        QCOMPARE(Face(&late)->role(), QAccessible::Button);
    }

    void iconButtonIsNamedByItsTip()
    {
        Window w;
        QCOMPARE(Face(w.button)->text(QAccessible::Name), QStringLiteral("Play/Pause"));
        w.button->setToolTip(QStringLiteral("Open Sidebar"));
        QCOMPARE(Face(w.button)->text(QAccessible::Name), QStringLiteral("Open Sidebar"));
    }

    void sliderGivesValueRangeAndText()
    {
        Window w;
        w.slider->setAccessibleName(QStringLiteral("Position"));
        w.slider->SetValueText([](int v) { return QStringLiteral("%1 of 200").arg(v); });
        w.slider->setValue(65);
        QAccessibleInterface *face = Face(w.slider);
        QCOMPARE(face->role(), QAccessible::Slider);
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Position"));
        QCOMPARE(face->text(QAccessible::Value), QStringLiteral("65 of 200"));
        QAccessibleValueInterface *value = face->valueInterface();
        QVERIFY(value);
        QCOMPARE(value->currentValue().toInt(), 65);
        QCOMPARE(value->minimumValue().toInt(), 0);
        QCOMPARE(value->maximumValue().toInt(), 200);

        // A value set from outside asks as a click does, held to the range.
        QSignalSpy asked(w.slider, &QSlider::valueChanged);
        value->setCurrentValue(120);
        value->setCurrentValue(900);
        QCOMPARE(asked.count(), 2);
        QCOMPARE(asked.at(0).at(0).toInt(), 120);
        QCOMPARE(asked.at(1).at(0).toInt(), 200);

        // Arrow keys move a focused slider, the way a click would.
        w.slider->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w.slider, Qt::Key_Left);
        QCOMPARE(w.slider->value(), 199);
    }

    void noticesAreAlertsNamedByTheirText()
    {
        Window w;
        LAnnounce::Say(w.button, QStringLiteral("Lesson started: One"));
        LAnnounce::Say(w.row, QString());  // nothing to say: the last notice stays
        const QList<LAnnounce *> notices = w.window.findChildren<LAnnounce *>();
        QCOMPARE(notices.size(), 1);
        QAccessibleInterface *face = Face(notices.first());
        QCOMPARE(face->role(), QAccessible::AlertMessage);
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Lesson started: One"));
        QVERIFY(!notices.first()->focusPolicy());
    }
};

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
