#pragma once

#include <QString>

// What one playback run needs from the player's settings. The run gets its
// own copy when it is queued, so a setting changed while it plays (the
// settings page writes them on the GUI thread) never reaches a run under way.
struct PlaySettings
{
    bool vgpu = false;   // pictures go to the OpenGL surface unscaled, in the decoder's own format
    int vquality = 1;    // scaler: 1 bicubic, 2 bilinear, 3 nearest neighbour
    int pcache = 2;      // MiB the reader waits for when it catches up with the fetcher
    int aamp = 0;        // non-zero: amplify the sound by (aamp + 1)
    int amono = 0;       // non-zero: mix the sound to one channel
    int arate = 0;       // output sample rate in Hz; 0 takes the device's
    QString adevice = QStringLiteral("Default Output Device");
    QString asample = QStringLiteral("Auto");
};
