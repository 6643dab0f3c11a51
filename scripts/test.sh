#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under CTest.
# Starts what the tests need (a virtual X screen, a sound server with a null
# sink, a session bus) in private folders and stops them afterwards.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"

bash "$ROOT/scripts/deps.sh"
bash "$ROOT/scripts/build.sh"

RUNTIME="$(mktemp -d /tmp/tesra-test.XXXXXX)"
chmod 700 "$RUNTIME"
export XDG_RUNTIME_DIR="$RUNTIME"
cleanup() {
  pulseaudio --kill >/dev/null 2>&1 || true
  rm -rf "$RUNTIME"
}
trap cleanup EXIT

. "$ROOT/scripts/sound.sh"
start_null_sink || echo "no sound server could be started; the audio tests will fail" >&2

cd "$BUILD_DIR"
dbus-run-session -- xvfb-run -a -s "-screen 0 1280x720x24" \
  ctest --output-on-failure -j "${TEST_JOBS:-2}" ${CTEST_ARGS:-}
