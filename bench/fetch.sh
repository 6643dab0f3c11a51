#!/usr/bin/env bash
# Fetcher benchmark.
#
# 1. Throughput: the progressive fetcher brings a MB-megabyte lesson file
#    from the test download servers (TLS through the loopback test proxy)
#    and writes it block by block under the file lock, each block flushed
#    and reported to the decoder. Compared with a plain GET of the same
#    address into memory. Target: at least 0.80 x the plain GET.
# 2. Stop latency: a stop request ends a fetch sleeping in its back-off
#    within one 100 ms step (target: <= 100 ms), and one that is receiving
#    at once.
#
# Usage: bench/fetch.sh   (BUILD_DIR, MB, STOPS override)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
MB="${MB:-64}"
STOPS="${STOPS:-20}"

if [ ! -f "$BUILD_DIR/build.ninja" ] && [ ! -f "$BUILD_DIR/Makefile" ]; then
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja >/dev/null
fi
cmake --build "$BUILD_DIR" --target fetch_bench -j 2 >/dev/null

export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d /tmp/tesra-bench.XXXXXX)}"
"$BUILD_DIR/bench/fetch_bench" "$MB" "$STOPS"
