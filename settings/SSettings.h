#pragma once

#include "widgets/WPane.h"

#include <functional>

class BButton;
class GlRenderer;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class WSlider;

// The settings page of the side panel: one control per setting of the
// configuration record, each written through at once, plus the three
// actions with side effects — the interface language (applies after a
// restart the page offers), the night download window (asked of the
// download queue through WindowChanged; Announce gives the queue its first
// window at start-up) and the reset of the library database. Built once at
// start-up, right after the download list page. GUI thread.
//
// Controls carry object names, for whoever looks them up: "help",
// "language", "resume", "focusPause", "from", "till", "bufferLabel",
// "buffer", "lowFiles", "gpu", "gpuHint", "quality1".."quality3", "device",
// "sampleType", "sampleRate", "mono", "amplify" and "reset".
class SSettings : public WPane
{
    Q_OBJECT
public:
    SSettings();

    // Asks for the download window this page shows: the stored one as the
    // page was built, or what the user chose since. Called once the request
    // is connected, at start-up.
    void Announce();

    // Audio sample rates offered, in hertz; 0 stands for "Auto".
    static const int kRates[];

signals:
    // The night download window the user chose; from = -1 is Off.
    void WindowChanged(int from, int till);

protected:
    // The first showing asks which OpenGL renderer the machine has.
    void showEvent(QShowEvent *event) override;

private:
    // The language combo box: store the name and offer a restart.
    void Language(const QString &name);
    // Closes this instance the way closing the window does and starts a new
    // one; nothing happens while the window refuses to close (an exam runs).
    void Restart();
    // The night window's start hour ("Off" or "0".."23") and end hour.
    void From(const QString &text);
    void Till(const QString &text);
    // The "Reset Database" button: asks, then resets and restarts.
    void Reset();

    QLabel *Section(const QString &text, bool first);
    // A combo box of stored values (entries), the one equal to current
    // selected; each entry shows its Label and keeps its value as item data,
    // which is what the page compares and stores.
    QComboBox *Combo(const QStringList &entries, const QString &current, const char *name);
    static void Add(QComboBox *combo, const QString &value);
    // What an entry shows: "Off", "Auto" and "Default Output Device"
    // translated, hours, rates, types and device names as they are.
    static QString Label(const QString &value);
    // A check box that writes key (1 or 0) and the record's field on each
    // click; named after its key's control.
    QCheckBox *Check(const QString &text, bool checked, const char *key, const std::function<void(bool)> &field,
                     const char *name);
    void Buffer(int megabytes);
    void BuildGeneral();
    void BuildWindow();
    void BuildNetwork();
    void BuildVideo();
    void BuildAudio();
    void BuildActions();

    int start = -1;  // the window's start hour as last chosen here; -1 = Off

    QFormLayout *form;
    BButton *helpButton;
    QComboBox *language;
    QCheckBox *resume;       // pcont
    QCheckBox *focusPause;   // ppause
    QComboBox *from;
    QComboBox *till;
    QLabel *bufferLabel;
    WSlider *buffer;         // pcache, written when released
    QCheckBox *lowFiles;     // vlow
    QCheckBox *gpu;          // vgpu
    QLabel *gpuHint;         // shown when the OpenGL renderer draws in software
    GlRenderer *renderer = nullptr;  // made at the first showing
    QRadioButton *quality[3];  // vquality 1, 2, 3
    QComboBox *device;       // adevice
    QComboBox *sampleType;   // asample
    QComboBox *sampleRate;   // arate
    QCheckBox *mono;         // amono
    QCheckBox *amplify;      // aamp
    QPushButton *resetButton;
};
