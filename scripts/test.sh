#!/bin/sh
# Installs what is missing, builds, and runs the whole test suite.
# GUI tests open real windows on a virtual X display.
# Usage: scripts/test.sh [build-dir] [extra cmake arguments...]
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-build}"
[ $# -gt 0 ] && shift
"$root/scripts/setup.sh" --tests
"$root/scripts/build.sh" "$dir" -DWALKFORGE_TESTS=ON -DWALKFORGE_BENCH=ON "$@"
cd "$root/$dir"
xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --output-on-failure -j"$(nproc)" --timeout 600
