#!/bin/sh
# The characters the model scanner skips (the carriage returns of CR LF line
# ends, bytes of no token) never reach standard output: every subcommand that
# writes a result gives on a CR LF copy and on a copy with stray bytes exactly
# the standard output, standard error and status it gives on the clean model.
# With --trace they go into the trace, which is then walkforge's own.
# Usage: skipped_characters.sh VORN WALKFORGE ADAPTER MODEL
set -u
vorn="$1"; walkforge="$2"; adapter="$3"; model="$4"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "--- $*"; failed=1; }

# One file name in three folders, so that outputs naming the model compare alike.
variants="clean crlf stray"
for variant in $variants; do
    mkdir "$work/$variant"
    printf 'coin\nselect\n\ncancel\n' > "$work/$variant/steps.txt"
done
cp "$model" "$work/clean/model.vorn"
sed 's/$/\r/' "$model" > "$work/crlf/model.vorn"
# "@@" and a Latin-1 e acute, which no token takes, before a section heading.
LC_ALL=C sed "s/^Type:/$(printf '@@\351')Type:/" "$model" > "$work/stray/model.vorn"
cmp -s "$model" "$work/stray/model.vorn" && fail "no stray bytes put into the model"

# One subcommand a line; every one that writes a result to standard output
# (a file result through /dev/stdout), and picture for its silence there.
cases="write model.vorn /dev/stdout
report model.vorn
view model.vorn
tables model.vorn
esterel model.vorn /dev/stdout
le model.vorn /dev/stdout
xfig model.vorn /dev/stdout
dot model.vorn
picture model.vorn out.svg
edit model.vorn /dev/stdout --prune-actions
sinks model.vorn
simulate model.vorn --steps steps.txt
count model.vorn 3
coverage model.vorn 3
paths model.vorn 3 --json
suite model.vorn
determinism model.vorn
complete model.vorn completed.vorn
declarations model.vorn
programs model.vorn
check model.vorn
run model.vorn -- $adapter"

newline='
'
IFS="$newline"
for case in $cases; do
    IFS=' '
    for variant in $variants; do
        # shellcheck disable=SC2086 # the case's words are the arguments
        (cd "$work/$variant" && env -u DISPLAY "$vorn" $case) \
            > "$work/$variant.out" 2> "$work/$variant.err"
        echo $? > "$work/$variant.status"
    done
    IFS="$newline"
    for variant in crlf stray; do
        for part in out err status; do
            cmp -s "$work/clean.$part" "$work/$variant.$part" ||
                fail "vorn $case, $variant: its $part differs from the clean model's"
        done
    done
done
IFS=' '

# With --trace the skipped characters go into the trace, byte for byte as
# walkforge writes it; standard output keeps the result alone.
for variant in crlf stray; do
    cd "$work/$variant" || exit 1
    "$walkforge" model 1 > /dev/null 2>&1
    mv model.vorn.log walkforge.log
    "$vorn" report model.vorn --trace > report.out 2> /dev/null
    (cd "$work/clean" && "$vorn" report model.vorn 2> /dev/null) | cmp -s - report.out ||
        fail "vorn report --trace, $variant: standard output differs from the clean model's"
    cmp -s model.vorn.log walkforge.log || fail "vorn report --trace, $variant: not walkforge's trace"
    case $variant in
    crlf) grep -q "$(printf '\r')" model.vorn.log || fail "crlf: no carriage return in the trace" ;;
    stray) grep -q '@@' model.vorn.log || fail "stray: no @@ in the trace" ;;
    esac
    # A trace that is not written (a symbolic link is never written through)
    # sends them nowhere either.
    rm model.vorn.log
    ln -s elsewhere model.vorn.log
    "$walkforge" model 2 > walkforge.out 2> /dev/null
    (cd "$work/clean" && "$walkforge" model 2 2> /dev/null) | cmp -s - walkforge.out ||
        fail "walkforge without its trace, $variant: standard output differs from the clean model's"
done
exit $failed
