// Termination signals reach the event loop as one Quit each, and the
// process survives them while the handlers are installed.
#include "app/QuitSignals.h"

#include <QSignalSpy>
#include <QtTest>

#include <csignal>

class TestQuitSignals : public QObject
{
    Q_OBJECT
private slots:
    void signalsBecomeQuit_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM (shutdown, kill)") << int(SIGTERM);
        QTest::newRow("SIGINT (Ctrl+C)") << int(SIGINT);
        QTest::newRow("SIGHUP (terminal or session gone)") << int(SIGHUP);
    }

    void signalsBecomeQuit()
    {
        QFETCH(int, signal);
        QuitSignals quit;
        QVERIFY(quit.Installed());
        QSignalSpy spy(&quit, &QuitSignals::Quit);
        ::raise(signal);
        ::raise(signal);
        QTRY_COMPARE(spy.size(), 2);
        QCOMPARE(spy.first().first().toInt(), signal);
    }
};

QTEST_MAIN(TestQuitSignals)
#include "tst_quitsignals.moc"
