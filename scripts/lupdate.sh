#!/usr/bin/env bash
# Adds the translation keys found in the sources to every catalogue. Run by
# hand after adding texts; the build itself only compiles the catalogues.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"
folders=()
for f in app playback player library downloads exams settings; do
  [ -d "$f" ] && folders+=("$f")
done
/usr/lib/qt5/bin/lupdate -locations none -no-obsolete "${folders[@]}" \
  -ts resources/i18n/English.ts resources/i18n/Farsi.ts resources/i18n/Kurdi.ts resources/i18n/Arabic.ts
