#!/bin/sh
# Fuzzing of the model reader: builds the libFuzzer target with clang in its
# own build directory, replays the seed corpus, then fuzzes for a bounded time.
# Exits non-zero when an input crashes, leaks or hits undefined behaviour; the
# input is left in the work directory printed below, to become a corpus case.
# Usage: scripts/fuzz.sh [seconds]   (default 60)
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-60}"
dir=build-fuzz
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"

CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DWALKFORGE_FUZZ=ON -DWALKFORGE_BENCH=OFF \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$dir" --target wf_reader_fuzz

fuzzer="$dir/tests/reader/wf_reader_fuzz"
seeds=tests/reader/corpus
work="$(mktemp -d "${TMPDIR:-/tmp}/wf_reader_fuzz.XXXXXX")"
echo "fuzz work directory: $work"

export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Replay: every seed and regression case once.
"$fuzzer" -runs=0 -artifact_prefix="$work/" "$seeds"

# Bounded fuzzing; new inputs go to the work directory, not to the seeds.
"$fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -dict=tests/reader/vorn.dict -artifact_prefix="$work/" -print_final_stats=1 \
    "$work" "$seeds"
rm -rf "$work"
echo "fuzzing of the model reader: no crash"
