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
export PULSE_SERVER="unix:$RUNTIME/pulse-native"
cleanup() {
  pulseaudio --kill >/dev/null 2>&1 || true
  rm -rf "$RUNTIME"
}
trap cleanup EXIT

# The null sink without rewinds plays in real time from the first write.
pulseaudio --daemonize=yes -n --exit-idle-time=-1 --disallow-exit=yes \
  --log-target=file:"$RUNTIME/pulse.log" \
  --load="module-native-protocol-unix socket=$RUNTIME/pulse-native auth-anonymous=1" \
  --load="module-null-sink sink_name=nullsink norewinds=1 sink_properties=device.description=NullSink" \
  >/dev/null 2>&1
for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done

cd "$BUILD_DIR"
dbus-run-session -- xvfb-run -a -s "-screen 0 1280x720x24" \
  ctest --output-on-failure -j "${TEST_JOBS:-2}" ${CTEST_ARGS:-}
