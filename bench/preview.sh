#!/usr/bin/env bash
# Seek-bar preview benchmark: a 60 s 1280x720 lesson (testsrc2 + sine, a
# key frame every 2 s, packed with `orvi pack`) in the player screen; the
# pointer comes to rest over the seek bar at one moment of each group of
# pictures, and the time until the preview's picture shows is measured
# (decoded for the first time, then kept). Target: <= 150 ms, judged on the
# 90th percentile of the decoded ones (the slowest is printed beside it: on
# a loaded machine a single one may wait for the processor).
#
# Usage: bench/preview.sh   (BUILD_DIR overrides the build folder)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
if [ ! -f "$BUILD_DIR/build.ninja" ] && [ ! -f "$BUILD_DIR/Makefile" ]; then
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja >/dev/null
fi
cmake --build "$BUILD_DIR" --target orvi preview_bench -j 2 >/dev/null
WORK="$(mktemp -d /tmp/tesra-bench.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT

ffmpeg -hide_banner -loglevel error -y \
  -f lavfi -i testsrc2=size=1280x720:rate=25 -f lavfi -i sine=frequency=440:sample_rate=44100 \
  -t 60 -c:v libx264 -g 50 -pix_fmt yuv420p -c:a aac -ac 2 "$WORK/720p.mkv"
"$BUILD_DIR/orvi" pack "$WORK/720p.mkv" "$WORK/720p.orvi" >/dev/null

json=$(QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bench/preview_bench" "$WORK/720p.orvi" 60 2>/dev/null)
echo "$json"
echo "$json" | awk -F'"p90": ' '{ split($2, v, ","); printf "preview shown %.1f ms after the pointer rests (90th percentile; target <= 150): %s\n", v[1], (v[1] <= 150 ? "MET" : "NOT MET") }'
