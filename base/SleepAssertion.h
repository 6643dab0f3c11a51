#pragma once

#include <QString>

// Keeps the display awake while a video lesson plays: an IOKit power
// assertion on macOS, the freedesktop screen-saver inhibition over the
// session bus elsewhere. GUI thread only. Creating while one is held does
// nothing, and only what was created is ever released; a platform that
// refuses leaves the display to its own settings, silently.
class SleepAssertion
{
public:
    SleepAssertion() = default;
    ~SleepAssertion();
    SleepAssertion(const SleepAssertion &) = delete;
    SleepAssertion &operator=(const SleepAssertion &) = delete;

    // Returns whether an assertion is held afterwards.
    bool Create(const QString &reason);
    void Release();
    bool Held() const { return created; }

private:
    quint32 id = 0;        // IOPMAssertionID or the screen saver's cookie
    bool created = false;  // the last creation succeeded and was not released
};
