#!/usr/bin/env bash
# A library at scale, in the real window (Xvfb 1280x720 with openbox): a
# library of 300 courses, one of them of 5,000 lessons (50 segments of 100
# items: video, audio, reading and file pages, gating exams), made in a
# temporary folder with the player's own import, then timed against the test
# course service on loopback. Each figure runs until the event loop is idle
# again; medians of ROUNDS rounds, each in a fresh process:
#  - the big course opened by a click: time (target <= 0.3 s) and resident
#    memory added (target <= 50 MB), with the peak while it opened;
#  - the 300-course list: its share of start-up (start-up with it less
#    start-up with a list of one course; target <= 0.3 s), and the list
#    rebuilt alone as the course page's back button does (target <= 0.3 s);
#  - on the open page, no targets: a segment opened, a search over every
#    item and the search closed.
#
# Usage: bench/library.sh [ROUNDS]   (default 3; BUILD_DIR overrides the
# build folder; PROFILE=1 also records one run with callgrind, installing
# valgrind, and prints the costliest functions; KEEP=1 keeps the work folder)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
mkdir -p "$BUILD_DIR"
BUILD_DIR="$(cd "$BUILD_DIR" && pwd)"
ROUNDS="${1:-3}"

packages=(openbox xvfb xauth)
[ -n "${PROFILE:-}" ] && packages+=(valgrind)
bash "$ROOT/scripts/deps.sh" "${packages[@]}" >/dev/null

if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja >/dev/null
fi
cmake --build "$BUILD_DIR" --target library_bench -j 2 >/dev/null

WORK="$(mktemp -d /tmp/tesra-library.XXXXXX)"
chmod 700 "$WORK"
cleanup() { [ -n "${KEEP:-}" ] && echo "work folder: $WORK" || rm -rf "$WORK"; }
trap cleanup EXIT
export HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/runtime" XDG_DATA_HOME="$WORK/home/.local/share"
mkdir -p "$HOME" && mkdir -p -m 700 "$XDG_RUNTIME_DIR"

# The library, once, and one of the big course alone to tell the list's
# share of start-up; every round starts fresh players on copies of them.
QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bench/library_bench" make "$WORK/single" 1
db="$(find "$HOME" -name ov5.db | head -1)"
mv "$db" "$WORK/single.db"
QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bench/library_bench" make "$WORK/packages"
cp "$db" "$WORK/library.db"

cat > "$WORK/rounds.sh" <<'SH'
set -u
openbox >/dev/null 2>&1 &
wm=$!
sleep 1
for round in $(seq "$ROUNDS"); do
  for library in library single; do
    cp "$WORK/$library.db" "$DB"
    "$BUILD_DIR/bench/library_bench" run 2>"$WORK/$library-$round.err" | tail -1 > "$WORK/$library-$round.json" ||
      { echo "round $round ($library) failed:" >&2; cat "$WORK/$library-$round.err" >&2; }
  done
done
if [ -n "${PROFILE:-}" ]; then
  cp "$WORK/library.db" "$DB"
  valgrind --tool=callgrind --callgrind-out-file="$WORK/callgrind.out" \
    "$BUILD_DIR/bench/library_bench" run >/dev/null 2>&1 || true
fi
kill $wm 2>/dev/null
SH
export WORK ROUNDS BUILD_DIR PROFILE="${PROFILE:-}" DB="$db"
xvfb-run -a -s "-screen 0 1280x720x24" bash "$WORK/rounds.sh"

python3 - "$WORK" "$ROUNDS" <<'PY'
import json, statistics, sys
work, rounds = sys.argv[1], int(sys.argv[2])
def load(library):
    runs = []
    for r in range(1, rounds + 1):
        try:
            runs.append(json.load(open(f"{work}/{library}-{r}.json")))
        except (OSError, ValueError):
            pass
    return runs
runs, single = load("library"), load("single")
if not runs or not single:
    sys.exit("library: no round finished")
def median(key, of=None):
    return statistics.median(run[key] for run in (of or runs))
def line(name, value, unit, target=None):
    goal = "" if target is None else f"   goal <= {target} {unit}: " + ("met" if 0 <= value <= target else "NOT met")
    print(f"{name:<46} {value:8.1f} {unit}{goal}")
print(f"medians of {len(runs)} rounds; {runs[0]['courses']} courses listed")
line("big course opened, click to idle", median("open_ms"), "ms", 300)
line("  processor time of the GUI thread in it", median("open_cpu_ms"), "ms")
line("  resident memory added", median("rss_added_mb"), "MB", 50)
line("  peak above the memory before the click", median("peak_added_mb"), "MB")
line("start-up with the list of 300, to idle", median("startup_ms"), "ms")
line("  processor time of the GUI thread in it", median("startup_cpu_ms"), "ms")
line("start-up with a list of 1, to idle", median("startup_ms", single), "ms")
line("  processor time of the GUI thread in it", median("startup_cpu_ms", single), "ms")
line("the list of 300's share of start-up", median("startup_ms") - median("startup_ms", single), "ms", 300)
line("  of processor time", median("startup_cpu_ms") - median("startup_cpu_ms", single), "ms")
line("course list of 300 rebuilt (back to the list)", median("list_ms"), "ms", 300)
line("  processor time of the GUI thread in it", median("list_cpu_ms"), "ms")
line("a segment opened by a click, to idle", median("expand_ms"), "ms")
line("search over the big course, to idle", median("search_ms"), "ms")
line("search closed, to idle", median("unsearch_ms"), "ms")
PY

if [ -n "${PROFILE:-}" ] && [ -f "$WORK/callgrind.out" ]; then
  callgrind_annotate --inclusive=yes "$WORK/callgrind.out" 2>/dev/null | head -60
fi
