#!/bin/sh
# Fuzzing of one parser: builds its libFuzzer target with clang in its own
# build directory, replays the seed corpus, then fuzzes for a bounded time.
# Exits non-zero when an input crashes, leaks or hits undefined behaviour; the
# input is left in the work directory printed below, to become a corpus case.
# Usage: scripts/fuzz.sh TARGET CORPUS_DIR DICTIONARY [seconds]   (default 60)
#   e.g. scripts/fuzz.sh wf_reader_fuzz tests/reader/corpus tests/reader/vorn.dict
set -eu
cd "$(dirname "$0")/.."
if [ $# -lt 3 ]; then
    echo "usage: scripts/fuzz.sh TARGET CORPUS_DIR DICTIONARY [seconds]" >&2
    exit 2
fi
target="$1"; seeds="$2"; dictionary="$3"; seconds="${4:-60}"
dir=build-fuzz
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"

CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DWALKFORGE_FUZZ=ON -DWALKFORGE_BENCH=OFF \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$dir" --target "$target"

fuzzer="$(find "$dir" -type f -name "$target" -perm -u+x | head -n 1)"
if [ -z "$fuzzer" ]; then
    echo "fuzz.sh: no fuzz target $target was built" >&2
    exit 1
fi
work="$(mktemp -d "${TMPDIR:-/tmp}/$target.XXXXXX")"
echo "fuzz work directory: $work"

export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Replay: every seed and regression case once.
"$fuzzer" -runs=0 -artifact_prefix="$work/" "$seeds"

# Bounded fuzzing; new inputs go to the work directory, not to the seeds.
"$fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -dict="$dictionary" -artifact_prefix="$work/" -print_final_stats=1 \
    "$work" "$seeds"
rm -rf "$work"
echo "fuzzing with $target: no crash"
