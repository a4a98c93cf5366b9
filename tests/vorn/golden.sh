#!/bin/sh
# End-to-end golden test of a command: its standard output, standard error,
# exit status and the output file it writes, compared exactly.
#
# Usage: golden.sh DATA_DIR CASE STATUS PROGRAM [ARGS...]
#
# Runs PROGRAM ARGS in a fresh folder that holds copies of DATA_DIR/*.vorn and:
#   out.vorn  an existing output, holding the line "precious";
#   adir/     a folder;
#   full      a link to /dev/full.
# Then compares standard output with DATA_DIR/CASE.out, standard error with
# DATA_DIR/CASE.err (a missing file means empty), the status with STATUS, and
# out.vorn with DATA_DIR/CASE.target, or with "precious" when there is none.
# A temporary file left beside an output (NAME.XXXXXX) fails the test.
#
# GOLDEN_STDOUT, when set, is where standard output goes instead (e.g.
# /dev/full); CASE.out must then be absent. GOLDEN_FILE_BLOCKS, when set,
# limits the size of written files (ulimit -f, 512-byte blocks): a write
# past it fails as on a full disk.
set -u
data="$1"; name="$2"; status="$3"
shift 3

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$data"/*.vorn "$work"/
printf 'precious\n' > "$work/out.vorn"
mkdir "$work/adir"
ln -s /dev/full "$work/full"
cd "$work" || exit 1

(
    if [ -n "${GOLDEN_FILE_BLOCKS:-}" ]; then
        trap '' XFSZ
        ulimit -f "$GOLDEN_FILE_BLOCKS" || exit 99
    fi
    exec "$@" > "${GOLDEN_STDOUT:-stdout.txt}"
) 2> stderr.txt
actual=$?
[ -f stdout.txt ] || : > stdout.txt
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
    expect "$data/$name.target" out.vorn
elif [ "$(cat out.vorn)" != "precious" ]; then
    echo "--- out.vorn was touched"
    failed=1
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
if [ "$actual" != "$status" ]; then
    echo "--- exit status $actual, expected $status"
    failed=1
fi
exit $failed
