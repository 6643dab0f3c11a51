#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP (a logout, a shutdown, kill, Ctrl+C in a
// terminal) into a Quit signal on the GUI thread, so that the program ends
// the way its close button ends it: lesson state stored, threads stopped,
// files closed. The handler only writes one byte to a pipe; everything else
// runs in the event loop. One instance per process.
class QuitSignals : public QObject
{
    Q_OBJECT
public:
    explicit QuitSignals(QObject *parent = nullptr);
    ~QuitSignals() override;

    // Whether the handlers are installed.
    bool Installed() const { return notifier != nullptr; }

signals:
    void Quit(int signal);

private:
    static void Handler(int signal);
    void Read();

    QSocketNotifier *notifier = nullptr;
};
