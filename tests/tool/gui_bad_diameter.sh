#!/bin/sh
# A bad diameter shows a real message box; pressing Return closes it and the run
# ends with status 1. Needs an X display (the tests run under xvfb-run).
# Usage: gui_bad_diameter.sh WALKFORGE
set -u
walkforge="$1"
if [ -z "${DISPLAY:-}" ]; then
    echo "no X display"
    exit 1
fi

"$walkforge" lift 0 > /dev/null 2> stderr.txt &
pid=$!
window="$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)"
if [ -z "$window" ]; then
    echo "no message box appeared"
    kill "$pid" 2> /dev/null
    exit 1
fi
# Other tests may open windows on the same display and take the focus: focus the
# box and press Return until the run ends, a few times at most.
attempt=0
while kill -0 "$pid" 2> /dev/null && [ $attempt -lt 10 ]; do
    timeout 5 xdotool windowfocus --sync "$window" 2> /dev/null
    xdotool key Return
    i=0
    while kill -0 "$pid" 2> /dev/null && [ $i -lt 20 ]; do
        sleep 0.1
        i=$((i + 1))
    done
    attempt=$((attempt + 1))
done
if kill -0 "$pid" 2> /dev/null; then
    echo "walkforge still running after Return"
    kill "$pid"
    exit 1
fi
wait "$pid"
status=$?
if [ "$status" != 1 ]; then
    echo "exit status $status, expected 1"
    exit 1
fi
if [ -s stderr.txt ]; then
    echo "unexpected text on standard error (the box should have shown it):"
    cat stderr.txt
    exit 1
fi
