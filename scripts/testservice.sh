#!/usr/bin/env bash
# Runs the test course service on 127.0.0.1 so that the player can be tried
# against it by hand: descriptor refreshes and pictures of the course
# folders given (default: the demo course package), every request printed.
#
#   scripts/testservice.sh [COURSE_FOLDER...]   # serve until Ctrl-C
#   scripts/testservice.sh --trust              # trust its test authority system-wide (root)
#   scripts/testservice.sh --untrust            # take that trust back
#
# It listens as an HTTP proxy on 127.0.0.1:$PROXY_PORT (CONNECT included;
# it does the TLS itself) and as an HTTPS server on 127.0.0.1:$TLS_PORT. Its
# certificate authority is made once in $CA_DIR.
#
# The player reaches the course service at the host it was built with and
# checks its certificate. To point a player at this service:
#   cmake -S . -B build-local -G Ninja -DTP_SERVICE_HOST=127.0.0.1:8443
#   ninja -C build-local TesraPlayer
#   scripts/testservice.sh --trust       # once; the player trusts the system's authorities
#   scripts/testservice.sh               # in one shell
#   build-local/TesraPlayer              # in another; open the course
# (The proxy port is for tests, which route the real host names through it
# in-process; the player itself does not follow a proxy yet.)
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

if [ "$#" -eq 0 ]; then
  DEMO_DIR="${DEMO_DIR:-$HOME/.local/share/TesraPlayer-demo}"
  [ -f "$DEMO_DIR/course.json" ] || BUILD_DIR="$BUILD_DIR" bash "$ROOT/scripts/demo.sh"
  set -- "$DEMO_DIR"
fi
exec "$BUILD_DIR/tests/servers/testservice" --proxy-port "$PROXY_PORT" --tls-port "$TLS_PORT" --ca "$CA_DIR" "$@"
