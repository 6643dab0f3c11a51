#!/usr/bin/env bash
# A-B repeat benchmark: how long the decoder takes to turn back to a
# repeat's start, which it does ahead of the sound while the output plays
# what is queued (about 460 ms while a repeat is set: the device's 100 ms
# buffer and 360 ms of pictures' sound queued before them). A 60 s 1280x720 lesson (a key frame
# every 2 s) repeats a 0.5 s part N times through `orvi bench --repeat`,
# scaled into 960x540 as for the painted surface: once with the start just
# after a seek point (11 pictures decoded to reach it), once just before the
# next (48 pictures). The difference per pass over the 37 pictures gives the
# cost of a picture decoded to reach the start, and the worst turn back is
# 48 of them. Target: the worst turn back well inside the 460 ms queued.
#
# Usage: bench/repeat.sh   (BUILD_DIR, LOOPS override)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
LOOPS="${LOOPS:-40}"
if [ ! -f "$BUILD_DIR/build.ninja" ] && [ ! -f "$BUILD_DIR/Makefile" ]; then
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja >/dev/null
fi
cmake --build "$BUILD_DIR" --target orvi -j 2 >/dev/null
WORK="$(mktemp -d /tmp/tesra-bench.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT

ffmpeg -hide_banner -loglevel error -y \
  -f lavfi -i testsrc2=size=1280x720:rate=25 -f lavfi -i sine=frequency=440:sample_rate=44100 \
  -t 60 -c:v libx264 -g 50 -pix_fmt yuv420p -c:a aac -ac 2 "$WORK/720p.mkv"
"$BUILD_DIR/orvi" pack "$WORK/720p.mkv" "$WORK/720p.orvi" >/dev/null

best() { sort -g | head -n 1; }
run() {  # FROM TO -> best wall seconds of 3 runs
  for _ in 1 2 3; do
    "$BUILD_DIR/orvi" bench "$WORK/720p.orvi" --width 960 --height 540 --repeat "$1" "$2" --loops "$LOOPS" |
      sed 's/.*"seconds": \([0-9.]*\).*/\1/'
  done | best
}
near=$(run 10.5 11.0)
far=$(run 11.96 12.46)
echo "$LOOPS passes of 0.5 s: start 11 pictures after a seek point ${near} s, 48 pictures after ${far} s"
awk -v n="$near" -v f="$far" -v l="$LOOPS" 'BEGIN {
  per = (f - n) / l / 37 * 1000
  worst = per * 48
  printf "a picture decoded to reach the start: %.2f ms; the worst turn back: %.1f ms (target well inside the 460 ms queued): %s\n",
    per, worst, (worst < 300 ? "MET" : "NOT MET")
}'
