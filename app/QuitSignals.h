#pragma once

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QString>

#include <thread>

// Turns SIGTERM, SIGINT and SIGHUP (a logout, a shutdown, kill, Ctrl+C in a
// terminal) into a Quit signal on the GUI thread, so that the program ends
// the way its close button ends it: lesson state stored, threads stopped,
// files closed. The handler only writes one byte to a pipe; a thread of its
// own reads it, so the signal is answered even while the GUI thread is busy:
// when the program has not ended kQuitTime after the signal, that thread
// stores what the GUI thread last kept here (the lesson's resume second,
// rate and volume) through a connection of its own, within kStoreTime, and
// ends the process. One instance per process.
class QuitSignals : public QObject
{
    Q_OBJECT
public:
    explicit QuitSignals(QObject *parent = nullptr);
    ~QuitSignals() override;

    // Whether the handlers are installed.
    bool Installed() const { return watcher.joinable(); }

    // What a forced end stores in the library file (GUI thread). The lesson
    // open (an empty id: none; another id forgets the second), where it
    // plays, and the rate index and volume.
    void KeepLibrary(const QString &file);
    void KeepLesson(const QByteArray &id);
    void KeepSecond(int second);
    void KeepRate(int index);
    void KeepVolume(int value);

    static constexpr int kQuitTime = 3000;   // ms the GUI thread has to end the program itself
    static constexpr int kStoreTime = 1000;  // ms a forced end waits for the library file

signals:
    void Quit(int signal);

private:
    // What the GUI thread last kept; guarded by lock.
    struct Kept
    {
        QString library;
        QByteArray lesson;
        int second = 0;  // 0: not known
        int rate = -1;   // -1: not known
        int volume = -1;
    };

    static void Handler(int signal);
    // The watching thread: every byte is a signal, 0 the end of watching.
    void Watch();
    // Quit, on the owner's thread.
    void Post(int signal);
    // The forced end's store (watching thread).
    void Store();

    QMutex lock;
    Kept kept;  // guarded by lock
    std::thread watcher;
};
