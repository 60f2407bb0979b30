#!/usr/bin/env bash
# Runs a command under a private X server: with-xvfb.sh WxH command [args...]
# The server picks a free display number itself (-displayfd), so window tests started at the
# same moment never find each other's server, as xvfb-run -a can under load.
set -euo pipefail
screen="$1"
shift
work=$(mktemp -d)
# -noreset: a program that closes its window and opens another must find the server up, not resetting.
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
server=$!
cleanup() {
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 200); do
    [[ -s "$work/display" ]] && break
    if ! kill -0 "$server" 2>/dev/null; then
        echo "with-xvfb: the X server did not start:" >&2
        cat "$work/xvfb.log" >&2
        exit 1
    fi
    sleep 0.05
done
if [[ ! -s "$work/display" ]]; then
    echo "with-xvfb: the X server gave no display within 10 s" >&2
    exit 1
fi
export DISPLAY=":$(head -n 1 "$work/display")"
# A private X server comes without a session bus. With no address, libdbus (SDL asks it for the
# screen saver and input methods as the window system starts) forks to launch one, and that child of
# a program with running threads can block for ever in a sanitizer's allocator, whose lock another
# thread held at the fork. An address that is refused at once lets the window system go on without.
export DBUS_SESSION_BUS_ADDRESS="${DBUS_SESSION_BUS_ADDRESS:-unix:path=$work/no-session-bus}"
"$@"
