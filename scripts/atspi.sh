#!/usr/bin/env bash
# The player as assistive technology sees it: starts the accessibility bus
# on the session bus it runs on, the demo course in a private home (English),
# the player, and then a client of the accessibility bus, which gets the
# player's process id and the further arguments:
#   dbus-run-session -- bash scripts/atspi.sh BUILD_DIR CLIENT.py [ARGS...]
# tests/app/atspi_client.py walks the screens and drives a lesson and an exam
# (CTest: tst_atspi); scripts/contrast.py measures the contrast of what
# shows. The client's exit status is the script's. Without an X display a
# virtual one is started; QT_SCALE_FACTOR and the like reach the player.
# Exits 77 (skipped) only when the accessibility bus cannot start.
set -uo pipefail
SOURCE="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$(cd "$1" && pwd)"; CLIENT="$2"; shift 2
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1000x24" bash "$0" "$BUILD" "$CLIENT" "$@"
fi
PYTHON=/usr/bin/python3  # Debian's: pyatspi and dbus are installed for it
LAUNCHER=/usr/libexec/at-spi-bus-launcher

WORK="$(mktemp -d /tmp/tst-atspi.XXXXXX)"
export HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/runtime"
export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config"
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
pids=()
own_sound=0
cleanup() {
  for pid in "${pids[@]}"; do
    [ "$pid" -gt 0 ] 2>/dev/null && kill "$pid" 2>/dev/null
  done
  wait 2>/dev/null
  [ "$own_sound" = 1 ] && pulseaudio --kill >/dev/null 2>&1
  rm -rf "$WORK"
}
trap cleanup EXIT

if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  echo "SKIP: no session bus (run under dbus-run-session)"; exit 77
fi
if [ ! -x "$LAUNCHER" ] || ! "$PYTHON" -c "import pyatspi" 2>/dev/null; then
  echo "SKIP: the AT-SPI bus cannot start: at-spi2-core or python3-pyatspi is missing (scripts/deps.sh installs them)"
  exit 77
fi
"$LAUNCHER" --launch-immediately >"$WORK/atspi.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  address="$(dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress 2>/dev/null | sed -n 's/.*string "\(.*\)"/\1/p')"
  [ -n "$address" ] && break
  sleep 0.2
done
if [ -z "$address" ]; then
  echo "SKIP: the AT-SPI bus did not start:"; cat "$WORK/atspi.log"; exit 77
fi

# Sound: the test script's server, else one of our own.
if [ -z "${PULSE_SERVER:-}" ]; then
  . "$SOURCE/scripts/sound.sh"
  start_null_sink && own_sound=1 || echo "no sound server: the lesson cannot play" >&2
fi

# The demo course (made once per build folder: it takes half a minute).
DEMO="$BUILD/atspi-demo"
if [ ! -f "$DEMO/course.json" ]; then
  DEMO_DIR="$DEMO" BUILD_DIR="$BUILD" bash "$SOURCE/scripts/demo.sh" >"$WORK/demo.log" 2>&1 ||
    { cat "$WORK/demo.log"; echo "FAIL: the demo course could not be made"; exit 1; }
fi
"$BUILD/addcourse" "$DEMO" >/dev/null || { echo "FAIL: addcourse"; exit 1; }
db="$(find "$HOME" -name ov5.db | head -1)"
"$PYTHON" - "$db" <<'PY'
import sqlite3, sys
c = sqlite3.connect(sys.argv[1])
c.execute("REPLACE INTO configs (key, val) VALUES ('plang', ?)", (b"English",))
c.commit()
PY

# Requests go to a refusing port: nothing leaves the machine.
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb https_proxy=http://127.0.0.1:9 http_proxy=http://127.0.0.1:9 \
  "$BUILD/TesraPlayer" >"$WORK/player.log" 2>&1 &
player=$!
pids+=("$player")
"$PYTHON" "$CLIENT" "$player" "$@"
status=$?
[ "$status" = 0 ] || { echo "--- player log"; tail -30 "$WORK/player.log"; }
exit "$status"
