#!/bin/sh
# Golden test of a vorn view or vorn tables run.
# Usage: golden.sh VORN DATA_DIR CASE STATUS [ARGS...]
# Runs VORN ARGS in a fresh folder holding copies of the data models (and of
# those in E2E_MODELS), a file out.pdf that holds "precious" and a folder adir.
# Compares standard output, standard error and the status exactly with
# DATA_DIR/CASE.out, DATA_DIR/CASE.err (a missing file means empty) and
# STATUS; then every file of DATA_DIR/CASE.files/ with the file of that name
# the run wrote, and out.pdf with "precious" unless CASE.files/ holds it.
set -u
vorn="$1"; data="$2"; name="$3"; status="$4"
shift 4

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$data"/*.vorn "$work"/
if [ -n "${E2E_MODELS:-}" ]; then cp "$E2E_MODELS"/*.vorn "$work"/; fi
printf 'precious\n' > "$work/out.pdf"
mkdir "$work/adir"
cd "$work" || exit 1

"$vorn" "$@" > stdout.txt 2> stderr.txt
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
if [ -d "$data/$name.files" ]; then
    for golden in "$data/$name.files"/*; do
        expect "$golden" "$(basename "$golden")"
    done
fi
if [ ! -f "$data/$name.files/out.pdf" ] && [ "$(cat out.pdf)" != "precious" ]; then
    echo "--- out.pdf was touched"
    failed=1
fi
if [ "$actual" != "$status" ]; then
    echo "--- exit status $actual, expected $status"
    failed=1
fi
exit $failed
