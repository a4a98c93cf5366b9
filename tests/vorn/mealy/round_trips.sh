#!/bin/sh
# Mealy machines through vorn import and vorn export --mealy-dot and back, byte
# for byte; vorn diff's replay path run against the faulty machine it found.
# Usage: round_trips.sh VORN DATA_DIR
set -u
vorn="$1"; data="$(cd "$2" && pwd)"; here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failed=0
fail() { echo "--- $*"; failed=1; }

for dot in "$data"/*.dot; do
    name="$(basename "$dot" .dot)"
    "$vorn" import "$dot" "$name.vorn" 2>/dev/null || continue # the bad ones
    # DOT -> model -> DOT -> model: the same model, and the DOT written again the same.
    "$vorn" export --mealy-dot "$name.vorn" "$name.1.dot" 2>/dev/null || fail "$name: export"
    "$vorn" import "$name.1.dot" "$name.2.vorn" --module "$name" 2>/dev/null || fail "$name: import again"
    cmp -s "$name.vorn" "$name.2.vorn" || fail "$name: the model changed on its way through DOT"
    "$vorn" export --mealy-dot "$name.2.vorn" "$name.2.dot" 2>/dev/null || fail "$name: export again"
    cmp -s "$name.1.dot" "$name.2.dot" || fail "$name: the DOT changed on its way through a model"
    "$vorn" diff "$name.vorn" "$name.2.vorn" >/dev/null 2>&1 || fail "$name: vorn diff finds a difference"
done

# The first machine's DOT, written by export, is the machine read: same states,
# transitions and names, only the layout of the text differs.
"$vorn" export --mealy-dot machine.vorn written.dot 2>/dev/null
grep -- '->' "$data/machine.dot" | grep -v __start | tr -d ' \t' | sort > read.edges
grep -- '->' written.dot | grep -v __start | tr -d ' \t' | sort > written.edges
cmp -s read.edges written.edges || fail "machine.dot: export wrote other transitions"

# vorn diff's replay path fails against the faulty machine and passes against the right one.
cp "$data/faulty.vorn" .
"$vorn" export --mealy-dot faulty.vorn faulty.dot 2>/dev/null
"$vorn" diff machine.vorn faulty.vorn --json 2>/dev/null > diff.json
python3 -c 'import json,sys; print(json.dumps(json.load(open("diff.json"))["replay"]["path"]))' > repro.jsonl
"$vorn" run machine.vorn --replay repro.jsonl -- python3 "$here/dot_adapter.py" faulty.dot > faulty.txt 2>&1
[ $? -eq 1 ] || fail "the replay passed against the faulty machine: $(cat faulty.txt)"
"$vorn" run machine.vorn --replay repro.jsonl -- python3 "$here/dot_adapter.py" machine.1.dot > right.txt 2>&1 \
    || fail "the replay failed against the right machine: $(cat right.txt)"
exit $failed
