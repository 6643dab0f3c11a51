#!/usr/bin/env bash
# Builds the playback engine's tests with AddressSanitizer and
# UndefinedBehaviorSanitizer in a second build folder and runs them against
# a private sound server with a null sink.
#
# Usage: scripts/sanitize.sh [ctest regex]   (ASAN_BUILD_DIR overrides the folder)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${ASAN_BUILD_DIR:-$ROOT/build-asan}"
TESTS="${1:-^tst_(decoder|player|audioformat|orviformat|downloader|progressive)$}"
TARGETS=(tst_decoder tst_player tst_audioformat tst_orviformat tst_downloader tst_progressive orvi)

cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DTP_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$BUILD_DIR" -j "${JOBS:-2}" "${TARGETS[@]}"

RUNTIME="$(mktemp -d /tmp/tesra-asan.XXXXXX)"
chmod 700 "$RUNTIME"
export XDG_RUNTIME_DIR="$RUNTIME"
cleanup() {
  pulseaudio --kill >/dev/null 2>&1 || true
  rm -rf "$RUNTIME"
}
trap cleanup EXIT
. "$ROOT/scripts/sound.sh"
start_null_sink || echo "no sound server could be started; the audio tests will fail" >&2

# Leaks inside the system's sound and font libraries, and the screen objects
# of Qt's offscreen platform (never freed at exit), are theirs, not ours.
# Qt is built without frame pointers, so those stacks stop at Qt's own
# functions; an object of ours that leaked would still be reported from the
# frame that allocated it.
cat >"$RUNTIME/lsan.supp" <<'SUPP'
leak:libpulse
leak:libpulsecommon
leak:libfontconfig
leak:libdbus
leak:libqoffscreen
leak:QScreen::QScreen
leak:QPlatformScreen::QPlatformScreen
leak:QWindowSystemInterface::handleScreenAdded
leak:QtSharedPointer::ExternalRefCountData::getAndRef
leak:QObject::QObject
SUPP
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$RUNTIME/lsan.supp"

cd "$BUILD_DIR"
ctest --output-on-failure -R "$TESTS"
