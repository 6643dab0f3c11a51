#!/usr/bin/env bash
# Takes the download list in the real window, under Xvfb with a window
# manager, as whole-screen pictures (import -window root), wide and narrow.
#   bash scripts/downloadshots.sh [OUTPUT_DIR]   (default /tmp/dl-shots)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
OUT="${1:-/tmp/dl-shots}"
bash "$ROOT/scripts/deps.sh"
TARGETS="dl_shots" bash "$ROOT/scripts/build.sh"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-/tmp/tesra-runtime-$(id -u)}"
mkdir -p -m 700 "$XDG_RUNTIME_DIR" "$OUT"
xvfb-run -a -s "-screen 0 1280x960x24" sh -c '
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
  timeout 120 "$0" "$1"
  status=$?
  kill $wm 2>/dev/null
  exit $status' "$BUILD_DIR/tests/downloads/dl_shots" "$OUT"
