#!/bin/sh
# A vorn window driven under the X display, step by step.
#
# Usage: gui_window.sh VORN MODEL SIZE "SUBCOMMAND ARGS" [STEP...]
#
# Copies MODEL to lift.vorn in a fresh folder and runs VORN SUBCOMMAND ARGS
# there in the background, its standard error in stderr.txt (shown when the
# test fails). Waits for its window, checks its size (WIDTHxHEIGHT), then takes
# each STEP in order, one argument each:
#   vorn ARGS      runs VORN ARGS to the end, which must be a success
#   click X Y      clicks at (X, Y) in the window
#   key KEY        presses KEY (an xdotool key name)
#   pause SECONDS  waits
#   line TEXT      waits until standard error holds the line TEXT
#   same FILE REF  FILE exists and equals REF
# The last step must end the run, with status 0.
set -u
vorn="$1"; model="$2"; size="$3"; run="$4"
shift 4
if [ -z "${DISPLAY:-}" ]; then
    echo "no X display"
    exit 1
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$model" "$work/lift.vorn"
cd "$work" || exit 1

# shellcheck disable=SC2086 # the subcommand and its arguments are words
"$vorn" $run 2> stderr.txt &
pid=$!
fail() { echo "--- $1"; cat stderr.txt; kill "$pid" 2>/dev/null; exit 1; }
window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -1)
[ -n "$window" ] || fail "no window"
actual=$(xdotool getwindowgeometry "$window" | sed -n 's/ *Geometry: //p')
[ "$actual" = "$size" ] || fail "window of $actual"

for step in "$@"; do
    verb="${step%% *}"; rest="${step#* }"
    case "$verb" in
    vorn)
        # shellcheck disable=SC2086
        "$vorn" $rest 2>/dev/null || fail "vorn $rest failed" ;;
    click)
        xdotool mousemove --window "$window" "${rest% *}" "${rest#* }" click 1 ;;
    key)
        xdotool key "$rest" ;;
    pause)
        sleep "$rest" ;;
    line)
        i=0
        until grep -qxF "$rest" stderr.txt; do
            i=$((i + 1))
            [ $i -lt 100 ] || fail "no line '$rest'"
            sleep 0.1
        done ;;
    same)
        file="${rest% *}"; ref="${rest#* }"
        [ -f "$file" ] || fail "no $file"
        cmp -s "$file" "$ref" || fail "$file differs from $ref" ;;
    *)
        fail "unknown step '$step'" ;;
    esac
done

i=0
while kill -0 "$pid" 2>/dev/null; do
    i=$((i + 1))
    [ $i -lt 100 ] || fail "the last step did not end vorn $run"
    sleep 0.1
done
wait "$pid"
status=$?
[ "$status" = 0 ] || fail "exit status $status"
