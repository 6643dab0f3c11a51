#!/usr/bin/env bash
# Builds the player and packs it as a .deb with CPack (dependencies found by
# dpkg-shlibdeps) into $PACKAGE_DIR (default: build/package). Prints the
# package's path.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
PACKAGE_DIR="${PACKAGE_DIR:-$BUILD_DIR/package}"

bash "$ROOT/scripts/deps.sh" >&2
TARGETS="TesraPlayer tp_icons tp_docs" bash "$ROOT/scripts/build.sh" "$@" >&2
"$ROOT/scripts/pack.sh" "$BUILD_DIR" "$PACKAGE_DIR"
