#!/usr/bin/env bash
# Takes the settings page, the course list and an error overlay in the real
# player, under Xvfb with a window manager, in English, Farsi and Arabic (the
# Arabic ones with the player that offers all four languages), as
# whole-screen pictures (import -window root) for a look by eye.
#   bash scripts/settingsshots.sh [OUTPUT_DIR]   (default /tmp/settings-shots)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
OUT="$(mkdir -p "${1:-/tmp/settings-shots}" && cd "${1:-/tmp/settings-shots}" && pwd)"
bash "$ROOT/scripts/deps.sh"
TARGETS="TesraPlayer TesraPlayer_all addcourse orvi" bash "$ROOT/scripts/build.sh"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
export DEMO_DIR="$WORK/demo"
BUILD_DIR="$BUILD_DIR" bash "$ROOT/scripts/demo.sh" >/dev/null
export XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

# One run of the player: LANGUAGE PLAYER, with its own home and library.
cat > "$WORK/run.sh" <<'RUN'
set -u
lang="$1"; player="$2"; out="$3"; build="$4"; name="$(echo "$lang" | tr A-Z a-z)"
export HOME="$WORK/home-$name"
mkdir -p "$HOME"
"$build/addcourse" "$DEMO_DIR" >/dev/null
db="$(find "$HOME" -name ov5.db | head -1)"
python3 - "$db" "$lang" <<'PY'
import sqlite3, sys
c = sqlite3.connect(sys.argv[1])
c.execute("REPLACE INTO configs (key, val) VALUES ('plang', ?)", (sys.argv[2].encode(),))
c.execute("REPLACE INTO configs (key, val) VALUES ('dlfrom', ?)", (b"22",))
c.execute("REPLACE INTO configs (key, val) VALUES ('dltill', ?)", (b"24",))
c.commit()
PY
# Every request goes to a refusing port on this machine.
https_proxy=http://127.0.0.1:9 http_proxy=http://127.0.0.1:9 "$player" >/dev/null 2>&1 &
app=$!
for i in $(seq 50); do
  win="$(xdotool search --onlyvisible --class TesraPlayer 2>/dev/null | head -1)" && [ -n "$win" ] && break
  sleep 0.2
done
sleep 2
at() { xdotool mousemove --window "$win" "$1" "$2" click "${3:-1}"; }  # window coordinates (900 x 600)
shot() { import -window root "$out/$1.png"; echo "$out/$1.png"; }
shot "$name-courses"
# The side panel is x 550..900; a mirrored panel has its header buttons
# at its left end. The course list's settings button, then the page's end.
if [ "$lang" = English ]; then near=565; far=875; labels=600; else near=885; far=575; labels=850; fi
at "$far" 29; sleep 1
shot "$name-settings"
for i in $(seq 15); do at "$labels" 300 5; done; sleep 1
shot "$name-settings-end"
# Back to the list, open the course and the lesson behind its exam: the
# error overlay says why it does not open.
at "$near" 29; sleep 1
at 725 90; sleep 3
shot "$name-course"
at 800 160; sleep 1   # the segment "Checkpoint"
at 830 305; sleep 2   # its last lesson
shot "$name-error"

kill "$app" 2>/dev/null; wait "$app" 2>/dev/null
RUN
export WORK
xvfb-run -a -s "-screen 0 1000x720x24" sh -c '
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
  bash "$1/run.sh" English "$2/TesraPlayer" "$3" "$2"
  bash "$1/run.sh" Farsi "$2/TesraPlayer" "$3" "$2"
  bash "$1/run.sh" Arabic "$2/tests/settings/TesraPlayer_all" "$3" "$2"
  kill $wm 2>/dev/null' sh "$WORK" "$BUILD_DIR" "$OUT"
