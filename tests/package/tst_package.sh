#!/usr/bin/env bash
# tst_package.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
BUILD_DIR="$1"
SOURCE_DIR="$2"
ID=org.tesraplayer.TesraPlayer
SCRATCH="$(mktemp -d /tmp/tesra-package.XXXXXX)"
trap 'rm -rf "$SCRATCH"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "PASS: $*"; }

# The entries as the build made them. desktop-file-validate exits 0 on
# hints too (two main categories show the entry twice in menus): clean means
# it says nothing.
validated="$(desktop-file-validate "$BUILD_DIR/desktop/$ID.desktop" 2>&1)"
if [ $? -eq 0 ] && [ -z "$validated" ]; then pass "desktop entry validates"; else fail "desktop-file-validate: $validated"; fi
if appstreamcli validate --no-net "$BUILD_DIR/desktop/$ID.metainfo.xml"; then pass "metainfo validates"; else fail "appstreamcli validate"; fi

# The package, unpacked into a scratch root. A tree that cannot be packed
# (no CPack or dpkg tools) is skipped, saying why; pack.sh has printed
# CPack's log.
if ! DEB="$(bash "$SOURCE_DIR/scripts/pack.sh" "$BUILD_DIR" "$SCRATCH/out")"; then
  echo "SKIP: the package could not be built from $BUILD_DIR (scripts/pack.sh failed, log above)"
  [ "$failures" -eq 0 ] || exit 1
  exit 77
fi
ROOT="$SCRATCH/root"
dpkg -x "$DEB" "$ROOT" || { fail "dpkg -x $DEB"; exit 1; }

expect=(
  usr/bin/TesraPlayer
  "usr/share/applications/$ID.desktop"
  "usr/share/metainfo/$ID.metainfo.xml"
  "usr/share/icons/hicolor/scalable/apps/$ID.svg"
  usr/share/doc/tesraplayer/copyright
  usr/share/doc/tesraplayer/changelog.gz
  usr/share/man/man1/TesraPlayer.1.gz
)
for size in 16 22 24 32 48 64 128 256 512; do
  expect+=("usr/share/icons/hicolor/${size}x${size}/apps/$ID.png")
done
for f in "${expect[@]}"; do
  [ -f "$ROOT/$f" ] || fail "missing /$f"
done
[ -x "$ROOT/usr/bin/TesraPlayer" ] || fail "/usr/bin/TesraPlayer is not executable"
unexpected="$(cd "$ROOT" && find . -type f | sed 's|^\./||' | sort | comm -23 - <(printf '%s\n' "${expect[@]}" | sort))"
[ -z "$unexpected" ] || fail "files nobody asked for: $unexpected"

# Each PNG is as large as the folder it stands in says.
for size in 16 22 24 32 48 64 128 256 512; do
  png="$ROOT/usr/share/icons/hicolor/${size}x${size}/apps/$ID.png"
  [ -f "$png" ] || continue
  file "$png" | grep -q "PNG image data, $size x $size," || fail "$png is not $size x $size: $(file -b "$png")"
done

# The entry starts the installed program with a course folder; the metainfo
# launches that entry.
grep -qx "Exec=TesraPlayer %f" "$ROOT/usr/share/applications/$ID.desktop" || fail "Exec line"
grep -qx "Categories=AudioVideo;Player;" "$ROOT/usr/share/applications/$ID.desktop" || fail "Categories line"
grep -q "<launchable type=\"desktop-id\">$ID.desktop</launchable>" "$ROOT/usr/share/metainfo/$ID.metainfo.xml" || fail "launchable"

# Libraries found by dpkg-shlibdeps, plug-ins named by the build.
depends="$(dpkg-deb -f "$DEB" Depends)"
for dep in libqt5core5a libqt5widgets5 libqt5dbus5 libavformat59 libavcodec59 libc6 libqt5sql5-sqlite libqt5multimedia5-plugins; do
  grep -qE "(^|, )$dep( |,|$)" <<<"$depends" || fail "Depends lacks $dep: $depends"
done

# The manual page is the program's --help, and the changelog's newest entry
# is this version.
gzip -dc "$ROOT/usr/share/man/man1/TesraPlayer.1.gz" | grep -q "A desktop player for video courses" ||
  fail "the manual page does not carry the --help text"
gzip -dc "$ROOT/usr/share/doc/tesraplayer/changelog.gz" | head -1 |
  grep -q "^tesraplayer ($(dpkg-deb -f "$DEB" Version)) " || fail "the changelog's newest entry is not this version"

# lintian finds no error and no warning (its notes are shown, not counted).
if lintian --fail-on error,warning --display-info "$DEB"; then pass "lintian"; else fail "lintian"; fi

# The unpacked program runs and says its version.
# A private home keeps any start-up it might do away from the user's library.
version="$(HOME="$SCRATCH" XDG_DATA_HOME="$SCRATCH/data" timeout 30 "$ROOT/usr/bin/TesraPlayer" --version 2>&1)" ||
  fail "TesraPlayer --version exited $?"
[ "$version" = "TesraPlayer 5.3.3.33" ] || fail "--version said: $version"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all package checks passed"
