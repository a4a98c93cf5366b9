#!/bin/sh
# vorn simulate in a real window under the X display: ticking "go" and
# pressing GO fires A -> B, GO alone then fires B -> A (go lasted one step),
# and QUIT ends the run with status 0. Each step's line is read from
# standard error.
# Usage: gui_simulate.sh VORN MODEL
set -u
vorn="$1"; model="$2"
if [ -z "${DISPLAY:-}" ]; then
    echo "no X display"
    exit 1
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$model" "$work/lift.vorn"
cd "$work" || exit 1

"$vorn" simulate lift.vorn 2> stderr.txt &
pid=$!
fail() { echo "--- $1"; cat stderr.txt; kill "$pid" 2>/dev/null; exit 1; }
window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -1)
[ -n "$window" ] || fail "no simulator window"
size=$(xdotool getwindowgeometry "$window" | sed -n 's/ *Geometry: //p')
[ "$size" = "1140x420" ] || fail "window of $size"

wait_line() { # expected line of standard error
    i=0
    until grep -qxF "$1" stderr.txt; do
        i=$((i + 1))
        [ $i -lt 100 ] || fail "no line '$1'"
        sleep 0.1
    done
}
wait_line '0 "A"'

# The first line of the "Signal" browser (go), then GO.
xdotool mousemove --window "$window" 60 40 click 1
sleep 0.3
xdotool mousemove --window "$window" 210 400 click 1
wait_line '1 1 "A" -> "B" / "open" "ring"'
xdotool mousemove --window "$window" 210 400 click 1
wait_line '2 2 "B" -> "A" /'

xdotool mousemove --window "$window" 360 400 click 1
i=0
while kill -0 "$pid" 2>/dev/null; do
    i=$((i + 1))
    [ $i -lt 100 ] || fail "QUIT did not end vorn simulate"
    sleep 0.1
done
wait "$pid"
status=$?
[ "$status" = 0 ] || fail "exit status $status"
