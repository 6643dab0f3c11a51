#!/usr/bin/env bash
# Renders the player's main screens (idle wide and narrow, loading, error
# overlays, control bar with chapters) into a folder outside the tree.
#   bash scripts/screenshots.sh [OUTPUT_DIR]   (default /tmp/tesra-shots)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
OUT="${1:-/tmp/tesra-shots}"
bash "$ROOT/scripts/deps.sh"
bash "$ROOT/scripts/build.sh"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-/tmp/tesra-runtime-$(id -u)}"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
xvfb-run -a -s "-screen 0 1280x800x24" "$BUILD_DIR/shots" "$OUT"
