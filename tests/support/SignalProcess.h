#pragma once

// Sends a signal to one process the test started. A pid of 0 or below
// would reach the test's whole process group (ctest and what runs it) or
// every process there is, so those are refused rather than sent.
#include <QtGlobal>

#include <csignal>
#include <sys/types.h>

inline bool SignalProcess(qint64 pid, int signal)
{
    return pid > 0 && ::kill(pid_t(pid), signal) == 0;
}
