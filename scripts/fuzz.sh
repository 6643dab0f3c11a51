#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang (ASan and UBSan on) in
# build-fuzz/ and runs one of them for a while, one worker only.
#
#   scripts/fuzz.sh TARGET [SECONDS] [extra libFuzzer options...]
#   scripts/fuzz.sh list
#
# TARGET is orvi, course, refresh, exam, update or large. The byte harnesses
# read inputs of at most FUZZ_MAX_LEN bytes (64 KiB); large reads a short
# recipe and makes the large input itself (a lesson of millions of index
# entries, a course of 100,000 lessons, an exam of 10,000 questions, a
# picture of 65536 pixels a side), so that the limits on what a course
# file may hold are in reach. The corpus grows in
# build-fuzz/corpus/TARGET (seeded on first use from the test fixtures'
# shapes, fuzz/seeds.py, and for orvi from lessons packed with the orvi
# tool); crashes, leaks and time-outs land in build-fuzz/findings/TARGET.
# Installs clang and libFuzzer with apt-get when they are missing.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
TARGETS=(orvi course refresh exam update large)

TARGET="${1:-}"
SECONDS_TO_RUN="${2:-60}"
shift $(( $# >= 2 ? 2 : $# ))
if [ "$TARGET" = list ] || [ -z "$TARGET" ]; then
  printf '%s\n' "${TARGETS[@]}"
  exit 0
fi
case " ${TARGETS[*]} " in *" $TARGET "*) ;; *) echo "fuzz: unknown target $TARGET" >&2; exit 2 ;; esac

bash "$ROOT/scripts/deps.sh" >/dev/null
bash "$ROOT/scripts/deps.sh" clang libfuzzer-14-dev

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
  if [ "$TARGET" = large ]; then
    # Recipes (fuzz/large.cpp): shape, a 24-bit count, four value bytes, text.
    printf '\x00\xff\xff\xff\x00\x00\x10\x01' >"$CORPUS/lesson-refused"
    printf '\x00\x40\x00\x00\x00\x34\x00\x00' >"$CORPUS/lesson-long"
    printf '\x01\x99\x99\x99\x00\x03\x00\x00lesson' >"$CORPUS/course-flat"
    printf '\x01\x99\x99\x99\x00\x02\xea\x60segment' >"$CORPUS/course-one-segment"
    printf '\x02\x80\x00\x00\x00\x00\x00\x46question' >"$CORPUS/exam"
    printf '\x03\x3e\x80\x00\x00\x00\x3e\x80' >"$CORPUS/picture-16000"
    printf '\x03\x10\x00\x00\x00\x00\x10\x00' >"$CORPUS/picture-4096"
  elif [ "$TARGET" = orvi ]; then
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
case "$TARGET" in course|refresh|exam|large) leaks=(-detect_leaks=0) ;; esac
# A large input is made and read in seconds, tens of them under the
# sanitizers; memory is the point of it, so the limit stays.
timeout=10
[ "$TARGET" = large ] && timeout=120
cd "$FINDINGS"
exec "$BUILD_DIR/fuzz/fuzz_$TARGET" -workers=1 -jobs=1 -max_total_time="$SECONDS_TO_RUN" -timeout="$timeout" \
  -rss_limit_mb=2048 -max_len="${FUZZ_MAX_LEN:-65536}" -print_final_stats=1 -artifact_prefix="$FINDINGS/" \
  "${leaks[@]}" "$@" "$CORPUS"
