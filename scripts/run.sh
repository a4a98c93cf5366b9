#!/bin/sh
# Installs what is missing, builds, then runs walkforge.
# Without arguments it runs on a shipped example model.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" build -DWALKFORGE_TESTS=OFF -DWALKFORGE_BENCH=OFF
if [ $# -eq 0 ]; then
    set -- "$root/examples/lift" 4
fi
exec "$root/build/tool/walkforge" "$@"
