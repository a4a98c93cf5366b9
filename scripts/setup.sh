#!/bin/sh
# Installs every Debian package the build and the tests need, when missing.
# Runs as root or through sudo; safe to run again.
set -eu

PACKAGES="build-essential cmake ninja-build pkg-config flex bison libfl-dev
libfltk1.3-dev fluid libgtest-dev libgmock-dev libbenchmark-dev clang
libclang-rt-14-dev xvfb xauth xdotool x11-utils x11-apps"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -n "$missing" ]; then
    echo "setup: installing$missing"
    if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    # shellcheck disable=SC2086
    $SUDO apt-get install -y -qq --no-install-recommends $missing
fi
