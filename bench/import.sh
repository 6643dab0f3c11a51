#!/usr/bin/env bash
# Folder import benchmark: `addcourse FOLDER` on a folder of 20 H.264 + AAC
# MP4 files (720p, high bitrate, at least 1 GB in all), beside the ffmpeg
# tool remuxing the same files to Matroska (-c copy) in the same run; then
# addcourse's peak resident memory and the time of importing the unchanged
# folder again. Prints the figures; asserts nothing.
# Targets: import <= 1.3 x the remux; peak RSS <= 150 MB; re-import <= 2 s.
#
# Usage: bench/import.sh   (BUILD_DIR overrides the build folder)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
mkdir -p "$BUILD_DIR"
BUILD_DIR="$(cd "$BUILD_DIR" && pwd)"
FILES=20
SECONDS_EACH=4   # about 73 MB each at this picture and quality

if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja >/dev/null
fi
cmake --build "$BUILD_DIR" --target addcourse -j 2 >/dev/null

WORK="$(mktemp -d /tmp/tesra-import.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT
# The library of this run lives in WORK; the user's own is never touched.
export HOME="$WORK/home" XDG_DATA_HOME="$WORK/share"
mkdir -p "$HOME" "$WORK/Course"

# Noise keeps the encoder from squeezing the picture: a high bitrate as a
# camera's or a screen recorder's files have.
ffmpeg -hide_banner -loglevel error -y \
  -f lavfi -i "testsrc2=size=1280x720:rate=30:duration=$SECONDS_EACH,noise=alls=30:allf=t" \
  -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=$SECONDS_EACH" \
  -map 0:v -map 1:a -c:v libx264 -preset ultrafast -crf 16 -pix_fmt yuv420p -g 60 \
  -c:a aac -b:a 128k "$WORK/clip.mp4"
for i in $(seq 1 $FILES); do
  cp "$WORK/clip.mp4" "$WORK/Course/$(printf '%02d' "$i") - Part $i.mp4"
done
rm "$WORK/clip.mp4"
# Finished files, as a download's are: nothing modified in the last seconds.
touch -d '1 hour ago' "$WORK/Course"/*.mp4
bytes=$(du -cb "$WORK/Course"/*.mp4 | tail -1 | cut -f1)
sync

now() { date +%s.%N; }

start=$(now)
for f in "$WORK/Course"/*.mp4; do
  ffmpeg -hide_banner -loglevel error -y -i "$f" -map 0 -c copy "$WORK/remux.mkv"
done
remux=$(echo "$(now) - $start" | bc)
rm -f "$WORK/remux.mkv"

start=$(now)
/usr/bin/time -v -o "$WORK/time.txt" "$BUILD_DIR/addcourse" "$WORK/Course" >"$WORK/out.txt" 2>"$WORK/err.txt" ||
  { echo "addcourse failed:"; cat "$WORK/err.txt"; exit 1; }
import=$(echo "$(now) - $start" | bc)
rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$WORK/time.txt")

start=$(now)
"$BUILD_DIR/addcourse" "$WORK/Course" >/dev/null 2>"$WORK/err.txt" ||
  { echo "addcourse (again) failed:"; cat "$WORK/err.txt"; exit 1; }
again=$(echo "$(now) - $start" | bc)

python3 - "$bytes" "$remux" "$import" "$rss" "$again" <<'PY'
import sys
size, remux, imp, rss, again = int(sys.argv[1]), float(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4]), float(sys.argv[5])
def verdict(ok): return "met" if ok else "NOT met"
print(f"folder: 20 files, {size / 1e9:.2f} GB")
print(f"ffmpeg -c copy to MKV: {remux:.2f} s")
print(f"addcourse FOLDER: {imp:.2f} s, {imp / remux:.2f} x the remux (target <= 1.3 x: {verdict(imp <= 1.3 * remux)})")
print(f"addcourse peak RSS: {rss / 1024:.1f} MB (target <= 150 MB: {verdict(rss <= 150 * 1024)})")
print(f"addcourse FOLDER again, unchanged: {again:.2f} s (target <= 2 s: {verdict(again <= 2)})")
PY
