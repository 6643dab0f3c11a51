#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang (ASan and UBSan on) in
# build-fuzz/ and runs one of them for a while, one worker only.
#
#   scripts/fuzz.sh TARGET [SECONDS] [extra libFuzzer options...]
#   scripts/fuzz.sh list
#
# TARGET is orvi, course, refresh, exam or update. The corpus grows in
# build-fuzz/corpus/TARGET (seeded on first use from the test fixtures'
# shapes, fuzz/seeds.py, and for orvi from lessons packed with the orvi
# tool); crashes, leaks and time-outs land in build-fuzz/findings/TARGET.
# Installs clang and libFuzzer with apt-get when they are missing.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
TARGETS=(orvi course refresh exam update)

TARGET="${1:-}"
SECONDS_TO_RUN="${2:-60}"
shift $(( $# >= 2 ? 2 : $# ))
if [ "$TARGET" = list ] || [ -z "$TARGET" ]; then
  printf '%s\n' "${TARGETS[@]}"
  exit 0
fi
case " ${TARGETS[*]} " in *" $TARGET "*) ;; *) echo "fuzz: unknown target $TARGET" >&2; exit 2 ;; esac

bash "$ROOT/scripts/deps.sh" >/dev/null
missing=()
for p in clang libfuzzer-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt-get -o DPkg::Lock::Timeout=900 update
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y --no-install-recommends "${missing[@]}"
fi

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DTP_FUZZ=ON -DTP_BUILD_TESTS=OFF -DTP_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
ninja -C "$BUILD_DIR" -j "${JOBS:-2}" "fuzz_$TARGET" orvi

CORPUS="$BUILD_DIR/corpus/$TARGET"
FINDINGS="$BUILD_DIR/findings/$TARGET"
mkdir -p "$CORPUS" "$FINDINGS"
if [ -z "$(ls -A "$CORPUS")" ]; then
  SEEDS="$(mktemp -d)"
  trap 'rm -rf "$SEEDS"' EXIT
  if [ "$TARGET" = orvi ]; then
    # Small lessons: video with audio, a low-complexity shape, audio only.
    ff() { ffmpeg -hide_banner -loglevel error -y "$@"; }
    ff -f lavfi -i "testsrc2=size=64x36:rate=10:duration=2" -f lavfi -i "sine=frequency=440:duration=2" \
      -c:v libx264 -preset ultrafast -g 10 -pix_fmt yuv420p -c:a aac -b:a 32k -ac 1 -shortest "$SEEDS/v.mp4"
    ff -f lavfi -i "testsrc2=size=32x18:rate=5:duration=1" -f lavfi -i "sine=frequency=220:duration=1" \
      -c:v libx264 -preset ultrafast -g 2 -bf 2 -pix_fmt yuv420p -c:a aac -b:a 24k -ac 2 -shortest "$SEEDS/l.mp4"
    ff -f lavfi -i "sine=frequency=330:duration=2" -c:a aac -b:a 24k -ac 1 "$SEEDS/a.m4a"
    for f in v l a; do
      src="$(ls "$SEEDS/$f".*)"
      "$BUILD_DIR/orvi" pack "$src" "$CORPUS/$f.orvi" >/dev/null
    done
  else
    python3 "$ROOT/fuzz/seeds.py" "$SEEDS"
    cp "$SEEDS/$TARGET"/* "$CORPUS/"
  fi
fi

# One worker: the machine is shared. Leaks are reported like crashes; an
# input that takes longer than the time-out is a hang.
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$ROOT/fuzz/lsan.supp"
# Harnesses that build widgets: the font library keeps thousands of small
# allocations per layout for good, so a leak check after every input that
# allocated more than it freed would run after nearly every one and slow the
# run tenfold. LSan still checks once when the run ends, with the
# suppressions above.
leaks=()
case "$TARGET" in course|refresh|exam) leaks=(-detect_leaks=0) ;; esac
cd "$FINDINGS"
exec "$BUILD_DIR/fuzz/fuzz_$TARGET" -workers=1 -jobs=1 -max_total_time="$SECONDS_TO_RUN" -timeout=10 \
  -rss_limit_mb=2048 -max_len="${FUZZ_MAX_LEN:-65536}" -print_final_stats=1 -artifact_prefix="$FINDINGS/" \
  "${leaks[@]}" "$@" "$CORPUS"
