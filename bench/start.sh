#!/usr/bin/env bash
# Playback start-up benchmark: medians of the time from starting a 720p
# lesson to its first painted picture (complete local file; fetched from
# the test download servers over loopback with the 2 MB read-ahead), from a
# key jump to the first picture after it, and from switching to the lesson
# while another one plays to its first and second pictures (the second
# shows that the lesson moves). Run on each sound set-up a learner may
# have: PulseAudio with a null sink without rewinds, the stock null sink
# (which rewinds, as hardware sinks do), and PipeWire with its PulseAudio
# server (its packages installed here).
# Targets: local first picture < 150 ms; jump < 100 ms; first picture after
# a switch <= 150 ms. The second picture has no target: it waits for its
# sound to be heard through the output's 100 ms buffer, and shows whether
# the lesson moves or stays on its first picture while the sink holds back.
#
# Usage: bench/start.sh [RUNS]   (BUILD_DIR overrides the build folder;
# SOUND a subset of "pulse-norewinds pulse-rewinds pipewire")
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
# The third sound set-up.
bash "$ROOT/scripts/deps.sh" pipewire pipewire-pulse wireplumber pipewire-bin >/dev/null

WORK="$(mktemp -d /tmp/tesra-start.XXXXXX)"
chmod 700 "$WORK"
export XDG_RUNTIME_DIR="$WORK"
. "$ROOT/scripts/sound.sh"
cleanup() { stop_null_sink; stop_pipewire; rm -rf "$WORK"; }
trap cleanup EXIT

for sound in ${SOUND:-pulse-norewinds pulse-rewinds pipewire}; do
  case "$sound" in
    pulse-norewinds) start_null_sink || { echo "$sound: no server"; continue; } ;;
    pulse-rewinds) start_null_sink rewinds || { echo "$sound: no server"; continue; } ;;
    pipewire) start_pipewire || { echo "$sound: not installed or not started"; stop_pipewire; continue; } ;;
  esac
  json=$(cd "$WORK" && TP_SOURCE_DIR="$ROOT" QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bench/start_bench" "$RUNS" 2>/dev/null | tail -1)
  case "$sound" in
    pipewire) stop_pipewire ;;
    *) stop_null_sink ;;
  esac
  echo "== $sound"
  echo "$json"
  python3 - "$json" <<'PY'
import json, sys
r = json.loads(sys.argv[1])
def line(name, value, target):
    verdict = "met" if 0 <= value <= target else "NOT met"
    print(f"{name}: {value:.1f} ms (target <= {target} ms: {verdict})")
line("first picture, local 720p", r["local_first_picture_ms"], 150)
print(f"first picture, fetched over loopback: {r['remote_first_picture_ms']:.1f} ms (no target)")
line("first picture after a key jump", r["jump_picture_ms"], 100)
line("first picture after a switch", r["switch_first_picture_ms"], 150)
print(f"second picture after a switch: {r['switch_second_picture_ms']:.1f} ms (no target)")
PY
done
