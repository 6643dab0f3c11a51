#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

class QLocalSocket;
class QSocketNotifier;

// One player per user: the first start listens on a local socket in a
// folder of the user's alone; a later start hands its course folder (or
// nothing, to bring the window forward) to it and ends, instead of opening
// a second window on the same library. GUI thread.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum Result {
        Serving,     // no player answered: this one serves the next starts
        Handed,      // a running player took the request
        Unanswered,  // a player holds the socket but did not take the request
        Alone,       // no folder of the user's alone: this player runs without hand-over
    };

    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    // The folder of the socket: the runtime folder when it is the user's
    // alone, else a folder of the player's own in the temporary folder,
    // made here with mode 0700. Each is taken only when it is a real
    // folder (no link), owned by this user, with mode 0700: a folder
    // another user can write to could hold a stranger's socket. Empty when
    // neither is.
    static QString Folder();
    // The socket's path in Folder(); empty when there is none.
    static QString Name();
    // Hands folder to a running player, or becomes the one that serves.
    Result Claim(const QString &folder);
    // Requests are delivered from now on, those that came earlier at once.
    void Ready();
    // Whether this player serves the next starts.
    bool Listening() const { return listener >= 0; }

    static constexpr int kAnswerTime = 5000;   // ms a start waits for the running player to take its request
    static constexpr int kMaxRequest = 65536;  // bytes; a longer request is dropped
    static constexpr int kAcceptPause = 200;   // ms without accepting when the process is out of descriptors

signals:
    // A later start asked for folder (empty: only bring the window forward).
    void Received(const QString &folder);

private:
    Result Hand(const QString &name, const QString &folder);
    bool Listen();
    void Close();
    void Accept();
    void Read(QLocalSocket *socket);
    // Lets a peer go at once.
    static void Drop(QLocalSocket *socket);

    QString path;                         // the socket being served
    int listener = -1;                    // its listening descriptor; -1 when not serving
    QSocketNotifier *notifier = nullptr;  // a connection waits on listener
    QTimer pause;                         // accepting again after running out of descriptors
    QStringList pending;                  // requests that came before Ready
    bool ready = false;
};
