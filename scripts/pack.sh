#!/usr/bin/env bash
# Packs what an already built tree installs into a .deb:
#   pack.sh BUILD_DIR OUTPUT_DIR
# and prints the package's path. scripts/package.sh builds first; the
# package test calls this on the tree under test.
set -euo pipefail
BUILD_DIR="$(cd "$1" && pwd)"
mkdir -p "$2"
OUT="$(cd "$2" && pwd)"
rm -f "$OUT"/*.deb
cpack -G DEB --config "$BUILD_DIR/CPackConfig.cmake" -B "$OUT" >"$OUT/cpack.log" 2>&1 || {
  cat "$OUT/cpack.log" >&2
  exit 1
}
ls "$OUT"/*.deb
