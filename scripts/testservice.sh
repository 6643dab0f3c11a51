#!/usr/bin/env bash
# Runs the test course service and the download servers on 127.0.0.1 so
# that the player can be tried against them by hand: descriptor refreshes,
# pictures, uploads, the update check and the lesson files of the course
# folders given (default: the demo course package), every request printed.
#
#   scripts/testservice.sh [OPTIONS] [COURSE_FOLDER...]   # serve until Ctrl-C
#   scripts/testservice.sh --trust              # trust its test authority system-wide (root)
#   scripts/testservice.sh --untrust            # take that trust back
#
# Options (see testservice --help): --trickle BYTES_PER_S sends lesson files
# slowly, so that a lesson visibly plays while it downloads; --update 33-34
# makes the update check announce a newer build; --upload-status 503 refuses
# uploads, --refresh-status / --picture-status / --delay likewise; --exam-wait
# SECONDS answers the online exam check with that x-wait, --exam-refuse ends
# its connection unanswered.
#
# It listens as an HTTP proxy on 127.0.0.1:$PROXY_PORT (CONNECT included;
# it does the TLS itself) and as an HTTPS server on 127.0.0.1:$TLS_PORT. Its
# certificate authority is made once in $CA_DIR.
#
# The player keeps its real host names and follows the system's proxy
# settings, so pointing it at this service takes the proxy and the trust:
#   scripts/testservice.sh --trickle 400000      # in one shell
#   scripts/testservice.sh --trust               # once; the player trusts the system's authorities
#   https_proxy=http://127.0.0.1:8080 build/TesraPlayer   # in another
# A lesson whose file is missing from the course's storage folder is then
# fetched from the download servers while it plays.
# Without a proxy, a player built with -DTP_SERVICE_HOST=127.0.0.1:8443
# reaches the course service directly (lesson files still need the proxy).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
PROXY_PORT="${PROXY_PORT:-8080}"
TLS_PORT="${TLS_PORT:-8443}"
CA_DIR="${CA_DIR:-$HOME/.cache/tesra-testservice}"
TRUSTED=/usr/local/share/ca-certificates/tesraplayer-testservice.crt

case "${1:-}" in
  --trust)
    [ -f "$CA_DIR/ca.pem" ] || { echo "testservice: run it once first, to make $CA_DIR/ca.pem" >&2; exit 1; }
    cp "$CA_DIR/ca.pem" "$TRUSTED"
    update-ca-certificates >/dev/null
    echo "testservice: the test authority is trusted system-wide; undo with --untrust"
    exit 0 ;;
  --untrust)
    rm -f "$TRUSTED"
    # --fresh: a plain update leaves the removed authority's links behind.
    update-ca-certificates --fresh >/dev/null
    echo "testservice: the test authority is no longer trusted"
    exit 0 ;;
esac

cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DTP_BUILD_TESTS=ON >/dev/null
ninja -C "$BUILD_DIR" testservice orvi

# Without a course folder among the arguments (options alone), the demo course.
has_course=0
for arg in "$@"; do [ -f "$arg/course.json" ] && has_course=1; done
if [ "$has_course" -eq 0 ]; then
  DEMO_DIR="${DEMO_DIR:-$HOME/.local/share/TesraPlayer-demo}"
  [ -f "$DEMO_DIR/course.json" ] || BUILD_DIR="$BUILD_DIR" bash "$ROOT/scripts/demo.sh"
  set -- "$@" "$DEMO_DIR"
fi
exec "$BUILD_DIR/tests/servers/testservice" --proxy-port "$PROXY_PORT" --tls-port "$TLS_PORT" --ca "$CA_DIR" "$@"
