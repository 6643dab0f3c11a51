#!/usr/bin/env bash
# Fault soak: a headless player (tests/soak/soak_player) fetches lessons with
# the progressive fetcher, downloads queued files with the download queue
# and sends uploads against the test servers (tests/soak/soak_server), which
# meet requests with random faults: drops, stalls, 3xx, 400, 404, 5xx, cut
# bodies, trickles, and misbehaving servers (the file from byte 0 whatever
# the offset, more bytes than asked, headers without end, huge bodies). The player is killed with kill -9 at random moments and
# started again. Then the servers turn calm and the player runs until it is
# done. At the end every file must be byte-identical to the served one,
# every upload made must have reached the service, and none may have come
# twice within one run of the player. (A record the service took just
# before a kill, whose row the killed run had not yet deleted, is sent
# again by the next run: the service has no way to tell it from a new one.
# Those are counted apart.) Loopback only.
# Meanwhile another program (tests/soak/lockholder.py) takes read and write
# locks on the player's library now and then, as a backup or sync tool would.
#
#   scripts/soak.sh [CYCLES] [SECONDS]     # defaults: 60 cycles, at most 240 s of faults
#   SOAK_SEED=N                            # the servers' fault sequence (default: random)
#   SOAK_KEEP=1                            # keep the work folder (logs, library, served files)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
CYCLES="${1:-60}"
LIMIT="${2:-240}"
FILES=6          # lesson files: even ones through the download queue, odd ones through the fetcher
NEW_UPLOADS=3    # records made at each start
SEED="${SOAK_SEED:-$RANDOM}"

bash "$ROOT/scripts/deps.sh" >/dev/null
TARGETS="soak_server soak_player" bash "$ROOT/scripts/build.sh" >/dev/null

WORK="$(mktemp -d /tmp/tesra-soak.XXXXXX)"
SERVER_PID=""
PLAYER_PID=""
LOCKER_PID=""
cleanup() {
  [ -n "$PLAYER_PID" ] && kill -9 "$PLAYER_PID" 2>/dev/null || true
  [ -n "$LOCKER_PID" ] && kill "$LOCKER_PID" 2>/dev/null || true
  [ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null || true
  if [ -n "${SOAK_KEEP:-}" ]; then echo "soak: logs and library kept in $WORK"; else rm -rf "$WORK"; fi
}
trap cleanup EXIT
mkdir -p "$WORK/served" "$WORK/store" "$WORK/home" "$WORK/ca"
for n in $(seq 0 $((FILES - 1))); do
  head -c $(( (RANDOM % 12000 + 3000) * 1024 + RANDOM )) /dev/urandom > "$WORK/served/7e5a0000000000000000e00${n}.orvi"
done
PORT="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
ACKS="$WORK/acks"
MADE="$WORK/made"
: > "$ACKS"
: > "$MADE"

start_server() {  # [--calm]
  rm -f "$ACKS.stop"
  "$BUILD_DIR/tests/soak/soak_server" "$PORT" "$WORK/ca" "$WORK/served" "$ACKS" "$SEED" "$@" >>"$WORK/server.log" 2>&1 &
  SERVER_PID=$!
  for _ in $(seq 100); do
    (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null && return 0
    sleep 0.1
  done
  echo "soak: the servers did not start" >&2
  exit 1
}
stop_server() {
  touch "$ACKS.stop"
  wait "$SERVER_PID" || true
  SERVER_PID=""
}
player() {
  # The acknowledgements of each run follow a line of their own. A request
  # of the killed run already on its way may still be answered (a delayed
  # answer takes 400 ms): it belongs before the line.
  sleep 0.6
  echo "# run" >> "$ACKS"
  HOME="$WORK/home" "$BUILD_DIR/tests/soak/soak_player" "$PORT" "$WORK/ca/ca.pem" "$WORK/store" "$FILES" \
    "$MADE" "$NEW_UPLOADS" >>"$WORK/player.log" 2>&1 &
  PLAYER_PID=$!
}

echo "soak: $CYCLES cycles or $LIMIT s of faults, seed $SEED, $FILES files, port $PORT"
start_server
cycles=0 kills=0 finished=0 crashes=0
begin=$SECONDS
LIBRARY="$WORK/home/.qttest/share/soak/ov5.db"
while [ "$cycles" -lt "$CYCLES" ] && [ $((SECONDS - begin)) -lt "$LIMIT" ]; do
  player
  cycles=$((cycles + 1))
  if [ -z "$LOCKER_PID" ] && [ "$cycles" -eq 2 ]; then
    # From the second run on: the first one has made the library.
    python3 "$ROOT/tests/soak/lockholder.py" "$LIBRARY" "$WORK/locker.stop" "$SEED" >>"$WORK/locker.log" 2>&1 &
    LOCKER_PID=$!
  fi
  # A random moment between 0.2 and 4 s after the start.
  sleep "$(( RANDOM % 4 )).$(( RANDOM % 10 ))"
  sleep 0.2
  if kill -0 "$PLAYER_PID" 2>/dev/null; then
    kill -9 "$PLAYER_PID"
    kills=$((kills + 1))
  fi
  status=0
  wait "$PLAYER_PID" 2>/dev/null || status=$?
  # 137 is our kill; 0 a run that was done before it; anything else a crash.
  case "$status" in
    137) ;;
    0) finished=$((finished + 1)) ;;
    *) crashes=$((crashes + 1)); echo "soak: FAIL a run ended by itself with $status" >&2 ;;
  esac
  PLAYER_PID=""
done
stop_server
if [ -n "$LOCKER_PID" ]; then
  touch "$WORK/locker.stop"
  wait "$LOCKER_PID" || true
  LOCKER_PID=""
fi

echo "soak: faults off; the player runs until it is done"
start_server --calm
player
for _ in $(seq 1200); do
  kill -0 "$PLAYER_PID" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$PLAYER_PID" 2>/dev/null; then
  kill -9 "$PLAYER_PID"
  echo "soak: FAIL the calm run did not finish in 120 s" >&2
  tail -20 "$WORK/player.log" >&2
  exit 1
fi
calm=0
wait "$PLAYER_PID" || calm=$?
PLAYER_PID=""
stop_server

failures=0
same=0
for f in "$WORK"/served/*.orvi; do
  if cmp -s "$f" "$WORK/store/$(basename "$f")"; then
    same=$((same + 1))
  else
    echo "soak: FAIL $(basename "$f") differs from the served file" >&2
    failures=$((failures + 1))
  fi
done
made=$(sort -u "$MADE" | wc -l)
acked=$(grep -vc '^#' "$ACKS" || true)
# Twice within one run is a fault; in two runs, a resend after a kill.
read -r duplicates resent < <(python3 - "$ACKS" <<'PY'
import collections, sys
runs, within = collections.defaultdict(set), 0
run = 0
for line in open(sys.argv[1]):
    line = line.strip()
    if line.startswith('#'):
        run += 1
    elif line:
        within += line in runs[run]
        runs[run].add(line)
seen = collections.Counter(line for lines in runs.values() for line in lines)
print(within, sum(1 for n in seen.values() if n > 1))
PY
)
missing=$(comm -23 <(sort -u "$MADE") <(grep -v '^#' "$ACKS" | sort -u) | wc -l)
stored=$(python3 - "$LIBRARY" <<'PY'
import sqlite3, sys
try:
    print(sqlite3.connect(sys.argv[1]).execute("SELECT count(*) FROM uploads").fetchone()[0])
except Exception as e:
    print("?")
PY
)
[ "$duplicates" -eq 0 ] || { echo "soak: FAIL $duplicates uploads reached the service twice within one run" >&2; failures=$((failures + 1)); }
[ "$missing" -eq 0 ] || { echo "soak: FAIL $missing uploads made never reached the service" >&2; failures=$((failures + 1)); }
[ "$crashes" -eq 0 ] || failures=$((failures + 1))
[ "$calm" -eq 0 ] || { echo "soak: FAIL the calm run ended with $calm" >&2; failures=$((failures + 1)); }
echo "soak: cycles $cycles, kills $kills, runs done before their kill $finished, crashes $crashes"
echo "soak: $(tail -1 "$WORK/locker.log" 2>/dev/null || echo 'lockholder: never started')"
echo "soak: files identical $same/$FILES; uploads made $made, acknowledged $acked, twice in one run $duplicates, again after a kill $resent, never sent $missing, still stored $stored"
[ "$failures" -eq 0 ] && echo "soak: PASS" || { echo "soak: FAIL" >&2; exit 1; }
