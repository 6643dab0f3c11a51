#!/usr/bin/env bash
# Installs what is missing, builds, and starts the player on the demo library.
# Uses the current X display when there is one; otherwise starts Xvfb.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"

bash "$ROOT/scripts/deps.sh"
TARGETS="TesraPlayer orvi addcourse" bash "$ROOT/scripts/build.sh"

# The demo course: made once, put into the library on the first run only
# (a library that exists already is left as the user keeps it).
export DEMO_DIR="${DEMO_DIR:-$HOME/.local/share/TesraPlayer-demo}"
BUILD_DIR="$BUILD_DIR" bash "$ROOT/scripts/demo.sh"
"$BUILD_DIR/addcourse" --first-run "$DEMO_DIR"

export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-/tmp/tesra-runtime-$(id -u)}"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

# Sound: use the user's server when one answers, else start a private one.
if ! pactl info >/dev/null 2>&1; then
  pulseaudio --daemonize=yes -n --exit-idle-time=-1 --log-target=file:"$XDG_RUNTIME_DIR/pulse.log" \
    --load="module-native-protocol-unix socket=$XDG_RUNTIME_DIR/pulse/native auth-anonymous=1" \
    --load="module-null-sink sink_name=nullsink norewinds=1 sink_properties=device.description=NullSink" \
    >/dev/null 2>&1 || echo "run: no sound server could be started; lessons will show an audio error"
fi

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$BUILD_DIR/TesraPlayer"
fi

echo "run: no X display found; starting the player under Xvfb (a virtual screen, nothing is visible)."
echo "run: to look at it, in another shell: DISPLAY=\$(cat $XDG_RUNTIME_DIR/xvfb-display) import -window root shot.png"
exec xvfb-run -a -s "-screen 0 1280x800x24" bash -c \
  'echo "$DISPLAY" > "'"$XDG_RUNTIME_DIR"'/xvfb-display"; echo "run: display $DISPLAY"; exec "'"$BUILD_DIR"'/TesraPlayer"'
