#!/usr/bin/env bash
# Runs a program on a private accessibility desktop and drives it with an AT-SPI client:
#   run-on-bus.sh PROGRAM CLIENT [CLIENT ARGUMENTS...]
# A virtual X server (with openbox where it is installed), a private D-Bus session and the AT-SPI
# bus are started for this run alone and stopped when it ends; the program runs on them with accessibility on, and the client
# (a Python script run by the system interpreter, which has pyatspi) gets the program's process
# id as its first argument. Exits 77, which ctest counts as skipped, when a tool is missing.
set -uo pipefail

program="$1"
client="$2"
shift 2

python=/usr/bin/python3
launcher=""
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
    [ -x "$candidate" ] && launcher="$candidate" && break
done
missing=()
command -v Xvfb >/dev/null || missing+=(Xvfb)
command -v dbus-daemon >/dev/null || missing+=(dbus-daemon)
[ -n "$launcher" ] || missing+=(at-spi-bus-launcher)
"$python" -c 'import pyatspi' 2>/dev/null || missing+=("pyatspi for $python")
if [ ${#missing[@]} -gt 0 ]; then
    echo "SKIP: not installed: ${missing[*]} (scripts/install-deps atspi)"
    exit 77
fi

work="$(mktemp -d)"
export XDG_RUNTIME_DIR="$work"
pids=()
# Stops what was started, last first; one that does not end within three seconds is killed.
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[i]}" 2>/dev/null
        for _ in $(seq 30); do
            kill -0 "${pids[i]}" 2>/dev/null || break
            sleep 0.1
        done
        kill -9 "${pids[i]}" 2>/dev/null
        wait "${pids[i]}" 2>/dev/null
    done
    [ -n "${DBUS_SESSION_BUS_PID:-}" ] && kill "$DBUS_SESSION_BUS_PID" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# The X server picks a free display and writes its number.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

# A session bus of our own, so that nothing of the caller's desktop is touched.
eval "$(dbus-daemon --session --fork --print-address=1 --print-pid=1 |
    { read -r address; read -r pid; echo "DBUS_SESSION_BUS_ADDRESS='$address' DBUS_SESSION_BUS_PID=$pid"; })"
export DBUS_SESSION_BUS_ADDRESS DBUS_SESSION_BUS_PID
[ -n "$DBUS_SESSION_BUS_PID" ] || { echo "dbus-daemon did not start"; exit 1; }

# The accessibility bus and its registry.
"$launcher" --launch-immediately >"$work/bus.log" 2>&1 &
pids+=($!)

# A window manager gives the window the keyboard focus, as a desktop does (the clients that
# press keys need one; the others run without). Its start-up command says when it is ready.
if command -v openbox >/dev/null; then
    openbox --sm-disable --startup "touch $work/wm-ready" >"$work/wm.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do
        [ -e "$work/wm-ready" ] && break
        sleep 0.1
    done
    [ -e "$work/wm-ready" ] && export PALVERN_ATSPI_WINDOW_MANAGER=openbox
fi

# What the program opens (a link, the manual) is written down, one address a line, by a
# stand-in for xdg-open, through which Qt opens addresses on a desktop it does not know.
mkdir "$work/bin"
cat >"$work/bin/xdg-open" <<EOF
#!/bin/sh
printf '%s\\n' "\$1" >>"$work/opened"
EOF
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH" PALVERN_ATSPI_OPENED="$work/opened"

QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 \
    "$program" >"$work/program.log" 2>&1 &
program_pid=$!
pids+=("$program_pid")

"$python" "$client" "$program_pid" "$@"
status=$?
if [ "$status" -ne 0 ]; then
    echo "--- program output"
    cat "$work/program.log"
    echo "--- accessibility bus output"
    cat "$work/bus.log"
    if [ -e "$work/wm.log" ]; then
        echo "--- window manager output"
        cat "$work/wm.log"
    fi
fi
exit "$status"
