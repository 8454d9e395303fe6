#!/usr/bin/env bash
# Two programs started on virtual displays at the same moment each get a display of their own,
# and reach it: tests/support/virtual-display.sh, as the tests that need a display start it.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
command -v xdotool >/dev/null || { echo "SKIP: xdotool is not installed (scripts/install-deps x11)"; exit 77; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for run in 1 2 3 4; do
    "$here/../support/virtual-display.sh" -s 640x480x24 \
        bash -c 'echo "$DISPLAY $(xdotool getdisplaygeometry)"' >"$work/$run" 2>&1 &
done
wait
cat "$work"/*
failed=0
for run in 1 2 3 4; do
    grep -q '^:[0-9]* 640 480$' "$work/$run" || { echo "run $run did not reach its display"; failed=1; }
done
displays="$(cut -d' ' -f1 "$work"/* | sort -u | wc -l)"
[ "$displays" -eq 4 ] || { echo "4 runs shared $displays displays"; failed=1; }
exit "$failed"
