#!/bin/sh
# Installs the Debian packages the project needs, when missing.
# Usage: scripts/setup.sh [--tests]
#   without option: what building and running need (quick on a fresh machine);
#   --tests: also the test-only programs (virtual display, the consumers of the
#   exports, the fuzzing runtime).
# Runs as root or through sudo; safe to run again.
set -eu

BUILD_PACKAGES="
build-essential
cmake
ninja-build
pkg-config
ccache
flex
bison
libfl-dev
libfltk1.3-dev
fluid
libcli11-dev
libgmp-dev
nlohmann-json3-dev
fig2dev
python3
libgraphviz-dev
graphviz
"

TEST_PACKAGES="
libgtest-dev
libgmock-dev
libbenchmark-dev
libbdd-dev
clang
libclang-rt-14-dev
xvfb
xauth
xdotool
x11-utils
x11-apps
qpdf
poppler-utils
ghostscript
gv
ghdl
yosys
berkeley-abc
python3-jsonschema
python3-junitparser
lintian
man-db
groff-base
bash
pngcheck
chromium
chromium-driver
python3-selenium
"

packages="$BUILD_PACKAGES"
if [ "${1:-}" = "--tests" ]; then
    packages="$packages $TEST_PACKAGES"
fi

missing=""
for p in $packages; do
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
