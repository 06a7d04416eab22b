# A private X server for one end-to-end script (source it): Xvfb picks a
# free display itself (-displayfd), so scripts running side by side never
# share one. Sets DISPLAY; the server ends with the script.
XVFB_PID=""
start_private_xvfb() {  # WIDTHxHEIGHT
    local fifo number
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 "${1:-640x480}x24" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
    XVFB_PID=$!
    read -r -t 20 number <"$fifo"
    rm -f "$fifo"
    [ -n "$number" ] || return 1
    export DISPLAY=":$number"
    unset WAYLAND_DISPLAY
}
stop_private_xvfb() {
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=""
}
