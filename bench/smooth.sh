#!/usr/bin/env bash
# Pictures and sound as a learner gets them, measured from outside the player
# (Xvfb 1280x720 with openbox, a PulseAudio null sink), ours beside mpv in the
# same run when mpv is there (this script installs it):
#  - cadence: intervals between screen updates while a 25 fps 720p lesson
#    plays full screen; p95 of |interval - 40 ms| (target < 8 ms) and
#    pictures shown per second (target >= 24.5), both surfaces;
#  - sync: a lesson with a white flash and a 1 kHz beep at the same instant
#    every 2 s; screen time of each flash minus the time the sound server's
#    monitor of the sink carries each beep; median (target: within +-20 ms of
#    mpv's, whose figure carries the method's own bias);
#  - cost: CPU cores and peak resident memory while playing 720p and 1080p
#    (targets: CPU <= mpv vo=x11's for the painter surface and <= mpv
#    vo=gpu's for OpenGL; peak RSS <= 1.2 x mpv's at 720p).
# Screen updates are logged by bench/screenwatch.c (DAMAGE events on the
# root window), the monitor read by bench/monitorwatch.py.
#
# Usage: bench/smooth.sh [ROUNDS]   (BUILD_DIR overrides the build folder;
# SECONDS_PER_RUN the length of each play, default 26; LESSONS a subset of
# "1280x720 1920x1080 flash"; KEEP=1 keeps the logs and prints their folder)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
mkdir -p "$BUILD_DIR"
BUILD_DIR="$(cd "$BUILD_DIR" && pwd)"
ROUNDS="${1:-1}"
PLAY="${SECONDS_PER_RUN:-26}"

bash "$ROOT/scripts/deps.sh" mpv libxdamage-dev openbox pulseaudio-utils python3-numpy xvfb >/dev/null

if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja >/dev/null
fi
cmake --build "$BUILD_DIR" --target smooth_bench orvi -j 2 >/dev/null

WORK="$(mktemp -d /tmp/tesra-smooth.XXXXXX)"
chmod 700 "$WORK"
export XDG_RUNTIME_DIR="$WORK"
cleanup() { pulseaudio --kill >/dev/null 2>&1 || true; [ -n "${KEEP:-}" ] || rm -rf "$WORK"; }
trap cleanup EXIT
. "$ROOT/scripts/sound.sh"
start_null_sink

cc -O2 -o "$WORK/screenwatch" "$ROOT/bench/screenwatch.c" -lX11 -lXdamage

# Lessons: 25 fps testsrc2 at 720p and 1080p with a tone, and the flash +
# beep lesson (black, one white picture and 40 ms of 1 kHz every 2 s).
encode() { ffmpeg -hide_banner -loglevel error -y "$@"; }
length=$((PLAY + 10))
for size in 1280x720 1920x1080; do
  encode -f lavfi -i "testsrc2=s=$size:r=25:d=$length" -f lavfi -i "sine=f=440:r=48000:d=$length" \
    -c:v libx264 -preset veryfast -g 50 -pix_fmt yuv420p -c:a aac -ac 2 "$WORK/$size.mkv"
done
encode -f lavfi -i "color=c=black:s=1280x720:r=25:d=$length" -f lavfi -i "sine=f=1000:r=48000:d=$length" \
  -vf "drawbox=x=0:y=0:w=iw:h=ih:color=white:t=fill:enable='lt(mod(t,2),0.04)'" \
  -af "volume=4,volume=enable='gte(mod(t,2),0.04)':volume=0" \
  -c:v libx264 -preset veryfast -g 50 -pix_fmt yuv420p -c:a aac -ac 2 "$WORK/flash.mkv"
for name in 1280x720 1920x1080 flash; do
  "$BUILD_DIR/orvi" pack "$WORK/$name.mkv" "$WORK/$name.orvi" >/dev/null
done

# One play: $1 label, $2 lesson name, then the player's command. Writes
# $WORK/$label.screen, .beeps, .cost (CPU cores, peak RSS kB) and .counts.
cat > "$WORK/play.sh" <<'SH'
set -u
label=$1; lesson=$2; shift 2
out="$WORK/$label"
/usr/bin/python3 "$ROOT/bench/monitorwatch.py" $((PLAY + 6)) > "$out.beeps" &
rec=$!
"$WORK/screenwatch" $((PLAY + 6)) > "$out.screen" &
watch=$!
"$@" > "$out.counts" 2>/dev/null &
player=$!
sleep 4
ticks() { awk '{print $14 + $15}' "/proc/$player/stat"; }
t0=$(ticks); s0=$(date +%s.%N)
sleep 20
t1=$(ticks); s1=$(date +%s.%N)
hwm=$(awk '/VmHWM/ {print $2}' "/proc/$player/status")
echo "$(echo "($t1 - $t0) / $(getconf CLK_TCK) / ($s1 - $s0)" | bc -l) $hwm" > "$out.cost"
wait $player || true
wait $watch || true
wait $rec || true
SH

cat > "$WORK/all.sh" <<'SH'
set -u
  for round in $(seq "$ROUNDS"); do
    for lesson in ${LESSONS:-1280x720 1920x1080 flash}; do
      for surface in painter opengl; do
        gpu=0; [ "$surface" = opengl ] && gpu=1
        bash "$WORK/play.sh" "ours-$surface-$lesson-$round" "$lesson" \
          "$BUILD_DIR/bench/smooth_bench" "$WORK/$lesson.orvi" "$PLAY" "$gpu"
      done
      if command -v mpv >/dev/null; then
        for vo in x11 gpu; do
          # Mesa's software GL here: mpv's GPU output refuses it unless told.
          bash "$WORK/play.sh" "mpv-$vo-$lesson-$round" "$lesson" \
            mpv --no-config --fs --vo="$vo" --gpu-sw --ao=pulse --really-quiet --length="$((PLAY + 4))" "$WORK/$lesson.mkv"
        done
      fi
    done
  done
SH
export WORK ROOT PLAY ROUNDS BUILD_DIR LESSONS
cd "$WORK"
xvfb-run -a -s "-screen 0 1280x720x24" bash -c 'openbox >/dev/null 2>&1 & wm=$!; sleep 1; bash "$WORK/all.sh"; kill $wm'

/usr/bin/python3 - "$WORK" "$ROUNDS" <<'PY'
import glob, json, os, statistics, sys
work, rounds = sys.argv[1], int(sys.argv[2])

def screen(label):
    # A player may put one picture on screen in several pieces (mpv's x11
    # output does): reports less than 5 ms after the one before belong to
    # the same update, whose time is its first report's and whose
    # brightness is its last one's.
    try:
        rows = [l.split() for l in open(f"{work}/{label}.screen") if l.strip()]
    except FileNotFoundError:
        return []
    updates, last = [], None
    for t, b in ((float(t), int(b)) for t, b in rows):
        if last is not None and t - last < 5 and updates:
            updates[-1] = (updates[-1][0], b)
        else:
            updates.append((t, b))
        last = t
    return updates

def window(updates):
    # 20 s from 4 s after the first update: past the start, before the end.
    if not updates:
        return []
    start = updates[0][0] + 4000
    return [u for u in updates if start <= u[0] < start + 20000]

def cadence(label):
    if not os.path.exists(f"{work}/{label}.screen"):
        return None, None
    w = window(screen(label))
    times = [t for t, _ in w]
    gaps = [b - a for a, b in zip(times, times[1:])]
    if not gaps:
        return None, None
    dev = sorted(abs(g - 40) for g in gaps)
    p95 = dev[int(0.95 * (len(dev) - 1))]
    return p95, len(times) / 20.0

def sync(label):
    updates = screen(label)
    flashes = [t for (t, b), (_, prev) in zip(updates[1:], updates) if b > 128 and prev <= 128]
    try:
        beeps = [float(l) for l in open(f"{work}/{label}.beeps") if l.strip()]
    except FileNotFoundError:
        return None, 0
    offsets = []
    for f in flashes:
        if beeps:
            nearest = min(beeps, key=lambda b: abs(b - f))
            if abs(nearest - f) < 1000:
                offsets.append(f - nearest)
    return statistics.median(offsets) if offsets else None, len(offsets)

def cost(label):
    try:
        cpu, rss = open(f"{work}/{label}.cost").read().split()
        return float(cpu), int(rss) / 1024
    except Exception:
        return None, None

def counts(label):
    if not os.path.exists(f"{work}/{label}.counts"):
        return None
    for line in open(f"{work}/{label}.counts"):
        if line.startswith("{"):
            return json.loads(line)
    return None

def med(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None

players = ["ours-painter", "ours-opengl", "mpv-x11", "mpv-gpu"]
have = [p for p in players if glob.glob(f"{work}/{p}-*-1.screen")]
fmt = lambda v, f="%.1f": "-" if v is None else f % v
print("machine: 2 cores shared with other people's builds; CPU and memory figures are noisy, intervals less so")
print(f"rounds: {rounds}; medians over rounds\n")
print("%-28s" % "" + "".join("%16s" % p for p in have))
for lesson in ["1280x720", "1920x1080"]:
    rows = {"p95 |interval-40| ms": [], "pictures/s": [], "CPU cores": [], "peak RSS MB": []}
    for p in have:
        c = [cadence(f"{p}-{lesson}-{r}") for r in range(1, rounds + 1)]
        k = [cost(f"{p}-{lesson}-{r}") for r in range(1, rounds + 1)]
        rows["p95 |interval-40| ms"].append(med([x[0] for x in c]))
        rows["pictures/s"].append(med([x[1] for x in c]))
        rows["CPU cores"].append(med([x[0] for x in k]))
        rows["peak RSS MB"].append(med([x[1] for x in k]))
    for name, values in rows.items():
        print("%-28s" % f"{lesson} {name}" + "".join("%16s" % fmt(v, "%.3f" if "CPU" in name else "%.1f") for v in values))
s = [med([sync(f"{p}-flash-{r}")[0] for r in range(1, rounds + 1)]) for p in have]
n = [sum(sync(f"{p}-flash-{r}")[1] for r in range(1, rounds + 1)) for p in have]
print("%-28s" % "sync: flash - beep, median ms" + "".join("%16s" % fmt(v) for v in s))
print("%-28s" % "sync: flashes paired" + "".join("%16d" % v for v in n))
for p in have:
    if p.startswith("ours"):
        for lesson in ["1280x720", "1920x1080", "flash"]:
            print(f"{p} {lesson} counts (round 1): {counts(f'{p}-{lesson}-1')}")

def verdict(ok):
    return "met" if ok else "NOT met"
idx = {p: i for i, p in enumerate(have)}
print()
for p in ["ours-painter", "ours-opengl"]:
    if p not in idx:
        continue
    i = idx[p]
    lines = []
    c = [cadence(f"{p}-1280x720-{r}") for r in range(1, rounds + 1)]
    p95, fps = med([x[0] for x in c]), med([x[1] for x in c])
    lines.append(f"cadence 720p: p95 {fmt(p95)} ms (< 8: {verdict(p95 is not None and p95 < 8)}), "
                 f"{fmt(fps)} pictures/s (>= 24.5: {verdict(fps is not None and fps >= 24.5)})")
    ref = "mpv-x11" if p == "ours-painter" else "mpv-gpu"
    if ref in idx:
        ours_s, theirs_s = s[i], s[idx[ref]]
        if ours_s is not None and theirs_s is not None:
            lines.append(f"sync: {ours_s:.1f} ms vs {ref} {theirs_s:.1f} ms (within 20: {verdict(abs(ours_s - theirs_s) <= 20)})")
        for lesson in ["1280x720", "1920x1080"]:
            o = med([cost(f"{p}-{lesson}-{r}")[0] for r in range(1, rounds + 1)])
            t = med([cost(f"{ref}-{lesson}-{r}")[0] for r in range(1, rounds + 1)])
            if o is not None and t is not None:
                lines.append(f"CPU {lesson}: {o:.3f} vs {ref} {t:.3f} (<=: {verdict(o <= t)})")
        o = med([cost(f"{p}-1280x720-{r}")[1] for r in range(1, rounds + 1)])
        t = med([cost(f"{ref}-1280x720-{r}")[1] for r in range(1, rounds + 1)])
        if o is not None and t is not None:
            lines.append(f"peak RSS 720p: {o:.0f} MB vs {ref} {t:.0f} MB (<= 1.2x: {verdict(o <= 1.2 * t)})")
    print(p + ":")
    for l in lines:
        print("  " + l)
PY
[ -n "${KEEP:-}" ] && echo "logs kept in $WORK"
