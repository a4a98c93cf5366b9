#!/bin/sh
# End-to-end golden test of a vorn subcommand.
# Usage: vorn_e2e.sh VORN DATA_DIR CASE STATUS [ARGS...]
# Runs VORN ARGS in a fresh folder holding copies of the data models, the files
# out.txt and out.png that hold "precious", and a folder adir. Compares standard
# output, standard error and the status exactly with DATA_DIR/vorn/CASE.out and
# CASE.err (a missing file means empty) and STATUS; then out.txt with the file
# DATA_DIR/vorn/CASE.target names (relative to DATA_DIR), or, when there is none,
# checks that out.txt and out.png still hold "precious". E2E_PATH, when set, is
# the PATH vorn runs with (to hide fig2dev).
set -u
vorn="$1"; data="$2"; name="$3"; status="$4"
shift 4

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$data"/*.vorn "$work"/
printf 'precious\n' > "$work/out.txt"
printf 'precious\n' > "$work/out.png"
mkdir "$work/adir"
cd "$work" || exit 1

if [ -n "${E2E_PATH:-}" ]; then
    PATH="$E2E_PATH" "$vorn" "$@" > stdout.txt 2> stderr.txt
else
    "$vorn" "$@" > stdout.txt 2> stderr.txt
fi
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

expect "$data/vorn/$name.out" stdout.txt
expect "$data/vorn/$name.err" stderr.txt
if [ -f "$data/vorn/$name.target" ]; then
    expect "$data/$(cat "$data/vorn/$name.target")" out.txt
else
    for f in out.txt out.png; do
        if [ "$(cat $f)" != "precious" ]; then echo "--- $f was touched"; failed=1; fi
    done
fi
if [ "$actual" != "$status" ]; then
    echo "--- exit status $actual, expected $status"
    failed=1
fi
exit $failed
