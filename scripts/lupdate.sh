#!/usr/bin/env bash
# Adds the translation keys found in the sources to every catalogue. Run by
# hand after adding texts; the build itself only compiles the catalogues.
#   bash scripts/lupdate.sh           update resources/i18n/*.ts
#   bash scripts/lupdate.sh --check   fail when a catalogue is not in step
#                                     with the sources (CTest runs this)
# lupdate refuses a catalogue whose language it has no plural rules for, so
# the Kurdish (Sorani) catalogue is tagged "ku_IQ": lupdate and lrelease know
# it, and the player finds catalogues by file name, not by this tag.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"
LUPDATE=/usr/lib/qt5/bin/lupdate
folders=()
for f in app base widgets playback player library downloads exams settings import; do
  [ -d "$f" ] && folders+=("$f")
done
catalogues=(English Farsi Kurdi Arabic)

if [ "${1:-}" = "--check" ]; then
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  files=()
  for c in "${catalogues[@]}"; do
    cp "resources/i18n/$c.ts" "$work/$c.ts"
    files+=("$work/$c.ts")
  done
  if ! out="$("$LUPDATE" -locations none -no-obsolete "${folders[@]}" -ts "${files[@]}" 2>&1)"; then
    echo "$out" >&2
    exit 1
  fi
  if echo "$out" | grep -q "won't be updated"; then
    echo "$out" >&2
    exit 1
  fi
  status=0
  for c in "${catalogues[@]}"; do
    if ! diff -u "resources/i18n/$c.ts" "$work/$c.ts"; then
      echo "resources/i18n/$c.ts is not in step with the sources: run bash scripts/lupdate.sh" >&2
      status=1
    fi
  done
  exit $status
fi

files=()
for c in "${catalogues[@]}"; do
  files+=("resources/i18n/$c.ts")
done
out="$("$LUPDATE" -locations none -no-obsolete "${folders[@]}" -ts "${files[@]}" 2>&1)"
echo "$out"
# lupdate skips a catalogue it cannot handle with a message and success.
if echo "$out" | grep -q "won't be updated"; then
  exit 1
fi
