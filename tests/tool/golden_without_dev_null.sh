#!/bin/sh
# Runs a golden case whose standard error is expected empty (no .err file)
# while /dev/null holds text, in a mount namespace of its own so that the
# machine's /dev/null is untouched: the runner must not lean on it.
# Status 77 (skipped) where a mount namespace is not permitted.
#
# Usage: golden_without_dev_null.sh GOLDEN_SH DATA_DIR WALKFORGE
command -v unshare >/dev/null 2>&1 || exit 77
unshare -m --propagation private true 2>/dev/null || exit 77
exec unshare -m --propagation private sh -c '
    junk="$(mktemp)" || exit 1
    printf "junk\n" > "$junk"
    mount --bind "$junk" /dev/null 2>/dev/null || { rm -f "$junk"; exit 77; }
    sh "$1" "$2" worked_d3 0 "$3" worked 3
    status=$?
    rm -f "$junk"
    exit $status' sh "$1" "$2" "$3"
