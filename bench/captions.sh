#!/usr/bin/env bash
# Caption loading: a 2-hour SubRip file of 2,000 cues (two lines each,
# Persian and English, UTF-8) and the same file in Windows-1256 (which goes
# through the encoding detector), each loaded ROUNDS times by the player's
# reader. Target: the median load <= 50 ms.
#
# Usage: bench/captions.sh   (BUILD_DIR, ROUNDS override)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
ROUNDS="${ROUNDS:-20}"

if [ ! -f "$BUILD_DIR/build.ninja" ] && [ ! -f "$BUILD_DIR/Makefile" ]; then
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja >/dev/null
fi
cmake --build "$BUILD_DIR" --target caption_bench -j 2 >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 - "$work/lesson.srt" <<'PY'
import sys
def stamp(ms):
    return "%02d:%02d:%02d,%03d" % (ms // 3600000, ms // 60000 % 60, ms // 1000 % 60, ms % 1000)
out = []
for i in range(2000):
    start = i * 3600  # 2,000 cues over two hours
    out.append("%d\n%s --> %s\nدر این بخش دربارهٔ مثال شمارهٔ %d حرف می‌زنیم\nIn this part we talk about example %d\n"
               % (i + 1, stamp(start), stamp(start + 3000), i, i))
open(sys.argv[1], "w", encoding="utf-8").write("\n".join(out))
PY
# The code page has no Farsi yeh or hamza above: legacy files write the Arabic letters.
sed 's/ی/ي/g; s/ٔ//g' "$work/lesson.srt" | iconv -f UTF-8 -t WINDOWS-1256 > "$work/lesson.1256.srt"

echo "== caption loading (target: median <= 50 ms)"
"$BUILD_DIR/bench/caption_bench" "$work/lesson.srt" "$ROUNDS"
"$BUILD_DIR/bench/caption_bench" "$work/lesson.1256.srt" "$ROUNDS"
