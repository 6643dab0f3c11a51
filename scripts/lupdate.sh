#!/usr/bin/env bash
# Adds the translation keys found in the sources to every catalogue. Run by
# hand after adding texts; the build itself only compiles the catalogues.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"
/usr/lib/qt5/bin/lupdate -locations none -no-obsolete app playback player library downloads exams settings \
  -ts resources/i18n/English.ts resources/i18n/Farsi.ts resources/i18n/Kurdi.ts resources/i18n/Arabic.ts
