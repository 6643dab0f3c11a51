#!/usr/bin/env bash
# Memory while a 25 fps 720p lesson plays full screen in the real player
# (started as a learner starts it: the course, its lesson, full screen, the
# side panel closed; Xvfb 1280x720 with openbox, a PulseAudio null sink),
# beside mpv in the same run: peak resident memory (VmHWM) of the painter
# surface against mpv vo=x11 (target <= 1.0x) and of the OpenGL surface
# against mpv vo=gpu (target <= 1.1x). For ours it also says where the
# memory is: /proc/PID/smaps_rollup with the window up before the lesson and
# during playback, and the mappings holding most of it (anonymous memory,
# the heap, each library).
#
# Usage: bench/memory.sh [ROUNDS]   (BUILD_DIR overrides the build folder;
# SECONDS_PER_RUN the length of each play, default 16; SURFACES a subset of
# "painter opengl"; KEEP=1 keeps the logs and prints their folder)
. "$(dirname "$0")/common.sh"
ROUNDS="${1:-1}"
PLAY="${SECONDS_PER_RUN:-16}"
SURFACES="${SURFACES:-painter opengl}"

bash "$ROOT/scripts/deps.sh" mpv openbox pulseaudio-utils xvfb x11-utils xdotool >/dev/null
bench_setup memory TesraPlayer addcourse
. "$ROOT/scripts/sound.sh"
bench_on_exit stop_null_sink
start_null_sink
bench_lessons $((PLAY + 30)) 1280x720
bench_library 1280x720
bench_display

# Samples process $2 every 0.5 s for PLAY seconds; writes $WORK/$1.hwm (kB),
# .during (smaps_rollup) and .maps (the largest mappings by resident size),
# both halfway.
sample() {
  local out="$WORK/$1" pid="$2" i
  for i in $(seq $((PLAY * 2))); do
    sleep 0.5
    [ -d "/proc/$pid" ] || break
    if [ "$i" = "$PLAY" ]; then
      cat "/proc/$pid/smaps_rollup" > "$out.during" 2>/dev/null
      awk '/^[0-9a-f]+-[0-9a-f]+ / {name = NF >= 6 ? $6 : "[anon]"} /^Rss:/ {rss[name] += $2}
           END {for (n in rss) print rss[n], n}' "/proc/$pid/smaps" | sort -rn | sed -n 1,25p > "$out.maps"
    fi
    awk '/VmHWM/ {print $2}' "/proc/$pid/status" > "$out.hwm" 2>/dev/null
  done
}

for round in $(seq "$ROUNDS"); do
  for surface in $SURFACES; do
    label="ours-$surface-$round"
    if bench_app_start 1280x720 "$surface"; then
      cat "/proc/$BENCH_APP/smaps_rollup" > "$WORK/$label.first" 2>/dev/null
      bench_app_play
      sample "$label" "$BENCH_APP"
    fi
    bench_app_stop
    vo=x11; [ "$surface" = opengl ] && vo=gpu
    mpv --no-config --fs --vo="$vo" --gpu-sw --ao=pulse --really-quiet --length=$((PLAY + 4)) "$WORK/1280x720.mkv" \
      >/dev/null 2>&1 &
    pid=$!
    sample "mpv-$vo-$round" "$pid"
    wait $pid || true
  done
done

/usr/bin/python3 - "$WORK" "$ROUNDS" "$SURFACES" <<'PY'
import os, statistics, sys
work, rounds, surfaces = sys.argv[1], int(sys.argv[2]), sys.argv[3].split()

def hwm(label):
    try:
        return int(open(f"{work}/{label}.hwm").read()) / 1024
    except (FileNotFoundError, ValueError):
        return None

def rollup(label, part):
    fields = {}
    try:
        for line in open(f"{work}/{label}.{part}"):
            bits = line.split()
            if len(bits) == 3 and bits[2] == "kB":
                fields[bits[0].rstrip(":")] = int(bits[1]) / 1024
    except FileNotFoundError:
        pass
    return fields

def med(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None

print(f"peak RSS (VmHWM) while playing 720p, MB; rounds: {rounds}, medians")
for surface in surfaces:
    ref, limit = ("mpv-x11", 1.0) if surface == "painter" else ("mpv-gpu", 1.1)
    ours = med([hwm(f"ours-{surface}-{r}") for r in range(1, rounds + 1)])
    theirs = med([hwm(f"{ref}-{r}") for r in range(1, rounds + 1)])
    if ours is None or theirs is None:
        print(f"  {surface}: no figure")
        continue
    ok = "met" if ours <= limit * theirs else "NOT met"
    print(f"  {surface:8s} {ours:7.1f} vs {ref} {theirs:7.1f}  ({ours / theirs:.2f}x; <= {limit}x: {ok})")
print()
for surface in surfaces:
    label = f"ours-{surface}-1"
    for part, what in (("first", "window up"), ("during", "playing")):
        f = rollup(label, part)
        if f:
            print(f"{label} {what:9s}: Rss {f.get('Rss', 0):6.1f}  Anonymous {f.get('Anonymous', 0):6.1f}  "
                  f"file {f.get('Rss', 0) - f.get('Anonymous', 0):6.1f}  Shared_Clean {f.get('Shared_Clean', 0):6.1f}")
    if os.path.exists(f"{work}/{label}.maps"):
        print(f"{label} largest mappings (MB):")
        for line in open(f"{work}/{label}.maps"):
            kb, name = line.split(maxsplit=1)
            if int(kb) >= 1024:
                print(f"    {int(kb) / 1024:6.1f}  {name.strip()}")
    print()
PY
