#!/bin/sh
# End-to-end golden test of vorn expr.
# Usage: expr_e2e.sh VORN DATA_DIR CASE STATUS [ARGS...]
# Runs VORN expr ARGS and compares standard output, standard error and the
# status exactly with DATA_DIR/CASE.out, DATA_DIR/CASE.err (a missing file
# means empty) and STATUS. With E2E_FULL set, standard output is /dev/full.
set -u
vorn="$1"; data="$2"; name="$3"; status="$4"
shift 4

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
if [ -n "${E2E_FULL:-}" ]; then
    "$vorn" expr "$@" > /dev/full 2> "$work/stderr.txt"
    actual=$?
    : > "$work/stdout.txt"
else
    "$vorn" expr "$@" > "$work/stdout.txt" 2> "$work/stderr.txt"
    actual=$?
fi
failed=0

expect() { # golden file, actual file
    if [ -f "$1" ]; then golden="$1"; else golden=/dev/null; fi
    if ! cmp -s "$golden" "$2"; then
        echo "--- $2 differs from $1:"
        diff -u "$golden" "$2" | head -60
        failed=1
    fi
}

expect "$data/$name.out" "$work/stdout.txt"
expect "$data/$name.err" "$work/stderr.txt"
if [ "$actual" != "$status" ]; then
    echo "--- exit status $actual, expected $status"
    failed=1
fi
exit $failed
