# Shared by the configurator's end-to-end scripts (source it): a private Xvfb,
# a scratch working directory, the real configurator started in it, and
# helpers to click its controls by their dialog-unit positions and to check
# qrx.cfg. Needs QRX_ISSUE_DIR and QRX_BINARY_DIR in the environment.

set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/xserver.sh"

CONFIGURATOR="${QRX_ISSUE_DIR:?QRX_ISSUE_DIR not set}/configurator"
CLOSE_WINDOW="${QRX_BINARY_DIR:?QRX_BINARY_DIR not set}/tests/qrx_close_window"
SCREENSHOT_DIR="${QRX_BINARY_DIR}/tests/e2e"
TEST_NAME="$(basename "$0" .sh)"

WORK_DIR=""
CONFIGURATOR_PID=""
WINDOW=""
WINDOW_X=0
WINDOW_Y=0

fail() {
    echo "FAIL ($TEST_NAME): $*" >&2
    exit 1
}

cleanup() {
    if [ -n "$CONFIGURATOR_PID" ] && kill -0 "$CONFIGURATOR_PID" 2>/dev/null; then
        kill "$CONFIGURATOR_PID" 2>/dev/null
        wait "$CONFIGURATOR_PID" 2>/dev/null
    fi
    if [ -n "$XVFB_PID" ]; then
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
    fi
    [ -n "$WORK_DIR" ] && rm -rf "$WORK_DIR"
}
trap cleanup EXIT

[ -x "$CONFIGURATOR" ] || fail "no configurator at $CONFIGURATOR"
WORK_DIR="$(mktemp -d "${TMPDIR:-/tmp}/qrx_configurator_e2e.XXXXXX")"
cd "$WORK_DIR" || fail "cannot enter $WORK_DIR"

# A private X server of the configurator's size (support/xserver.sh), the
# pointer kept off the dialog so that no tooltip opens.
start_xvfb() {
    start_private_xvfb 640x480 || fail "no X server could be started"
    xdotool mousemove 0 0
}

# Starts the configurator in the working directory and waits for its window.
start_configurator() {
    "$CONFIGURATOR" >"$WORK_DIR/stdout" 2>"$WORK_DIR/stderr" &
    CONFIGURATOR_PID=$!
    WINDOW="$(timeout 10 xdotool search --sync --onlyvisible --name '^Quorlix Configurator$' | head -n 1)"
    [ -n "$WINDOW" ] || fail "no window named \"Quorlix Configurator\" appeared"
    local X Y WIDTH HEIGHT SCREEN
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    WINDOW_X=$X
    WINDOW_Y=$Y
    [ "$WIDTH" -eq 264 ] && [ "$HEIGHT" -eq 164 ] || fail "window is ${WIDTH}x${HEIGHT}, expected 264x164"
    xdotool windowfocus --sync "$WINDOW"
    sleep 0.3
}

# Pixel position in the window of a point given in dialog units.
unit_x() { echo $(($1 * 6 / 4)); }
unit_y() { echo $(($1 * 13 / 8)); }

# Clicks the point (x, y), in dialog units, of the dialog, then moves the
# pointer away again.
click_at() {
    xdotool mousemove $((WINDOW_X + $(unit_x "$1"))) $((WINDOW_Y + $(unit_y "$2"))) click 1
    sleep 0.2
    xdotool mousemove 0 0
    sleep 0.1
}

# Presses keys in the dialog (it holds the keyboard focus).
press() {
    xdotool key --delay 100 "$@"
    sleep 0.2
}

expect_running() {
    kill -0 "$CONFIGURATOR_PID" 2>/dev/null || fail "the configurator ended: $*"
    xdotool search --onlyvisible --name '^Quorlix Configurator$' >/dev/null || fail "the dialog window is gone: $*"
}

# Closes the dialog from its title bar, as a window manager does.
close_from_title_bar() {
    "$CLOSE_WINDOW" "$WINDOW" || fail "could not send WM_DELETE_WINDOW"
}

# Waits for the configurator to end and checks its exit status.
expect_exit() {
    local expected=$1 tries
    for tries in $(seq 100); do
        kill -0 "$CONFIGURATOR_PID" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$CONFIGURATOR_PID" 2>/dev/null && fail "the configurator did not end"
    wait "$CONFIGURATOR_PID"
    local status=$?
    CONFIGURATOR_PID=""
    [ "$status" -eq "$expected" ] || fail "exit status $status, expected $expected (stderr: $(cat "$WORK_DIR/stderr"))"
}

# Writes qrx.cfg from hex bytes: write_settings 00 00 00 00 01 00 00
write_settings() {
    printf "$(printf '\\x%s' "$@")" >qrx.cfg
}

# Checks qrx.cfg against hex bytes.
expect_settings() {
    [ -f qrx.cfg ] || fail "no qrx.cfg was written (expected $*)"
    local got
    got="$(od -An -tx1 -v qrx.cfg | xargs)"
    [ "$got" = "$*" ] || fail "qrx.cfg holds '$got', expected '$*'"
}

expect_no_settings() {
    [ -e qrx.cfg ] && fail "qrx.cfg was written: $*"
    return 0
}

# Saves a screenshot of the whole screen as $SCREENSHOT_DIR/<name>.png and
# prints its path.
screenshot() {
    mkdir -p "$SCREENSHOT_DIR"
    local file="$SCREENSHOT_DIR/$1.png"
    import -window root "$file" || fail "screenshot failed"
    echo "$file"
}

# Number of distinct colours in the rectangle (x, y, width, height), in
# dialog units of the dialog, of a screenshot.
colours_in() {
    local file=$1 x=$2 y=$3 w=$4 h=$5
    convert "$file" -crop "$(unit_x "$w")x$(unit_y "$h")+$((WINDOW_X + $(unit_x "$x")))+$((WINDOW_Y + $(unit_y "$y")))" \
        +repage -format %k info:
}
