#!/bin/sh
# End-to-end golden test of walkforge.
# Usage: e2e.sh WALKFORGE DATA_DIR CASE STATUS [ARGS...]
# Runs WALKFORGE ARGS in a fresh folder holding copies of the data models, a target
# file out.txt that holds "precious", a link full -> /dev/full and a folder adir.
# Compares standard output, standard error and the status exactly with
# DATA_DIR/CASE.out, DATA_DIR/CASE.err (a missing file means empty) and STATUS,
# then out.txt with DATA_DIR/CASE.target, or with "precious" when there is none.
# E2E_MODELS names a further folder of models to copy (the shipped examples);
# E2E_MEMORY_KIB, when set, limits the run's virtual memory (ulimit -v).
set -u
walkforge="$1"; data="$2"; name="$3"; status="$4"
shift 4

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$data"/*.vorn "$work"/
if [ -n "${E2E_MODELS:-}" ]; then cp "$E2E_MODELS"/*.vorn "$work"/; fi
printf 'precious\n' > "$work/out.txt"
ln -s /dev/full "$work/full"
mkdir "$work/adir"
cd "$work" || exit 1

(
    if [ -n "${E2E_MEMORY_KIB:-}" ]; then ulimit -v "$E2E_MEMORY_KIB" || exit 99; fi
    exec "$walkforge" "$@"
) > stdout.txt 2> stderr.txt
actual=$?
failed=0

expect() { # golden file, actual file
    if [ -f "$1" ]; then golden="$1"; else golden=/dev/null; fi
    if ! cmp -s "$golden" "$2"; then
        echo "--- $2 differs from $1:"
        diff -u "$golden" "$2" | head -60
        failed=1
    fi
}

expect "$data/$name.out" stdout.txt
expect "$data/$name.err" stderr.txt
if [ -f "$data/$name.target" ]; then
    expect "$data/$name.target" out.txt
elif [ "$(cat out.txt)" != "precious" ]; then
    echo "--- out.txt was touched"
    failed=1
fi
if [ "$actual" != "$status" ]; then
    echo "--- exit status $actual, expected $status"
    failed=1
fi
exit $failed
