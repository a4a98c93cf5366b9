#!/bin/sh
# vorn complete, then vorn determinism of what it wrote: a model completed
# without findings must come out deterministic and complete.
# Usage: complete_then_determinism.sh VORN DATA_DIR
set -u
vorn="$1"; data="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$data"/*.vorn "$work"/
cd "$work" || exit 1
failed=0
for model in gaps lock; do
    if ! "$vorn" complete "$model.vorn" "$model.completed.vorn" > complete.out 2> complete.err; then
        echo "--- vorn complete $model.vorn failed:"; cat complete.out complete.err
        failed=1
        continue
    fi
    "$vorn" determinism "$model.completed.vorn" > determinism.out 2> determinism.err
    status=$?
    if [ "$status" != 0 ] || [ -s determinism.out ]; then
        echo "--- $model.completed.vorn is not deterministic and complete (status $status):"
        cat determinism.out
        failed=1
    fi
done
exit $failed
