#!/bin/sh
# Fuzzing of the receptivity expression parser and of the expression syntax
# checker: builds both libFuzzer targets with clang in the fuzzing build
# directory, replays the seed corpus, then fuzzes each for a bounded time.
# Exits non-zero when an input crashes, leaks or hits undefined behaviour; the
# input is left in the work directory printed below, to become a corpus case.
# Usage: scripts/fuzz_expr.sh [seconds per target]   (default 30)
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-30}"
dir=build-fuzz
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"

CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DWALKFORGE_FUZZ=ON -DWALKFORGE_BENCH=OFF \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$dir" --target wf_expr_parse_fuzz wf_expr_check_fuzz

seeds=tests/expr/corpus
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

for target in wf_expr_parse_fuzz wf_expr_check_fuzz; do
    fuzzer="$dir/tests/expr/$target"
    work="$(mktemp -d "${TMPDIR:-/tmp}/$target.XXXXXX")"
    echo "fuzz work directory: $work"
    # Replay: every seed and regression case once.
    "$fuzzer" -runs=0 -artifact_prefix="$work/" "$seeds"
    # Bounded fuzzing; new inputs go to the work directory, not to the seeds.
    "$fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
        -dict=tests/expr/expr.dict -artifact_prefix="$work/" -print_final_stats=1 \
        "$work" "$seeds"
    rm -rf "$work"
done
echo "fuzzing of the expression parser and checker: no crash"
