#!/usr/bin/env bash
# Runs tests round after round while stress-ng keeps CPUs busy, to find the
# timings a test depends on on a loaded machine:
#   stress.sh ROUNDS REGEX [CPUS]
# REGEX picks the tests as `ctest -R` does; CPUS is how many stress-ng
# workers spin (2 unless given). Starts the sound server, X screen and
# session bus that scripts/test.sh starts; XVFB_DISPLAY=N uses display :N
# instead of the first free one. Each failing round's output is kept in
# $BUILD_DIR/stress/round-K.log; the last line counts the failures per test.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
ROUNDS="${1:?rounds}"
REGEX="${2:?ctest regex}"
CPUS="${3:-2}"

bash "$ROOT/scripts/deps.sh" >/dev/null
RUNTIME="$(mktemp -d /tmp/tesra-stress.XXXXXX)"
chmod 700 "$RUNTIME"
export XDG_RUNTIME_DIR="$RUNTIME"
STRESS_PID=""
cleanup() {
  [ -z "$STRESS_PID" ] || kill "$STRESS_PID" 2>/dev/null || true
  [ ! -f "$RUNTIME/pulse/pid" ] || kill "$(cat "$RUNTIME/pulse/pid")" 2>/dev/null || true
  rm -rf "$RUNTIME"
}
trap cleanup EXIT
trap "exit 130" INT TERM

. "$ROOT/scripts/sound.sh"
start_null_sink || echo "no sound server could be started; the audio tests will fail" >&2

stress-ng --cpu "$CPUS" --timeout 0 --quiet &
STRESS_PID=$!

LOGS="$BUILD_DIR/stress"
mkdir -p "$LOGS"
XVFB_ARGS=(-a)
[ -z "${XVFB_DISPLAY:-}" ] || XVFB_ARGS=(-n "$XVFB_DISPLAY")
declare -A failed=()
for round in $(seq "$ROUNDS"); do
  log="$LOGS/round-$round.log"
  if (cd "$BUILD_DIR" && dbus-run-session -- xvfb-run "${XVFB_ARGS[@]}" -s "-screen 0 1280x720x24" \
        ctest --output-on-failure -j "${TEST_JOBS:-2}" -R "$REGEX") >"$log" 2>&1; then
    echo "round $round: passed ($(uptime | sed 's/.*load average: //'))"
    rm -f "$log"
  else
    names="$(sed -n 's/^[[:space:]]*[0-9]* - \([A-Za-z0-9_]*\) (.*/\1/p' "$log" | tr '\n' ' ')"
    echo "round $round: FAILED $names(see $log)"
    for name in $names; do failed[$name]=$(( ${failed[$name]:-0} + 1 )); done
  fi
done
summary="$ROUNDS rounds;"
for name in "${!failed[@]}"; do summary+=" $name failed ${failed[$name]}x"; done
echo "$summary"
