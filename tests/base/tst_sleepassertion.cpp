// Keeping the display awake, against a screen-saver service that this test
// registers on the session bus (the test script runs a private bus).
#include "base/SleepAssertion.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QtTest>

class FakeScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QStringList calls;
    quint32 next = 1000;
public slots:
    quint32 Inhibit(const QString &app, const QString &reason)
    {
        calls << QString("Inhibit %1|%2 -> %3").arg(app, reason).arg(++next);
        return next;
    }
    void UnInhibit(quint32 cookie) { calls << QString("UnInhibit %1").arg(cookie); }
};

class TestSleepAssertion : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName("TesraPlayer");
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus (the test script provides one)");
    }

    void withoutServiceNothingIsHeldOrReleased()
    {
        SleepAssertion assertion;
        QVERIFY(!assertion.Create("Palying Video"));
        QVERIFY(!assertion.Held());
        assertion.Release();  // nothing was created: nothing to release
        QVERIFY(!assertion.Held());
    }

    void inhibitsOnceAndReleasesWhatItCreated()
    {
        FakeScreenSaver fake;
        QDBusConnection bus = QDBusConnection::sessionBus();
        // Same connection as the code under test: a second one in this thread
        // would deadlock every blocking call until its time-out.
        QVERIFY(bus.registerObject("/org/freedesktop/ScreenSaver", &fake, QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService("org.freedesktop.ScreenSaver"));

        {
            SleepAssertion assertion;
            QVERIFY(assertion.Create("Palying Video"));
            QVERIFY(assertion.Create("Palying Video"));  // already held: no second inhibition
            QTRY_COMPARE(fake.calls, QStringList({"Inhibit TesraPlayer|Palying Video -> 1001"}));
            assertion.Release();
            QTRY_COMPARE(fake.calls.size(), 2);
            QCOMPARE(fake.calls.last(), QString("UnInhibit 1001"));
            assertion.Release();
            QVERIFY(assertion.Create("Palying Video"));
        }  // destruction releases the held one
        QTRY_COMPARE(fake.calls.size(), 4);
        QCOMPARE(fake.calls.last(), QString("UnInhibit 1002"));

        bus.unregisterService("org.freedesktop.ScreenSaver");
        bus.unregisterObject("/org/freedesktop/ScreenSaver");
    }
};

QTEST_MAIN(TestSleepAssertion)
#include "tst_sleepassertion.moc"
