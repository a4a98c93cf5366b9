#!/bin/sh
# The receptivity commands of vorn on hostile receptivities: each must end
# (a run that does not end fails by the test's timeout) with its status.
#   wide: a gap of 2^69 - 1 products is printed as its first 1000 and a line
#         with how many were left out; complete refuses a completion that long.
#   deep: 100,000 nested not, ! and brackets give "memory exhausted" at once,
#         without walking the text again after the parse error.
#   long: one receptivity of 8 MB is read in linear time.
# Usage: hostile_receptivities.sh VORN
set -u
vorn="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failed=0

fail() {
    echo "--- $*"
    failed=1
}

# expect STATUS NAME COMMAND...: runs the command with its outputs in NAME.out
# and NAME.err and checks the status.
expect() {
    want="$1"; name="$2"; shift 2
    "$@" > "$name.out" 2> "$name.err"
    got=$?
    if [ "$got" != "$want" ]; then
        fail "$name: status $got, expected $want"
        head -c 2000 "$name.out" "$name.err"
    fi
}

# model NAME INPUTS RECEPTIVITY...: a basic model of one state whose
# transitions carry the receptivities (one per line of standard input).
model() {
    name="$1"; inputs="$2"
    {
        printf 'Name: %s : basic_model: ;\nType: ;\nInput: %s ;\nSensor: ;\nOutput: ;\n' \
            "$name" "$inputs"
        printf 'Local: ;\nVariable: ;\nRun: ;\nFunction: ;\nConstant: ;\nPre: ;\nAction: ;\n'
        printf 'Star: NS: "s" 0 0 ;\nTransition:\nFrom: -1 To: 0 By: : 0 0 0 "1" /'
        while IFS= read -r receptivity; do
            printf ' ,\nFrom: 0 To: 0 By: : 0 0 0 "%s" /' "$receptivity"
        done
        printf '\n;\n'
    } > "$name.vorn"
}

# repeat TEXT N: TEXT N times.
repeat() {
    awk -v text="$1" -v n="$2" 'BEGIN { s = ""; for (i = 0; i < n; ++i) s = s text; printf "%s", s }'
}

# ---- wide ----
names="$(awk 'BEGIN { for (i = 0; i < 70; ++i) printf "%sv%d", (i ? " " : ""), i }')"
inputs="$(echo "$names" | sed 's/\(v[0-9]*\)/\1: bool/g; s/ v/, v/g')"
{
    echo "$names" | sed 's/ / xor /g'
    echo "$names" | sed 's/ / and /g'
} | model wide "$inputs"
expect 1 wide_determinism "$vorn" determinism wide.vorn
if [ "$(sed -n 2p wide_determinism.out | grep -o ' or ' | wc -l)" != 999 ] ||
    [ "$(sed -n 3p wide_determinism.out)" != "  ... 590295810358705650711 more products left out" ]; then
    fail "wide_determinism: not the first 1000 products and the count of the others"
    head -c 300 wide_determinism.out
fi
expect 1 wide_complete "$vorn" complete wide.vorn wide_completed.vorn
grep -q "not completed: the missing condition takes more than 32768 products" wide_complete.out ||
    fail "wide_complete: the refused completion is not reported"
expect 1 wide_check "$vorn" check wide.vorn
grep -q "more products left out" wide_check.out || fail "wide_check: no bounded counter-example"

# ---- deep ----
{
    echo "$(repeat 'not ' 100000)a"
    echo "$(repeat '!' 100000)a"
    echo "$(repeat '(' 100000)a$(repeat ')' 100000)"
} | model deep "a: bool"
echo a > a.steps
for command in determinism check; do
    expect 1 "deep_$command" "$vorn" "$command" deep.vorn
done
expect 1 deep_complete "$vorn" complete deep.vorn deep_completed.vorn
expect 0 deep_simulate "$vorn" simulate deep.vorn --steps a.steps
expect 1 deep_expr "$vorn" expr "$(repeat '!' 100000)a"
for name in deep_determinism deep_check deep_complete deep_simulate deep_expr; do
    grep -q "^memory exhausted$" "$name.err" || fail "$name: no \"memory exhausted\""
done

# ---- long ----
{
    echo "go$(repeat ' or go' 1398101)"
    echo "not go"
} | model long "go: bool"
echo go > go.steps
expect 0 long_determinism "$vorn" determinism long.vorn
expect 0 long_check "$vorn" check long.vorn
expect 0 long_complete "$vorn" complete long.vorn long_completed.vorn
expect 0 long_simulate "$vorn" simulate long.vorn --steps go.steps
grep -q '^1 1 "s" -> "s"' long_simulate.out || fail "long_simulate: the long receptivity did not fire"

exit $failed
