#!/bin/sh
# A model too large for a PNG at full size (one state named with 10,000
# characters) is drawn smaller, within the PNG limits, with one line saying so
# and nothing from Graphviz itself: by vorn picture, vorn coverage --picture
# and vorn run --picture, whose other reports are all written. SVG keeps the
# full size. Runs under a memory limit, as a small machine would.
# Usage: large_pictures.sh VORN MODEL_HEADER LIMIT_KIB (0: no limit)
set -u
vorn="$1"; header="$2"; limit="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "--- $*"; failed=1; }
cd "$work" || exit 1

name="$(printf '%10000s' '' | tr ' ' x)"
{
    sed '/^Star:/,$d' "$header"
    printf 'Star:\nNS: "%s" 0 0 : -1 :  \n;\n\n' "$name"
    printf 'Transition:\nFrom: -1 To: 0 By: : 0 0 0 "1" / ,\nFrom: 0 To: 0 By: : 0 0 0 "go" / \n;\n'
} > big.vorn
cat > adapter.py <<'ADAPTER'
import json, sys
for line in sys.stdin:
    kind = json.loads(line)["type"]
    if kind == "reset":
        print('{"type": "ready"}', flush=True)
    elif kind == "step":
        print('{"type": "outputs", "actions": []}', flush=True)
ADAPTER

# run WHAT COMMAND...: vorn under the memory limit, status 0.
run() {
    what="$1"; shift
    (if [ "$limit" != 0 ]; then ulimit -v "$limit"; fi; "$vorn" "$@") > stdout 2> stderr
    status=$?
    [ "$status" = 0 ] || { fail "$what: status $status"; cat stderr; }
}

# scaled_png WHAT FILE: the loader's line and the one saying FILE was drawn
# smaller on standard error, and FILE a PNG within the limits.
scaled_png() {
    what="$1"; file="$2"
    if [ "$(sed -n 1p stderr)" != "reading big.vorn" ] || [ "$(wc -l < stderr)" != 2 ] ||
       ! sed -n 2p stderr | grep -q "^vorn: $file: drawn at scale 0\.[0-9]*, a PNG being at most 16384 pixels a side and 16777216 in all (SVG and PDF keep the full size)\$"; then
        fail "$what: standard error:"; cat stderr
    fi
    set -- $(od -An -tu1 -j16 -N8 "$file" 2> /dev/null)
    if [ "$(head -c 8 "$file" 2> /dev/null | od -An -tx1 | tr -d ' \n')" != 89504e470d0a1a0a ] || [ $# != 8 ]; then
        fail "$what: $file is no PNG"; return
    fi
    width=$(( ($1 << 24) + ($2 << 16) + ($3 << 8) + $4 ))
    height=$(( ($5 << 24) + ($6 << 16) + ($7 << 8) + $8 ))
    [ "$width" -le 16384 ] && [ "$height" -le 16384 ] && [ $((width * height)) -le 16777216 ] ||
        fail "$what: $file is $width x $height pixels"
}

run "vorn picture" picture big.vorn big.png
scaled_png "vorn picture" big.png
run "vorn coverage --picture" coverage big.vorn 1 --picture coverage.png
scaled_png "vorn coverage --picture" coverage.png
grep -q "transitions reached" stdout || fail "vorn coverage --picture: no coverage on standard output"
run "vorn run --picture" run big.vorn --picture run.png --html run.html --junit run.xml \
    --json run.jsonl -- python3 adapter.py
scaled_png "vorn run --picture" run.png
for report in run.html run.xml run.jsonl; do
    [ -s "$report" ] || fail "vorn run --picture: no $report"
done
grep -q "^passed: 1" stdout || fail "vorn run --picture: no summary on standard output"

run "vorn picture, SVG" picture big.vorn big.svg
[ "$(cat stderr)" = "reading big.vorn" ] || { fail "vorn picture, SVG: standard error:"; cat stderr; }
exit $failed
