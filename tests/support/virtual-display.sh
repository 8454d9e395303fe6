#!/usr/bin/env bash
# Runs a command on a virtual X server of its own:
#   virtual-display.sh [-s WIDTHxHEIGHTxDEPTH] COMMAND [ARGUMENTS...]
# The server picks a display number that is free as it starts (Xvfb -displayfd), so any number
# of runs at once, of these tests or of other programs, never take the same display; it is
# stopped when the command ends, and the command's exit status is the script's. Exits 77, which
# ctest counts as skipped, when Xvfb is not installed.
set -uo pipefail

screen=1280x1024x24
if [ "${1:-}" = -s ]; then
    screen="$2"
    shift 2
fi
command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed (scripts/install-deps x11)"; exit 77; }

work="$(mktemp -d)"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
server=$!
cleanup() {
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# The server writes its display number once it takes connections.
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
done
if [ ! -s "$work/display" ]; then
    echo "virtual-display.sh: Xvfb did not start"
    cat "$work/xvfb.log"
    exit 1
fi
DISPLAY=":$(head -n1 "$work/display")" "$@"
status=$?
exit "$status"
