#!/usr/bin/env bash
# Engine benchmark.
#
# 1. Decoding speed: a 60 s 1280x720 lesson (testsrc2 + sine, packed with
#    `orvi pack`) goes through `orvi bench` (the player's own demuxer,
#    decoders and filter graphs, scaled into W x H as RGB32, rate 1.0) and
#    through the ffmpeg tool doing the same work on the source clip (one
#    decoder thread, the same scale and format filters, atempo/volume/aformat
#    for the sound, null output). Each side runs REPEAT times; the best wall
#    times are compared. Target: ours <= 1.10 x ffmpeg's.
# 2. Our realtime factor at rates 2.0 and 4.0 (lesson time / rate / wall time).
# 3. Peak resident memory of the whole engine (decoder, graphs, player and a
#    sound device) playing a 1080p lesson. Target: under 150 MB.
#
# Usage: bench/engine.sh   (BUILD_DIR, W, H, REPEAT, PLAY_SECONDS override)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
W="${W:-960}"
H="${H:-540}"
REPEAT="${REPEAT:-3}"
PLAY_SECONDS="${PLAY_SECONDS:-20}"

if [ ! -f "$BUILD_DIR/build.ninja" ] && [ ! -f "$BUILD_DIR/Makefile" ]; then
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja >/dev/null
fi
cmake --build "$BUILD_DIR" --target orvi engine_play -j 2 >/dev/null
ORVI="$BUILD_DIR/orvi"
PLAY="$BUILD_DIR/bench/engine_play"

WORK="$(mktemp -d /tmp/tesra-bench.XXXXXX)"
PULSE_STARTED=0
cleanup() {
  if [ "$PULSE_STARTED" = 1 ]; then pulseaudio --kill >/dev/null 2>&1 || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT

now() { date +%s.%N; }
best() { sort -g | head -n 1; }

echo "making the lessons in $WORK ..."
ffmpeg -hide_banner -loglevel error -y \
  -f lavfi -i testsrc2=size=1280x720:rate=25 -f lavfi -i sine=frequency=440:sample_rate=44100 \
  -t 60 -c:v libx264 -g 50 -pix_fmt yuv420p -c:a aac -ac 2 "$WORK/720p.mkv"
"$ORVI" pack "$WORK/720p.mkv" "$WORK/720p.orvi"
ffmpeg -hide_banner -loglevel error -y \
  -f lavfi -i testsrc2=size=1920x1080:rate=25 -f lavfi -i sine=frequency=440:sample_rate=44100 \
  -t "$((PLAY_SECONDS + 5))" -c:v libx264 -g 50 -pix_fmt yuv420p -c:a aac -ac 2 "$WORK/1080p.mkv"
"$ORVI" pack "$WORK/1080p.mkv" "$WORK/1080p.orvi"

echo
echo "== decoding speed, 60 s 1280x720 lesson scaled into ${W}x${H}, rate 1.0 (best of $REPEAT) =="
ours=()
theirs=()
for _ in $(seq "$REPEAT"); do
  t0=$(now)
  "$ORVI" bench "$WORK/720p.orvi" --width "$W" --height "$H" --rate 1.0 >"$WORK/ours.json"
  t1=$(now)
  ffmpeg -hide_banner -loglevel error -nostdin -threads 1 -i "$WORK/720p.mkv" -filter_threads 4 \
    -vf "scale=$W:$H:force_original_aspect_ratio=decrease:flags=bicubic,format=rgb32" \
    -af "atempo=1.0,volume=1,aformat=sample_fmts=s16:sample_rates=44100:channel_layouts=2c" \
    -f null - 2>"$WORK/ffmpeg.log"
  t2=$(now)
  ours+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", b - a }')")
  theirs+=("$(awk -v a="$t1" -v b="$t2" 'BEGIN { printf "%.3f", b - a }')")
done
OURS=$(printf '%s\n' "${ours[@]}" | best)
THEIRS=$(printf '%s\n' "${theirs[@]}" | best)
echo "orvi bench runs:  ${ours[*]} s   last: $(cat "$WORK/ours.json")"
echo "ffmpeg runs:      ${theirs[*]} s"
awk -v o="$OURS" -v t="$THEIRS" 'BEGIN {
  r = o / t
  printf "ours %.3f s, ffmpeg %.3f s, ratio %.3f (target <= 1.10): %s\n", o, t, r, (r <= 1.10 ? "MET" : "NOT MET")
}'

echo
echo "== realtime factor (lesson seconds / rate / wall seconds) =="
for rate in 1.0 2.0 4.0; do
  json=$("$ORVI" bench "$WORK/720p.orvi" --width "$W" --height "$H" --rate "$rate")
  echo "rate $rate: $json"
done

echo
echo "== peak resident memory, engine playing a 1920x1080 lesson for ${PLAY_SECONDS} s into 1280x720 =="
if ! pactl info >/dev/null 2>&1; then
  export XDG_RUNTIME_DIR="$WORK/runtime"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  . "$ROOT/scripts/sound.sh"
  start_null_sink
  PULSE_STARTED=1
fi
for mode in "" "--gpu"; do
  json=$(QT_QPA_PLATFORM=offscreen "$PLAY" "$WORK/1080p.orvi" --seconds "$PLAY_SECONDS" \
    --width 1280 --height 720 $mode 2>/dev/null)
  echo "${mode:-painted}: $json" | sed 's/^/  /'
  echo "$json" | awk -F'"max_rss_mb": ' '{ split($2, v, "}"); printf "  peak %.1f MB (target < 150): %s\n", v[1], (v[1] < 150 ? "MET" : "NOT MET") }'
done
