#!/bin/sh
# Golden test of a vorn subcommand: runs VORN ARGS in a copy of the data folder
# and compares standard output, standard error and the status exactly with
# DATA_DIR/CASE.out, DATA_DIR/CASE.err (a missing file means empty) and STATUS.
# Usage: golden.sh VORN DATA_DIR CASE STATUS [ARGS...]
set -u
vorn="$1"; data="$2"; name="$3"; status="$4"
shift 4
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$data"/*.vorn "$work"/
cd "$work" || exit 1
"$vorn" "$@" > stdout.txt 2> stderr.txt
actual=$?
failed=0
expect() {
    if [ -f "$1" ]; then golden="$1"; else golden=/dev/null; fi
    if ! cmp -s "$golden" "$2"; then
        echo "--- $2 differs from $1:"
        diff -u "$golden" "$2" | head -60
        failed=1
    fi
}
expect "$data/$name.out" stdout.txt
expect "$data/$name.err" stderr.txt
if [ "$actual" != "$status" ]; then
    echo "--- exit status $actual, expected $status"
    failed=1
fi
exit $failed
