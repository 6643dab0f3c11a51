#pragma once

#include "playback/PlaySettings.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

// The player's settings: one record, loaded once from the "configs" table and
// reachable through CONFS. Fields are written on the GUI thread only; a
// playback run takes a copy when it starts (the record is a plain value, so a
// copy is a handful of words plus implicitly shared strings).
class Configs
{
public:
    bool vgpu = false;       // render video with the OpenGL surface
    bool vhwd = false;       // compared when deciding to rebuild the video surface
    bool vlow = false;       // prefer the low-complexity variant of lesson files
    bool ppause = false;     // pause when the window is deactivated, resume on activation
    bool pcont = true;       // resume a lesson from its stored position
    bool pnext = false;      // play the next lesson when one ends (after a countdown)
    bool pratea = false;     // the raised-rate warning was acknowledged
    bool ltr = false;        // interface language reads left to right (not stored)
    int prate = 5;           // rate slider position; rate = prate * 0.1 + 0.5
    int pgain = 50;          // volume slider position; factor = pgain * 0.01
    int vquality = 1;        // video scaling quality 1..3
    int pcache = 2;          // read-ahead in MB for a lesson still downloading
    int dlfrom = -1;         // night download window start hour; -1 is off
    int dltill = 0;          // night download window end hour
    int arate = 0;           // audio output sample rate in Hz; 0 is automatic
    int amono = 0;           // non-zero: mix audio to mono
    int aamp = 0;            // non-zero: amplify audio
    QString vapi = QStringLiteral("Auto");
    QString adevice = QStringLiteral("Default Output Device");
    QString asample = QStringLiteral("Auto");
    QString plang;           // interface language display name
    QByteArray precs;

    // Defaults.
    Configs();

    // Reads every row of "configs" over the defaults, clamping pcache and
    // vquality. Rows with unknown keys (such as 'ver') are skipped.
    void Load();

    // The copy of the playback settings a run takes when it is queued.
    PlaySettings Play() const;

    // Stores the value of key through WriteQueue: while another program
    // holds the library it waits there, the newest value of key winning.
    void Update(const QString &key, const QByteArray &value);
    void Update(const QString &key, const QString &value);
    void Update(const QString &key, int value);
    // Writes one setting row on the given connection at once; the queue's
    // job and the forced end at a signal both use it.
    static QSqlError Store(const QSqlDatabase &library, const QString &key, const QByteArray &value);

    void Lang(QString language);
    void Quality(int quality);
    void DlTill(int hour);

    // Deletes the library database and starts a new instance of the player.
    static void Reset();
};

// The process-wide record, published at start-up and never freed.
extern Configs *CONFS;
