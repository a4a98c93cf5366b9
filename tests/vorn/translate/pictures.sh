#!/bin/sh
# vorn picture draws each model given as a valid PNG and a valid SVG, saying
# nothing on standard error but the loader's line.
# Usage: pictures.sh VORN MODEL...
set -u
vorn="$1"; shift
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
for model in "$@"; do
    name="$(basename "$model" .vorn)"
    cp "$model" "$work/"
    for format in png svg; do
        out="$work/$name.$format"
        (cd "$work" && "$vorn" picture --layout model "$name.vorn" "$name.$format") > "$work/stdout" 2> "$work/stderr"
        status=$?
        if [ "$status" != 0 ]; then echo "--- $name.$format: status $status"; failed=1; fi
        if [ -s "$work/stdout" ]; then echo "--- $name.$format: output on stdout"; failed=1; fi
        if [ "$(cat "$work/stderr")" != "reading $name.vorn" ]; then
            echo "--- $name.$format: standard error:"; cat "$work/stderr"; failed=1
        fi
        case $format in
        png) if [ "$(head -c 8 "$out" | od -An -tx1 | tr -d ' \n')" != 89504e470d0a1a0a ]; then
                 echo "--- $name.png is not a PNG"; failed=1
             fi ;;
        svg) if ! /usr/bin/python3 -c 'import sys, xml.etree.ElementTree as t; r = t.parse(sys.argv[1]).getroot(); sys.exit(not r.tag.endswith("svg"))' "$out"; then
                 echo "--- $name.svg is not an SVG document"; failed=1
             fi ;;
        esac
    done
done
exit $failed
