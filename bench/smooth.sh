#!/usr/bin/env bash
# Pictures and sound as a learner gets them, measured from outside the
# player: the real player, started as a learner starts it on a library
# holding the lesson (the course, its lesson, full screen, the side panel
# closed), beside mpv in the same run, on the same screen (Xvfb 1280x720
# with openbox on a display number below 10, as a desktop has) and the same
# sound server. The stripped bench program (the engine and a surface, no
# window) is a second line, to tell the engine's cost from the window's.
#  - cadence: intervals between screen updates while a 25 fps lesson plays
#    full screen; p95 of |interval - 40 ms| (target < 8 ms) and pictures
#    shown per second (target >= 24.5);
#  - sync: a lesson with a white flash and a 1 kHz beep at the same instant
#    every 2 s; screen time of each flash minus the time the sound server
#    played each beep (bench/monitorwatch.c: the sample where the beep
#    starts, timed by the monitor stream's position); median (target:
#    within +-20 ms of mpv's on the same set-up);
#  - cost: CPU cores and peak resident memory while playing 720p and 1080p
#    (targets: CPU <= mpv vo=x11's for the painter surface and <= mpv
#    vo=gpu's for OpenGL; peak RSS at 720p <= 1.0x mpv vo=x11's for the
#    painter surface and <= 1.1x mpv vo=gpu's for OpenGL).
# Sound set-ups: PulseAudio with a null sink without rewinds (every lesson,
# every player), the stock null sink that rewinds, and PipeWire with
# pipewire-pulse (the 720p and flash lessons, the player and mpv).
# Screen updates are logged by bench/screenwatch.c (DAMAGE events on the
# root window). A figure that misses its goal says so; the script exits 0
# when it ran.
#
# Usage: bench/smooth.sh [ROUNDS]   (BUILD_DIR overrides the build folder;
# SECONDS_PER_RUN the length of each measurement, default 20; SOUND a
# subset of "pulse-norewinds pulse-rewinds pipewire"; PLAYERS a subset of
# "app-painter app-opengl bench-painter bench-opengl mpv-x11 mpv-gpu";
# LESSONS a subset of the lessons each set-up plays;
# KEEP=1 keeps the logs and prints their folder)
. "$(dirname "$0")/common.sh"
ROUNDS="${1:-1}"
PLAY="${SECONDS_PER_RUN:-20}"
SOUND="${SOUND:-pulse-norewinds pulse-rewinds pipewire}"
PLAYERS="${PLAYERS:-app-painter app-opengl bench-painter bench-opengl mpv-x11 mpv-gpu}"

bash "$ROOT/scripts/deps.sh" mpv libxdamage-dev libpulse-dev openbox pulseaudio-utils xvfb x11-utils xdotool \
  pipewire pipewire-pulse wireplumber pipewire-bin >/dev/null
bench_setup smooth TesraPlayer addcourse smooth_bench orvi
. "$ROOT/scripts/sound.sh"
bench_on_exit stop_null_sink
bench_on_exit stop_pipewire

cc -O2 -o "$WORK/screenwatch" "$ROOT/bench/screenwatch.c" -lX11 -lXdamage
cc -O2 -o "$WORK/monitorwatch" "$ROOT/bench/monitorwatch.c" -lpulse-simple -lpulse

# Long enough for the way to the lesson and the measurement.
bench_lessons $((PLAY + 30)) 1280x720 1920x1080 flash
for name in 1280x720 1920x1080 flash; do
  "$BUILD_DIR/orvi" pack "$WORK/$name.mkv" "$WORK/$name.orvi" >/dev/null
  bench_library "$name"
done
bench_display
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"

# Watches the screen and the sound for PLAY seconds while process $2 plays;
# writes $WORK/$1.screen, .beeps and .cost (CPU cores over the watch, peak
# RSS kB).
watch_play() {
  local out="$WORK/$1" pid="$2"
  "$WORK/monitorwatch" "$PLAY" > "$out.beeps" 2>/dev/null &
  local rec=$!
  "$WORK/screenwatch" "$PLAY" > "$out.screen" &
  local watch=$!
  ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
  local t0 s0 t1 s1
  t0=$(ticks); s0=$(date +%s.%N)
  wait $watch || true
  t1=$(ticks); s1=$(date +%s.%N)
  echo "$(echo "($t1 - $t0) / $(getconf CLK_TCK) / ($s1 - $s0)" | bc -l) $(awk '/VmHWM/ {print $2}' "/proc/$pid/status")" > "$out.cost"
  wait $rec || true
}

# One play of $2 by player $1 on sound set-up $3, round $4.
play() {
  local who="$1" lesson="$2" sound="$3" round="$4"
  local label="$who-$lesson-$sound-$round" pid
  case "$who" in
    app-*)
      bench_app "$lesson" "${who#app-}" || { bench_app_stop; return 0; }
      watch_play "$label" "$BENCH_APP"
      bench_app_stop ;;
    bench-*)
      local gpu=0; [ "$who" = bench-opengl ] && gpu=1
      "$BUILD_DIR/bench/smooth_bench" "$WORK/$lesson.orvi" $((PLAY + 6)) "$gpu" > "$WORK/$label.counts" 2>/dev/null &
      pid=$!
      sleep 4
      watch_play "$label" "$pid"
      wait $pid || true ;;
    mpv-*)
      # Mesa's software GL here: mpv's GPU output refuses it unless told.
      mpv --no-config --fs --vo="${who#mpv-}" --gpu-sw --ao=pulse --really-quiet --length=$((PLAY + 6)) \
        --log-file="$WORK/$label.log" "$WORK/$lesson.mkv" >/dev/null 2>&1 &
      pid=$!
      sleep 4
      watch_play "$label" "$pid"
      wait $pid || true ;;
  esac
}

for sound in $SOUND; do
  case "$sound" in
    pulse-norewinds) start_null_sink || { echo "$sound: no server"; continue; }; lessons="${LESSONS:-1280x720 1920x1080 flash}" ;;
    pulse-rewinds) start_null_sink rewinds || { echo "$sound: no server"; continue; }; lessons="${LESSONS:-1280x720 flash}" ;;
    pipewire) start_pipewire || { echo "$sound: not installed or not started"; stop_pipewire; continue; }; lessons="${LESSONS:-1280x720 flash}" ;;
  esac
  for round in $(seq "$ROUNDS"); do
    for lesson in $lessons; do
      for p in $PLAYERS; do
        # The bench program runs on the first set-up only.
        [ "$sound" != pulse-norewinds ] && [ "${p#bench-}" != "$p" ] && continue
        play "$p" "$lesson" "$sound" "$round"
      done
    done
  done
  case "$sound" in
    pipewire) stop_pipewire ;;
    *) stop_null_sink ;;
  esac
done

echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
mpv --version 2>/dev/null | sed -n 1p
refused=$(cat "$WORK"/mpv-x11-*.log 2>/dev/null | grep -c "Shared memory not supported" || true)
echo "mpv vo=x11 on display $DISPLAY: shared memory refused $refused times in $(find "$WORK" -name 'mpv-x11-*.log' | wc -l) plays"
for log in "$WORK"/mpv-gpu-*.log; do
  if [ -f "$log" ]; then awk '/GL_RENDERER=/ {sub(/^.*GL_RENDERER=/, "mpv vo=gpu renderer: "); print; exit}' "$log"; break; fi
done
/usr/bin/python3 "$ROOT/bench/smoothtable.py" "$WORK" "$ROUNDS" "$SOUND"
