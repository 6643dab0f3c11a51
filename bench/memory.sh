#!/usr/bin/env bash
# Memory while a 25 fps 720p lesson plays full screen (Xvfb 1280x720 with
# openbox, a PulseAudio null sink), ours beside mpv in the same run: peak
# resident memory (VmHWM) of the painter surface against mpv vo=x11 (target
# <= 1.0x) and of the OpenGL surface against mpv vo=gpu (target <= 1.1x).
# For ours it also says where the memory is: /proc/PID/smaps_rollup at the
# first sample (the window up, the lesson starting) and during playback, and
# the mappings holding most of it (anonymous memory, the heap, each library).
#
# Usage: bench/memory.sh [ROUNDS]   (BUILD_DIR overrides the build folder;
# SECONDS_PER_RUN the length of each play, default 16; SURFACES a subset of
# "painter opengl"; KEEP=1 keeps the logs and prints their folder)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
mkdir -p "$BUILD_DIR"
BUILD_DIR="$(cd "$BUILD_DIR" && pwd)"
ROUNDS="${1:-1}"
PLAY="${SECONDS_PER_RUN:-16}"
SURFACES="${SURFACES:-painter opengl}"

bash "$ROOT/scripts/deps.sh" mpv openbox pulseaudio-utils xvfb >/dev/null
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja >/dev/null
fi
cmake --build "$BUILD_DIR" --target smooth_bench orvi -j 2 >/dev/null

WORK="$(mktemp -d /tmp/tesra-memory.XXXXXX)"
chmod 700 "$WORK"
export XDG_RUNTIME_DIR="$WORK"
cleanup() { pulseaudio --kill >/dev/null 2>&1 || true; [ -n "${KEEP:-}" ] || rm -rf "$WORK"; }
trap cleanup EXIT
. "$ROOT/scripts/sound.sh"
start_null_sink

ffmpeg -hide_banner -loglevel error -y -f lavfi -i "testsrc2=s=1280x720:r=25:d=$((PLAY + 10))" \
  -f lavfi -i "sine=f=440:r=48000:d=$((PLAY + 10))" \
  -c:v libx264 -preset veryfast -g 50 -pix_fmt yuv420p -c:a aac -ac 2 "$WORK/720.mkv"
"$BUILD_DIR/orvi" pack "$WORK/720.mkv" "$WORK/720.orvi" >/dev/null

# One play: $1 label, then the command. Samples the process every 0.5 s;
# writes $WORK/$label.first and .during (smaps_rollup), .hwm (kB) and .maps
# (the largest mappings by resident size, 10 s into the play).
cat > "$WORK/play.sh" <<'SH'
set -u
label=$1; shift
out="$WORK/$label"
"$@" >/dev/null 2>&1 &
pid=$!
sleep 0.5
cat "/proc/$pid/smaps_rollup" > "$out.first" 2>/dev/null
for i in $(seq $((PLAY * 2 - 4))); do
  sleep 0.5
  [ -d "/proc/$pid" ] || break
  if [ "$i" = 20 ]; then
    cat "/proc/$pid/smaps_rollup" > "$out.during" 2>/dev/null
    awk '/^[0-9a-f]+-[0-9a-f]+ / {name = NF >= 6 ? $6 : "[anon]"} /^Rss:/ {rss[name] += $2}
         END {for (n in rss) print rss[n], n}' "/proc/$pid/smaps" | sort -rn | head -25 > "$out.maps"
  fi
  awk '/VmHWM/ {print $2}' "/proc/$pid/status" > "$out.hwm" 2>/dev/null
done
wait $pid || true
SH

cat > "$WORK/all.sh" <<'SH'
set -u
for round in $(seq "$ROUNDS"); do
  for surface in $SURFACES; do
    gpu=0; [ "$surface" = opengl ] && gpu=1
    bash "$WORK/play.sh" "ours-$surface-$round" "$BUILD_DIR/bench/smooth_bench" "$WORK/720.orvi" "$PLAY" "$gpu"
    vo=x11; [ "$surface" = opengl ] && vo=gpu
    bash "$WORK/play.sh" "mpv-$vo-$round" \
      mpv --no-config --fs --vo="$vo" --gpu-sw --ao=pulse --really-quiet --length="$((PLAY + 4))" "$WORK/720.mkv"
  done
done
SH
export WORK ROOT PLAY ROUNDS BUILD_DIR SURFACES
cd "$WORK"
xvfb-run -a -s "-screen 0 1280x720x24" bash -c 'openbox >/dev/null 2>&1 & wm=$!; sleep 1; bash "$WORK/all.sh"; kill $wm'

/usr/bin/python3 - "$WORK" "$ROUNDS" "$SURFACES" <<'PY'
import os, statistics, sys
work, rounds, surfaces = sys.argv[1], int(sys.argv[2]), sys.argv[3].split()

def hwm(label):
    try:
        return int(open(f"{work}/{label}.hwm").read()) / 1024
    except Exception:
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
    for part in ("first", "during"):
        f = rollup(label, part)
        if f:
            print(f"{label} {part:6s}: Rss {f.get('Rss', 0):6.1f}  Anonymous {f.get('Anonymous', 0):6.1f}  "
                  f"file {f.get('Rss', 0) - f.get('Anonymous', 0):6.1f}  Shared_Clean {f.get('Shared_Clean', 0):6.1f}")
    if os.path.exists(f"{work}/{label}.maps"):
        print(f"{label} largest mappings (MB):")
        for line in open(f"{work}/{label}.maps"):
            kb, name = line.split(maxsplit=1)
            if int(kb) >= 1024:
                print(f"    {int(kb) / 1024:6.1f}  {name.strip()}")
    print()
PY
[ -n "${KEEP:-}" ] && echo "logs kept in $WORK"
exit 0
