#!/bin/sh
# For each model: vorn dot writes a graph Graphviz's dot reads without a word;
# vorn picture draws it through the Graphviz library (no dot, no fig2dev in
# PATH) as a PNG, SVG and PDF that pngcheck, xmllint and qpdf accept, and with
# --layout model through fig2dev; vorn coverage --picture draws the reached
# and the never reached apart, with a legend.
# Usage: vorn_graphviz_pictures.sh VORN MODEL...
set -u
vorn="$1"; shift
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "--- $*"; failed=1; }

# run NAME EXPECTED_STDERR COMMAND...: status 0 and exactly that on standard error.
run() {
    what="$1"; expected="$2"; shift 2
    (cd "$work" && "$@") > "$work/stdout" 2> "$work/stderr"
    status=$?
    [ "$status" = 0 ] || fail "$what: status $status"
    if [ "$(cat "$work/stderr")" != "$expected" ]; then
        fail "$what: standard error:"; cat "$work/stderr"
    fi
}

opens() { # file
    case "$1" in
    *.png) /usr/bin/pngcheck -q "$1" > /dev/null || fail "$1 does not open" ;;
    *.svg) /usr/bin/xmllint --noout "$1" || fail "$1 does not open" ;;
    *.pdf) /usr/bin/qpdf --check "$1" > /dev/null || fail "$1 does not open" ;;
    esac
}

for model in "$@"; do
    name="$(basename "$model" .vorn)"
    cp "$model" "$work/"
    run "$name: vorn dot" "reading $name.vorn" "$vorn" dot "$name.vorn"
    cp "$work/stdout" "$work/$name.dot"
    run "$name: dot -Tsvg" "" /usr/bin/dot -Tsvg "$name.dot" -o "$name.dot.svg"
    opens "$work/$name.dot.svg"
    for format in png svg pdf; do
        run "$name.$format" "reading $name.vorn" \
            env PATH=/nonexistent "$vorn" picture --layout graphviz "$name.vorn" "$name.$format"
        [ -s "$work/stdout" ] && fail "$name.$format: output on stdout"
        opens "$work/$name.$format"
    done
    for format in png svg; do
        run "$name.$format, --layout model" "reading $name.vorn" \
            "$vorn" picture --layout model "$name.vorn" "$name.model.$format"
        opens "$work/$name.model.$format"
    done
    # Models the path analyses refuse are not for coverage.
    if (cd "$work" && "$vorn" count "$name.vorn" 1) > /dev/null 2>&1; then
        run "$name: coverage --picture" "reading $name.vorn" \
            "$vorn" coverage "$name.vorn" 1 --picture "$name.coverage.svg"
        opens "$work/$name.coverage.svg"
        grep -q 'id="legend"' "$work/$name.coverage.svg" || fail "$name.coverage.svg: no legend"
        grep -q ' reached"' "$work/$name.coverage.svg" || fail "$name.coverage.svg: nothing reached"
    fi
done
exit $failed
