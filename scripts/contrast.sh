#!/usr/bin/env bash
# Measures the contrast of the player's text and icons on each screen from
# screenshots (scripts/contrast.py) and prints a table; the screenshots stay
# in OUTPUT_DIR. Exits 1 when anything is below 4.5:1 (text) or 3:1 (icons).
#   bash scripts/contrast.sh [OUTPUT_DIR]              (default /tmp/tesra-contrast)
#   QT_SCALE_FACTOR=1.5 bash scripts/contrast.sh DIR   the same at 1.5 x
# BUILD_DIR picks the build (default build/).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
OUT="$(mkdir -p "${1:-/tmp/tesra-contrast}" && cd "${1:-/tmp/tesra-contrast}" && pwd)"
dbus-run-session -- bash "$ROOT/scripts/atspi.sh" "$BUILD_DIR" "$ROOT/scripts/contrast.py" "$OUT"
