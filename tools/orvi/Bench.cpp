#include "Bench.h"

#include <cstdio>

int OrviBench(const QStringList &)
{
    fputs("orvi: bench is not available\n", stderr);
    return 2;
}
