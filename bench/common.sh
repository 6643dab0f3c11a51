# Sourced by the benchmark scripts: the folders, the build, a private work
# folder with its own runtime folder (removed on exit unless KEEP is set), a
# virtual screen with a window manager, the test lessons, and the player
# started as a learner starts it.
#   . "$(dirname "$0")/common.sh"; bench_setup NAME TARGET...
# sets ROOT, BUILD_DIR (absolute) and WORK, builds the targets and exports
# XDG_RUNTIME_DIR; functions added with bench_on_exit run at exit, last
# added first.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
mkdir -p "$BUILD_DIR"
BUILD_DIR="$(cd "$BUILD_DIR" && pwd)"
BENCH_EXITS=()

bench_on_exit() { BENCH_EXITS=("$1" "${BENCH_EXITS[@]}"); }
bench_exit() {
  local f
  for f in "${BENCH_EXITS[@]}"; do "$f" || true; done
  if [ -n "${KEEP:-}" ]; then echo "logs kept in $WORK"; else rm -rf "$WORK"; fi
}

bench_setup() {
  local name="$1"; shift
  if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  [ $# -eq 0 ] || cmake --build "$BUILD_DIR" --target "$@" -j 2 >/dev/null
  WORK="$(mktemp -d "/tmp/tesra-$name.XXXXXX")"
  chmod 700 "$WORK"
  export WORK ROOT BUILD_DIR XDG_RUNTIME_DIR="$WORK"
  trap bench_exit EXIT
}

# An X screen of 1280x720 on the first free display number below 10 (a
# desktop's own number: some players refuse shared memory on higher ones),
# with openbox; sets DISPLAY.
bench_display() {
  local n
  for n in 5 6 7 8 9 4 3 2 1; do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || break
  done
  Xvfb ":$n" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
  BENCH_XVFB=$!
  export DISPLAY=":$n"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  openbox >/dev/null 2>&1 &
  BENCH_WM=$!
  sleep 1
  bench_on_exit bench_display_stop
}
bench_display_stop() { kill "$BENCH_WM" "$BENCH_XVFB" 2>/dev/null; wait "$BENCH_XVFB" 2>/dev/null || true; }

bench_encode() { ffmpeg -hide_banner -loglevel error -y "$@"; }

# The test lessons, SECONDS long, in $WORK/NAME.mkv: "1280x720" and
# "1920x1080" (25 fps testsrc2 with a tone) and "flash" (black, one white
# picture and 40 ms of 1 kHz at the same instant every 2 s).
bench_lessons() {
  local seconds="$1"; shift
  local name
  for name in "$@"; do
    case "$name" in
      flash)
        bench_encode -f lavfi -i "color=c=black:s=1280x720:r=25:d=$seconds" -f lavfi -i "sine=f=1000:r=48000:d=$seconds" \
          -vf "drawbox=x=0:y=0:w=iw:h=ih:color=white:t=fill:enable='lt(mod(t,2),0.04)'" \
          -af "volume=4,volume=enable='gte(mod(t,2),0.04)':volume=0" \
          -c:v libx264 -preset veryfast -g 50 -pix_fmt yuv420p -c:a aac -ac 2 "$WORK/$name.mkv" ;;
      *)
        bench_encode -f lavfi -i "testsrc2=s=$name:r=25:d=$seconds" -f lavfi -i "sine=f=440:r=48000:d=$seconds" \
          -c:v libx264 -preset veryfast -g 50 -pix_fmt yuv420p -c:a aac -ac 2 "$WORK/$name.mkv" ;;
    esac
  done
}

# A library holding the lesson $WORK/NAME.mkv as a course of its own, in
# $WORK/home-NAME (a folder of videos imported as the player imports one),
# with the interface in English.
bench_library() {
  local name="$1" home="$WORK/home-$1"
  mkdir -p "$WORK/course-$name" "$home"
  ln -f "$WORK/$name.mkv" "$WORK/course-$name/$name.mkv" 2>/dev/null || cp "$WORK/$name.mkv" "$WORK/course-$name/"
  # A file written moments ago is taken for one still being copied.
  touch -d '-1 minute' "$WORK/course-$name/$name.mkv"
  HOME="$home" "$BUILD_DIR/addcourse" "$WORK/course-$name" >/dev/null
  bench_config "$home" plang English
}

# Stores setting KEY = VALUE in the library under the home folder HOME.
bench_config() {
  python3 - "$(find "$1" -name ov5.db | sed -n 1p)" "$2" "$3" <<'PY'
import sqlite3, sys
c = sqlite3.connect(sys.argv[1])
c.execute("REPLACE INTO configs (key, val) VALUES (?, ?)", (sys.argv[2], sys.argv[3].encode()))
c.commit()
PY
}

# Starts the player on a copy of the library of lesson NAME ("painter" or
# "opengl" surface) as a learner would, and plays the lesson: bench_app_start
# returns once the window shows (BENCH_APP its PID, BENCH_WIN its window),
# bench_app_play opens the course, its lesson, goes full screen (Return),
# closes the side panel from the control bar and moves the pointer away.
# Every request goes to a refusing port.
bench_app() { bench_app_start "$@" && bench_app_play; }
bench_app_start() {
  local name="$1" surface="$2" home="$WORK/run-home"
  rm -rf "$home"
  cp -a "$WORK/home-$name" "$home"
  [ "$surface" != opengl ] || bench_config "$home" vgpu 1
  # BENCH_APP_ENV: variables for the player alone (NAME=VALUE ...), to try one.
  env ${BENCH_APP_ENV:-} HOME="$home" https_proxy=http://127.0.0.1:9 http_proxy=http://127.0.0.1:9 \
    "$BUILD_DIR/TesraPlayer" >/dev/null 2>&1 &
  BENCH_APP=$!
  bench_app_window || { echo "bench: the player showed no window" >&2; return 1; }
  sleep 1.5
}
# The player's window now in BENCH_WIN: the OpenGL surface makes the window
# anew when the lesson starts.
bench_app_window() {
  local _
  BENCH_WIN=""
  for _ in $(seq 100); do
    BENCH_WIN="$(xdotool search --onlyvisible --class TesraPlayer 2>/dev/null | sed -n 1p)" && [ -n "$BENCH_WIN" ] && return 0
    sleep 0.2
  done
  return 1
}
bench_app_play() {
  # Window coordinates of the 900 x 600 window: the first course, then its
  # first lesson.
  bench_app_window && xdotool mousemove --window "$BENCH_WIN" 586 90 click 1; sleep 1.5
  bench_app_window && xdotool mousemove --window "$BENCH_WIN" 586 76 click 1; sleep 2
  bench_app_window && xdotool key --window "$BENCH_WIN" Return; sleep 1.5
  # Full screen: the control bar shows while the pointer moves; its last
  # button closes the side panel.
  xdotool mousemove 400 400; sleep 0.2; xdotool mousemove 410 410; sleep 0.3
  xdotool mousemove 898 691 click 1; sleep 0.3
  xdotool mousemove 1279 360
  sleep 3  # the control bar fades
}
bench_app_stop() { kill "$BENCH_APP" 2>/dev/null; wait "$BENCH_APP" 2>/dev/null || true; }
