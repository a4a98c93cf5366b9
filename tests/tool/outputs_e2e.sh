#!/bin/sh
# Outputs of walkforge and vorn that are not plain files: devices, FIFOs and
# symbolic links are written through, never replaced; an output over the model
# is refused; a trace is never written through a link; a write ended by a
# file-size limit leaves no temporary file.
#
# Usage: outputs_e2e.sh WALKFORGE VORN EXAMPLES_DIR
set -u
walkforge="$1"; vorn="$2"; examples="$(cd "$3" && pwd)" || exit 1

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir other
cp "$examples/lift.vorn" .
lift_text="$(cat lift.vorn)"
failed=0

fail() { echo "--- $1"; failed=1; }
expect_status() { # expected actual what
    [ "$1" = "$2" ] || fail "$3: exit status $2, expected $1"
}
expect_model_intact() { # what
    [ "$(cat lift.vorn)" = "$lift_text" ] || fail "$1: the model was changed"
    [ -f lift.vorn ] && [ ! -L lift.vorn ] || fail "$1: the model is no longer a plain file"
}
said_more() { # file: lines other than the loader's "reading" line
    grep -v '^reading ' "$1" | grep -q .
}
read_fifo() { # what; after the writer ended: the reader ends, unless the FIFO is gone
    if [ -p pipe ]; then wait $reader; else kill $reader 2>/dev/null; fail "$1 replaced the FIFO"; fi
}
expect_no_temporary() { # folder what
    for leftover in "$1"/*.??????; do
        [ -e "$leftover" ] && fail "$2: temporary file left: $leftover"
    done
}

# A device node made here (the null device): written through, still a device.
if mknod devnull c 1 3 2>/dev/null; then
    "$vorn" write lift.vorn devnull 2>err.txt; expect_status 0 $? "vorn write to a device"
    [ -c devnull ] || fail "vorn write replaced the device node"
    "$vorn" tables lift.vorn --pdf devnull --txt devnull 2>>err.txt
    expect_status 0 $? "vorn tables to a device"
    [ -c devnull ] || fail "vorn tables replaced the device node"
    "$walkforge" lift 3 -targetfile devnull >/dev/null 2>>err.txt
    expect_status 0 $? "walkforge to a device"
    [ -c devnull ] || fail "walkforge replaced the device node"
    said_more err.txt && fail "device writes said: $(cat err.txt)"
else
    echo "mknod not permitted: device case skipped"
fi

# A FIFO: what is written comes out of it, and it stays a FIFO.
mkfifo pipe
cat pipe > from_pipe.txt & reader=$!
"$vorn" write lift.vorn pipe 2>err.txt; expect_status 0 $? "vorn write to a FIFO"
read_fifo "vorn write"
"$vorn" write lift.vorn plain.vorn 2>>err.txt
cmp -s from_pipe.txt plain.vorn || fail "vorn write: the FIFO did not carry the model"
cat pipe > from_pipe.txt & reader=$!
"$walkforge" lift 3 -targetfile pipe >/dev/null 2>>err.txt; expect_status 0 $? "walkforge to a FIFO"
read_fifo "walkforge"
grep -q "^PATH: 1\$" from_pipe.txt || fail "walkforge: no path came out of the FIFO"

# Symbolic links, relative and absolute, to another folder: followed, and they stay.
printf 'old\n' > other/target.txt
ln -s other/target.txt rel
ln -s "$work/other/target.txt" abs
for link in rel abs; do
    printf 'old\n' > other/target.txt
    "$vorn" write lift.vorn "$link" 2>>err.txt; expect_status 0 $? "vorn write to link $link"
    [ -L "$link" ] || fail "vorn write replaced the link $link"
    cmp -s other/target.txt plain.vorn || fail "vorn write did not write through the link $link"
    printf 'old\n' > other/target.txt
    "$walkforge" lift 2 -targetfile "$link" >/dev/null 2>>err.txt
    expect_status 0 $? "walkforge to link $link"
    [ -L "$link" ] || fail "walkforge replaced the link $link"
    grep -q old other/target.txt && fail "walkforge did not write through the link $link"
done
expect_no_temporary . "links"
expect_no_temporary other "links"
said_more err.txt && fail "FIFO and link writes said: $(cat err.txt)"

# Outputs over the model, however named: refused, status 1, model intact.
ln -s lift.vorn alias.vorn
ln lift.vorn hard.vorn
for out in lift.vorn alias.vorn hard.vorn ./other/../lift.vorn; do
    "$vorn" tables lift.vorn --pdf "$out" 2>err.txt; expect_status 1 $? "vorn tables --pdf $out"
    grep -q "^vorn: cannot write $out: it is the input file lift.vorn\$" err.txt ||
        fail "vorn tables --pdf $out said: $(cat err.txt)"
    "$vorn" write lift.vorn "$out" 2>/dev/null; expect_status 1 $? "vorn write over $out"
    expect_model_intact "vorn over $out"
done
for out in lift.vorn alias.vorn hard.vorn; do
    "$walkforge" lift 3 -targetfile "$out" >/dev/null 2>err.txt
    expect_status 1 $? "walkforge -targetfile $out"
    grep -q "The target file \"$out\" is the model file: aborted" err.txt ||
        fail "walkforge -targetfile $out said: $(cat err.txt)"
    expect_model_intact "walkforge -targetfile $out"
done
rm alias.vorn hard.vorn

# The trace is never written through a link: one warning line, the file
# the link names is left as it was, and the run goes on.
cp "$examples/lift.vorn" . # each part on the model as shipped
printf 'precious\n' > p.txt
rm -f lift.vorn.log
ln -s p.txt lift.vorn.log
"$vorn" sinks lift.vorn --trace >/dev/null 2>err.txt; expect_status 0 $? "vorn sinks with a linked trace"
[ "$(cat p.txt)" = precious ] || fail "vorn sinks wrote the trace through the link"
[ "$(grep -c . err.txt)" = 2 ] &&
    grep -q "^warning: the trace file lift.vorn.log is a symbolic link: no trace written\$" err.txt ||
    fail "vorn sinks with a linked trace said: $(cat err.txt)"
"$walkforge" lift 2 >/dev/null 2>err.txt; expect_status 0 $? "walkforge with a linked trace"
[ "$(cat p.txt)" = precious ] || fail "walkforge wrote the trace through the link"
grep -q "is a symbolic link: no trace written" err.txt || fail "walkforge: no warning about the link"
rm lift.vorn.log

# A folder named as a model leaves its trace alone.
mkdir folder.vorn
printf 'precious\n' > folder.vorn.log
"$vorn" sinks folder.vorn >/dev/null 2>&1
[ "$(cat folder.vorn.log)" = precious ] || fail "loading a folder emptied its trace"

# A coordinate too large for a number: the written model would not load.
cp "$examples/lift.vorn" .
sed 's/NS: "A" 10 20/NS: "A" 1'"$(printf '%0400d' 0)"'.0 20/' lift.vorn > huge.vorn
printf 'precious\n' > out.vorn
"$vorn" write huge.vorn out.vorn 2>err.txt; expect_status 1 $? "vorn write of an infinite coordinate"
[ "$(cat out.vorn)" = precious ] || fail "vorn write of an infinite coordinate touched OUT"
grep -q '^cannot write the model: state 0 "A" has a coordinate that is not a finite number (inf)$' err.txt ||
    fail "vorn write of an infinite coordinate said: $(cat err.txt)"

# A write ended by the file-size limit (SIGXFSZ) leaves no temporary file.
rm -f lift.vorn.log; mkdir lift.vorn.log # no trace: the output alone meets the limit
sh -c 'ulimit -f 1; "$0" tables lift.vorn --pdf big.pdf' "$vorn" 2>/dev/null
[ -e big.pdf ] && fail "a write over the file-size limit left big.pdf"
expect_no_temporary . "file-size limit"

exit $failed
