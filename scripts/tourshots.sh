#!/usr/bin/env bash
# Walks the real player through its main screens as a learner would, under
# Xvfb with a window manager, clicking with xdotool, and takes each one as a
# whole-screen picture: the language dialog of a first run, the course list,
# the course page, a lesson paused at a fixed second, the exam screen, the
# download list and the settings page. Every request goes to a refusing port.
#   bash scripts/tourshots.sh [OUTPUT_DIR]     (default /tmp/tour-shots)
# BUILD_DIR picks the build (and TOUR_DEMO a folder that keeps the demo
# course between runs); two folders of shots are compared with
#   bash scripts/tourshots.sh --compare DIR_A DIR_B
# which prints, per screen, how many pixels differ (and exits 1 when any
# screen differs).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"

if [ "${1:-}" = "--compare" ]; then
  a="$2"; b="$3"; status=0
  for shot in "$a"/*.png; do
    name="$(basename "$shot")"
    full="$(compare -metric AE -fuzz 2% "$shot" "$b/$name" "/tmp/diff-$name" 2>&1 >/dev/null || true)"
    echo "$name: $full pixels differ (diff picture /tmp/diff-$name)"
    [ "$full" = 0 ] || status=1
  done
  exit $status
fi

BUILD_DIR="$(mkdir -p "${BUILD_DIR:-$ROOT/build}" && cd "${BUILD_DIR:-$ROOT/build}" && pwd)"
OUT="$(mkdir -p "${1:-/tmp/tour-shots}" && cd "${1:-/tmp/tour-shots}" && pwd)"
bash "$ROOT/scripts/deps.sh"
TARGETS="TesraPlayer addcourse orvi" bash "$ROOT/scripts/build.sh"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
# TOUR_DEMO keeps the demo course between runs: its gradients are drawn
# from a random seed, so two builds are compared on the same files.
export DEMO_DIR="${TOUR_DEMO:-$WORK/demo}"
BUILD_DIR="$BUILD_DIR" bash "$ROOT/scripts/demo.sh" >/dev/null
export XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
export HOME="$WORK/home"
mkdir -p "$HOME"
. "$ROOT/scripts/sound.sh"
start_null_sink >/dev/null 2>&1 || echo "tourshots: no sound server; the lesson shows an audio error" >&2

cat > "$WORK/tour.sh" <<'TOUR'
set -u
build="$1"; out="$2"
start() {
  https_proxy=http://127.0.0.1:9 http_proxy=http://127.0.0.1:9 "$build/TesraPlayer" >/dev/null 2>&1 &
  app=$!
  win=
  for i in $(seq 100); do
    win="$(xdotool search --onlyvisible --class TesraPlayer 2>/dev/null | head -1)" && [ -n "$win" ] && break
    sleep 0.2
  done
  sleep 2
}
stop() { kill "$app" 2>/dev/null; wait "$app" 2>/dev/null; }
at() { xdotool mousemove --window "$win" "$1" "$2" click 1; sleep "${3:-1}"; }  # window coordinates (900 x 600)
key() { xdotool key --window "$win" "$1"; sleep "${2:-1}"; }
shot() { xdotool mousemove 999 719; sleep 0.5; import -window root "$out/$1.png"; echo "$out/$1.png"; }

# 1. A first run asks for the language.
"$build/addcourse" "$DEMO_DIR" >/dev/null
start
shot 1-language
stop
db="$(find "$HOME" -name ov5.db | head -1)"
python3 - "$db" <<'PY'
import sqlite3, sys
c = sqlite3.connect(sys.argv[1])
c.execute("REPLACE INTO configs (key, val) VALUES ('plang', ?)", (b"English",))
c.execute("REPLACE INTO configs (key, val) VALUES ('dlfrom', ?)", (b"22",))
c.execute("REPLACE INTO configs (key, val) VALUES ('dltill', ?)", (b"24",))
c.commit()
PY

# 2.-3. The course list, and the demo course opened.
start
shot 2-courses
at 725 90 3
shot 3-course
# 4. The first lesson of "Getting Started" plays; paused, then a jump to a
# fixed place on the seek bar (18 s) shows that place.
at 700 86 1
at 640 167 4
key space 1
at 275 551 3
shot 4-lesson
# 5. "Checkpoint" opened, and its quiz.
at 640 330 1
at 640 443 2
shot 5-exam
# 6.-7. Back to the list: its download list and its settings page.
at 575 29 2
at 844 29 2
shot 6-downloads
at 575 29 2
at 874 29 2
shot 7-settings
stop
TOUR

xvfb-run -a -s "-screen 0 1000x720x24" sh -c '
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
  bash "$1/tour.sh" "$2" "$3"
  kill $wm 2>/dev/null' sh "$WORK" "$BUILD_DIR" "$OUT"
