#!/bin/sh
# End-to-end golden test of a command: its standard output, standard error,
# exit status and the files it writes, compared exactly with expected files.
#
# Usage: golden.sh DATA_DIR CASE STATUS PROGRAM [ARGS...]
#
# Runs PROGRAM ARGS in a fresh folder that holds:
#   copies of the models (*.vorn), step files (*.steps) and suites (*.jsonl)
#   of DATA_DIR, then
#   of the models of each folder GOLDEN_MODELS names (space-separated);
#   each file GOLDEN_OUTPUTS names, holding the line "precious": an existing
#   output the run may replace or must leave alone;
#   adir/, a folder, afifo, a FIFO, and full, a link to /dev/full.
# Then compares (a missing expected file means empty; CASE may name a subfolder):
#   standard output with DATA_DIR/CASE.out and standard error with
#   DATA_DIR/CASE.err, the status with STATUS;
#   the first of GOLDEN_OUTPUTS with DATA_DIR/CASE.target, when there is one;
#   each file of DATA_DIR/CASE.files/ with the file of that name the run wrote;
#   every other output of GOLDEN_OUTPUTS with "precious".
# adir must still be a folder, and a temporary file left beside an output
# (NAME.XXXXXX) fails the test, and so does a trace file (*.log) that
# CASE.files does not hold, unless GOLDEN_TRACES is set.
#
# For single cases:
#   GOLDEN_STDOUT       where standard output goes instead (e.g. /dev/full);
#                       CASE.out must then be absent
#   GOLDEN_FILE_BLOCKS  limits the size of written files (ulimit -f, 512-byte
#                       blocks): a write past it fails as on a full disk
#   GOLDEN_MEMORY_KIB   limits the run's virtual memory (ulimit -v)
#   GOLDEN_PATH         the PATH the program runs with (to hide a helper program)
#   GOLDEN_TRACES       the program may leave trace files (*.log) beside its models
set -u
data="$(cd "$1" && pwd)" || exit 1; name="$2"; status="$3"
shift 3

work="$(mktemp -d)"
# What a missing expected file is compared with: an empty file of our own, not
# the machine's /dev/null, which a broken run may have replaced.
empty="$(mktemp)"
trap 'rm -rf "$work" "$empty"' EXIT
copy() { # files (unmatched patterns are skipped)
    for file in "$@"; do
        if [ -f "$file" ]; then cp "$file" "$work"/; fi
    done
}
copy "$data"/*.vorn "$data"/*.steps "$data"/*.jsonl
for dir in ${GOLDEN_MODELS:-}; do copy "$dir"/*.vorn; done
for output in ${GOLDEN_OUTPUTS:-}; do printf 'precious\n' > "$work/$output"; done
mkdir "$work/adir"
mkfifo "$work/afifo" || exit 1
ln -s /dev/full "$work/full"
cd "$work" || exit 1

(
    if [ -n "${GOLDEN_FILE_BLOCKS:-}" ]; then
        trap '' XFSZ
        ulimit -f "$GOLDEN_FILE_BLOCKS" || exit 99
    fi
    if [ -n "${GOLDEN_MEMORY_KIB:-}" ]; then ulimit -v "$GOLDEN_MEMORY_KIB" || exit 99; fi
    if [ -n "${GOLDEN_PATH:-}" ]; then PATH="$GOLDEN_PATH"; export PATH; fi
    exec "$@" > "${GOLDEN_STDOUT:-stdout.txt}"
) 2> stderr.txt
actual=$?
[ -f stdout.txt ] || : > stdout.txt
failed=0

expect() { # golden file, actual file
    if [ -f "$1" ]; then golden="$1"; else golden="$empty"; fi
    if ! cmp -s "$golden" "$2"; then
        echo "--- $2 differs from $1:"
        diff -u "$golden" "$2" | head -60
        failed=1
    fi
}

expect "$data/$name.out" stdout.txt
expect "$data/$name.err" stderr.txt
first=yes
for output in ${GOLDEN_OUTPUTS:-}; do
    if [ "$first" = yes ] && [ -f "$data/$name.target" ]; then
        expect "$data/$name.target" "$output"
    elif [ ! -f "$data/$name.files/$output" ] && [ "$(cat "$output")" != "precious" ]; then
        echo "--- $output was touched"
        failed=1
    fi
    first=no
done
if [ -d "$data/$name.files" ]; then
    for golden in "$data/$name.files"/*; do
        expect "$golden" "$(basename "$golden")"
    done
fi
if [ ! -d adir ]; then
    echo "--- adir is no longer a folder"
    failed=1
fi
for leftover in ./*.??????; do
    if [ -e "$leftover" ]; then
        echo "--- temporary file left: $leftover"
        failed=1
    fi
done
if [ -z "${GOLDEN_TRACES:-}" ]; then
    for trace in ./*.log; do
        if [ -e "$trace" ] && [ ! -f "$data/$name.files/$(basename "$trace")" ]; then
            echo "--- trace file left: $trace"
            failed=1
        fi
    done
fi
if [ "$actual" != "$status" ]; then
    echo "--- exit status $actual, expected $status"
    failed=1
fi
exit $failed
