#pragma once

#include <QLocalServer>
#include <QObject>
#include <QStringList>

class QLocalSocket;

// One player per user: the first start listens on a local socket in the
// user's runtime folder; a later start hands its course folder (or nothing,
// to bring the window forward) to it and ends, instead of opening a second
// window on the same library. GUI thread.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum Result {
        Serving,     // no player answered: this one serves the next starts
        Handed,      // a running player took the request
        Unanswered,  // a player holds the socket but did not take the request
    };

    explicit SingleInstance(QObject *parent = nullptr);

    // The socket's path. The runtime folder belongs to the user alone.
    static QString Name();
    // Hands folder to a running player, or becomes the one that serves.
    Result Claim(const QString &folder);
    // Requests are delivered from now on, those that came earlier at once.
    void Ready();

    static constexpr int kAnswerTime = 5000;  // ms a start waits for the running player to take its request
    static constexpr int kMaxRequest = 65536;  // bytes; a longer request is dropped

signals:
    // A later start asked for folder (empty: only bring the window forward).
    void Received(const QString &folder);

private:
    Result Hand(const QString &folder);
    void Accept();
    void Read(QLocalSocket *socket);

    QLocalServer server;
    QStringList pending;  // requests that came before Ready
    bool ready = false;
};
