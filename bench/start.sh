#!/usr/bin/env bash
# Playback start-up benchmark: medians of the time from starting a 720p
# lesson to its first painted picture (complete local file; fetched from
# the test download servers over loopback with the 2 MB read-ahead) and
# from a key jump to the first picture after it.
# Targets: local first picture < 150 ms; jump < 100 ms.
#
# Usage: bench/start.sh [RUNS]   (BUILD_DIR overrides the build folder)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
# Absolute, since the run below changes folder.
mkdir -p "$BUILD_DIR"
BUILD_DIR="$(cd "$BUILD_DIR" && pwd)"
RUNS="${1:-7}"

if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja >/dev/null
fi
cmake --build "$BUILD_DIR" --target start_bench orvi -j 2 >/dev/null

WORK="$(mktemp -d /tmp/tesra-start.XXXXXX)"
chmod 700 "$WORK"
export XDG_RUNTIME_DIR="$WORK"
cleanup() { pulseaudio --kill >/dev/null 2>&1 || true; rm -rf "$WORK"; }
trap cleanup EXIT
. "$ROOT/scripts/sound.sh"
start_null_sink

json=$(cd "$WORK" && TP_SOURCE_DIR="$ROOT" QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bench/start_bench" "$RUNS" 2>/dev/null | tail -1)
echo "$json"
python3 - "$json" <<'PY'
import json, sys
r = json.loads(sys.argv[1])
def line(name, value, target):
    verdict = "met" if 0 <= value < target else "NOT met"
    print(f"{name}: {value:.1f} ms (target < {target} ms: {verdict})")
line("first picture, local 720p", r["local_first_picture_ms"], 150)
print(f"first picture, fetched over loopback: {r['remote_first_picture_ms']:.1f} ms (no target)")
line("first picture after a key jump", r["jump_picture_ms"], 100)
PY
