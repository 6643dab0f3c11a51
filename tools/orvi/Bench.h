#pragma once

#include <QStringList>

// `orvi bench ARGS...`: returns the exit status.
int OrviBench(const QStringList &args);
