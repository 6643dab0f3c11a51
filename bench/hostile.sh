#!/usr/bin/env bash
# How the real player's window answers while the world is hostile: the
# player is started on a small library under Xvfb, bench/probe.py asks its
# media controls (answered on the GUI thread) every 200 ms, and each case
# does its harm meanwhile:
#   idle        nothing (the reference)
#   readlock    another program holds a read transaction for 12 s while the
#               volume is changed six times through the media controls
#   writelock   the same with a write lock (BEGIN IMMEDIATE); afterwards the
#               stored volume must be the last one set
#   cover       the course's picture replaced by a 20000x20000 PNG (400 kB)
# Prints one line per case: the probe's figures, the player's peak memory,
# and for writelock the volume stored. Exit 0 when it ran.
#
#   bench/hostile.sh [CASE...]       # default: every case
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
CASES=("$@")
[ ${#CASES[@]} -gt 0 ] || CASES=(idle readlock writelock cover)

bash "$ROOT/scripts/deps.sh" >/dev/null
TARGETS="TesraPlayer addcourse" bash "$ROOT/scripts/build.sh" >/dev/null

WORK="$(mktemp -d /tmp/tesra-hostile.XXXXXX)"
trap '[ -n "${KEEP:-}" ] || rm -rf "$WORK"' EXIT
mkdir -p "$WORK/folder/Basics"
ffmpeg -v error -f lavfi -i testsrc2=size=320x240:rate=25 -f lavfi -i sine=frequency=440 -t 5 \
  -c:v libx264 -preset veryfast -c:a aac -shortest "$WORK/folder/Basics/01 First.mp4"
touch -d '1 minute ago' "$WORK/folder/Basics/01 First.mp4"  # a file just written is taken for one still growing

python3 - "$WORK/big.png" <<'PY'
import struct, sys, zlib
w = h = 20000
def chunk(t, d):
    return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
c = zlib.compressobj(9)
row = b'\0' + b'\x80' * w
data = b''.join(c.compress(row) for _ in range(h)) + c.flush()
with open(sys.argv[1], 'wb') as f:
    f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 0, 0, 0, 0))
            + chunk(b'IDAT', data) + chunk(b'IEND', b''))
PY

# One library per case, made by importing the folder; English chosen so the
# first-run dialog does not stand before the media controls.
library() {  # HOME
  HOME="$1" XDG_DATA_HOME="$1/data" "$BUILD_DIR/addcourse" "$WORK/folder" >/dev/null
  DB="$(find "$1" -name ov5.db | head -1)"
  python3 -c "import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); c.execute(\"REPLACE INTO configs (key,val) VALUES ('plang','English')\"); c.commit()" "$DB"
}

volume() {  # VALUE: set through the media controls
  gdbus call --session --dest org.mpris.MediaPlayer2.TesraPlayer --object-path /org/mpris/MediaPlayer2 \
    --method org.freedesktop.DBus.Properties.Set org.mpris.MediaPlayer2.Player Volume "<$1>" >/dev/null 2>&1 || true
}

hold() {  # KIND SECONDS: another program holds the library
  local begin="BEGIN; SELECT count(*) FROM sqlite_master"
  [ "$1" = write ] && begin="BEGIN IMMEDIATE"
  python3 - "$DB" "$begin" "$2" <<'PY' &
import sqlite3, sys, time
c = sqlite3.connect(sys.argv[1], isolation_level=None)
for statement in sys.argv[2].split(';'):
    c.execute(statement).fetchall()
time.sleep(float(sys.argv[3]))
c.execute("ROLLBACK")
PY
  HOLDER=$!
}

# The case runs them inside its own session bus and display (xvfb-run is a
# POSIX shell and drops exported functions).
declare -f volume hold > "$WORK/case.sh"

run_case() {  # CASE
  local case="$1" home="$WORK/home-$1"
  mkdir -p "$home"
  library "$home"
  if [ "$case" = cover ]; then
    find "$home" -name 'cover.png' -path '*imported*' -exec cp "$WORK/big.png" {} \;
  fi
  local runtime
  runtime="$(mktemp -d)"; chmod 700 "$runtime"
  HOME="$home" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$runtime" CASE="$case" DB="$DB" WORK="$WORK" \
  BUILD_DIR="$BUILD_DIR" ROOT="$ROOT" dbus-run-session -- xvfb-run -a -s "-screen 0 1280x720x24" bash -c '
    set -u
    . "$WORK/case.sh"
    /usr/bin/time -f "%M" -o "$WORK/peak" "$BUILD_DIR/TesraPlayer" >"$WORK/player-$CASE.log" 2>&1 & player=$!
    /usr/bin/python3 "$ROOT/bench/probe.py" --seconds 20 >"$WORK/probe" 2>&1 & probe=$!
    sleep 4
    case "$CASE" in
      readlock|writelock)
        hold "${CASE%lock}" 12
        for v in 0.2 0.3 0.4 0.5 0.6 0.7; do volume $v; sleep 1; done
        wait $HOLDER ;;
    esac
    wait $probe
    pkill -TERM -P $player 2>/dev/null; wait $player 2>/dev/null || true' >"$WORK/case-$case.log" 2>&1 || true
  local stored=""
  if [ "$case" = writelock ] || [ "$case" = readlock ]; then
    stored=" volume stored $(python3 -c "import sqlite3,sys; r=sqlite3.connect(sys.argv[1]).execute(\"SELECT val FROM configs WHERE key='pgain'\").fetchone(); print(r[0].decode() if r and isinstance(r[0], bytes) else r)" "$DB") (last set 70)"
  fi
  echo "hostile: $case: $(tail -1 "$WORK/probe") peak_kb=$(tail -1 "$WORK/peak" 2>/dev/null || echo ?)$stored"
  rm -rf "$runtime"
}

echo "hostile: load $(cut -d' ' -f1-3 /proc/loadavg)"
for case in "${CASES[@]}"; do
  run_case "$case"
done
