#!/usr/bin/env bash
# Download queue benchmark.
#
# 1. Throughput: the scheduled download queue brings an MB-megabyte lesson
#    file from the test download servers (TLS through the loopback test
#    proxy, servers in a child process) to disk, chunk by chunk. Compared
#    with a plain GET of the same address whose bytes are dropped.
#    The rounds alternate the two (ROUNDS of each, at least 5); each
#    round's ratio is taken and the median of those is the figure (goal: at
#    least 0.90 x the plain GET). The CPU time of the process per MB is
#    printed beside each wall-clock rate, and the load average before and
#    after, since the machine may be shared.
# 2. Memory: the peak growth of the queue's resident memory while it
#    downloads. Goal: below 20 MB (the data goes to disk as it arrives).
# 3. Stop latency: Pause(true, mid) returns once the worker has closed the
#    file, while receiving and while waiting in its back-off. Goal: <= 100 ms.
#
# Usage: bench/downloads.sh   (BUILD_DIR, MB, STOPS, ROUNDS override)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
MB="${MB:-200}"
STOPS="${STOPS:-10}"

if [ ! -f "$BUILD_DIR/build.ninja" ] && [ ! -f "$BUILD_DIR/Makefile" ]; then
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja >/dev/null
fi
cmake --build "$BUILD_DIR" --target downloads_bench -j 2 >/dev/null

export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d /tmp/tesra-bench.XXXXXX)}"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
"$BUILD_DIR/bench/downloads_bench" "$MB" "$STOPS"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
