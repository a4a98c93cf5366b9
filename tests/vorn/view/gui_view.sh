#!/bin/sh
# vorn view in a real window under the X display: the window opens at its
# size, its "pdf file" button writes tmp.pdf as vorn tables writes the PDF, and
# its CANCEL button ends the run with status 0.
# Usage: gui_view.sh VORN MODEL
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
"$vorn" tables lift.vorn --pdf expected.pdf 2>/dev/null || exit 1

"$vorn" view lift.vorn --english 2>/dev/null &
pid=$!
fail() { echo "--- $1"; kill "$pid" 2>/dev/null; exit 1; }
window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -1)
[ -n "$window" ] || fail "no viewer window"
size=$(xdotool getwindowgeometry "$window" | sed -n 's/ *Geometry: //p')
[ "$size" = "920x700" ] || fail "window of $size"

# The "pdf file" button, then the message box's default button.
xdotool mousemove --window "$window" 550 655 click 1
sleep 1
[ -f tmp.pdf ] || fail "no tmp.pdf"
cmp -s tmp.pdf expected.pdf || fail "tmp.pdf differs from vorn tables --pdf"
xdotool key Return
sleep 1

xdotool mousemove --window "$window" 85 655 click 1
i=0
while kill -0 "$pid" 2>/dev/null; do
    i=$((i + 1))
    [ $i -lt 100 ] || fail "CANCEL did not end vorn view"
    sleep 0.1
done
wait "$pid"
status=$?
[ "$status" = 0 ] || { echo "--- exit status $status"; exit 1; }
