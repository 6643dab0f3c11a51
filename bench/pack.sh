#!/usr/bin/env bash
# Packing benchmark: `orvi pack` beside the ffmpeg tool doing the same work,
# both timed in the same run.
#
# 1. Copying: COUNT H.264/AAC MP4 files of 720p at a high bit rate (about
#    1 GB in all; one clip encoded, then copied) packed one after another
#    with `orvi pack`, and remuxed with `ffmpeg -c copy` into Matroska.
#    Targets: ours <= 1.3 x ffmpeg's time; our peak resident memory <= 150 MB.
# 2. Converting: a MINUTES-long 720p VP9/Opus file through
#    `orvi pack --convert` and through
#    `ffmpeg -c:v libx264 -preset veryfast -crf 23 -c:a aac`, both on THREADS
#    threads (decoders and encoder; default: the packer's own count, the
#    cores less one). Target: ours <= 1.1 x ffmpeg's time.
# The figures are printed, not checked.
#
# Usage: bench/pack.sh   (BUILD_DIR, COUNT, CLIP_SECONDS, MINUTES, THREADS override)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
COUNT="${COUNT:-20}"
CLIP_SECONDS="${CLIP_SECONDS:-30}"
MINUTES="${MINUTES:-10}"
CORES="$(nproc)"
THREADS="${THREADS:-$(( CORES > 1 ? CORES - 1 : 1 ))}"

if [ ! -f "$BUILD_DIR/build.ninja" ] && [ ! -f "$BUILD_DIR/Makefile" ]; then
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja >/dev/null
fi
cmake --build "$BUILD_DIR" --target orvi -j 2 >/dev/null
ORVI="$BUILD_DIR/orvi"

WORK="$(mktemp -d /tmp/tesra-pack.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT
FF=(ffmpeg -hide_banner -loglevel error -nostdin -y)

now() { date +%s.%N; }
# Runs a command under GNU time; prints "seconds peak_kB".
measure() {
  /usr/bin/time -f "%e %M" -o "$WORK/time.txt" "$@" >/dev/null
  cat "$WORK/time.txt"
}

echo "making $COUNT clips of ${CLIP_SECONDS} s in $WORK ..."
"${FF[@]}" -f lavfi -i "testsrc2=size=1280x720:rate=25:duration=$CLIP_SECONDS" \
  -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=$CLIP_SECONDS" -map 0:v -map 1:a \
  -c:v libx264 -preset ultrafast -qp 0 -pix_fmt yuv420p -c:a aac -b:a 128k "$WORK/clip.mp4"
mkdir -p "$WORK/src" "$WORK/ours" "$WORK/theirs"
for i in $(seq -w 1 "$COUNT"); do cp "$WORK/clip.mp4" "$WORK/src/$i.mp4"; done
rm "$WORK/clip.mp4"
TOTAL=$(du -cb "$WORK"/src/*.mp4 | tail -1 | cut -f1)
cat "$WORK"/src/*.mp4 >/dev/null  # both sides read from the page cache

echo
echo "== copying: $COUNT files, $((TOTAL / 1000000)) MB =="
ours=0; theirs=0; peak=0; theirPeak=0
for f in "$WORK"/src/*.mp4; do
  name=$(basename "$f" .mp4)
  read -r t m < <(measure "$ORVI" pack "$f" "$WORK/ours/$name.orvi")
  ours=$(echo "$ours + $t" | bc); [ "$m" -gt "$peak" ] && peak=$m
  read -r t m < <(measure "${FF[@]}" -i "$f" -map 0 -c copy "$WORK/theirs/$name.mkv")
  theirs=$(echo "$theirs + $t" | bc); [ "$m" -gt "$theirPeak" ] && theirPeak=$m
  rm -f "$WORK/ours/$name.orvi" "$WORK/theirs/$name.mkv"
done
printf "orvi pack      %7.2f s  %6.0f MB/s  peak %4d MB\n" "$ours" "$(echo "$TOTAL / 1000000 / $ours" | bc -l)" $((peak / 1024))
printf "ffmpeg -c copy %7.2f s  %6.0f MB/s  peak %4d MB\n" "$theirs" "$(echo "$TOTAL / 1000000 / $theirs" | bc -l)" $((theirPeak / 1024))
printf "ratio %.2f x (target <= 1.30), our peak %d MB (target <= 150)\n" "$(echo "$ours / $theirs" | bc -l)" $((peak / 1024))
rm -rf "$WORK/src"

echo
echo "making a ${MINUTES}-minute 720p VP9/Opus file ..."
SECONDS_LONG=$((MINUTES * 60))
"${FF[@]}" -f lavfi -i "testsrc2=size=1280x720:rate=25:duration=$SECONDS_LONG" \
  -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=$SECONDS_LONG" -map 0:v -map 1:a \
  -c:v libvpx-vp9 -deadline realtime -cpu-used 8 -row-mt 1 -b:v 2M -c:a libopus "$WORK/long.webm"
cat "$WORK/long.webm" >/dev/null

echo
echo "== converting: ${MINUTES} min 720p VP9/Opus to H.264/AAC, $THREADS thread(s) each side ($CORES cores) =="
read -r ot om < <(measure "$ORVI" pack --convert --threads "$THREADS" "$WORK/long.webm" "$WORK/long.orvi")
read -r ft fm < <(measure "${FF[@]}" -threads "$THREADS" -i "$WORK/long.webm" -threads "$THREADS" -filter_threads "$THREADS" \
  -c:v libx264 -preset veryfast -crf 23 -pix_fmt yuv420p -c:a aac "$WORK/long.mp4")
printf "orvi pack --convert  %7.2f s  peak %4d MB  %s\n" "$ot" $((om / 1024)) "$(stat -c %s "$WORK/long.orvi" | numfmt --to=si)B"
printf "ffmpeg libx264/aac   %7.2f s  peak %4d MB  %s\n" "$ft" $((fm / 1024)) "$(stat -c %s "$WORK/long.mp4" | numfmt --to=si)B"
printf "ratio %.2f x (target <= 1.10)\n" "$(echo "$ot / $ft" | bc -l)"
