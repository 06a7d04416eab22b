#!/usr/bin/env bash
# The real viewer on a 1920 x 1080 X screen without a graphics card: 60
# frames a second in the contents with VSync off and on, the intro's 2.62 s,
# the processor's share while it sits in the contents, the window of 1280 x
# 960 with its class and icon, F11 to full screen and back, F12's PNG
# against the window's pixels, the frame letterboxed in a resized window,
# and the command line's help, version and refusal. Frame times come from the viewer's own trace (QRX_TRACE_PRESENTS:
# one line a present).
set -u
here=$(dirname "$0")
issue=${QRX_ISSUE_DIR:?}
source "$here/support/xserver.sh"
source "$here/support/viewer_work.sh"
settings() { printf "\\x03\\x00\\x00\\x00\\x0$1\\x00\\x01" > "$work/qrx.cfg"; }  # no sound; VSync 0 or 1

# --- the command line ------------------------------------------------------
start_private_xvfb 1920x1080 || fail "no X server"
out=$("$issue/viewer" --help 2>/dev/null); status=$?
[ "$status" = 0 ] && grep -q -- '--window' <<<"$out" || fail "--help: status $status, usage not on standard output"
[ -z "$(xdotool search --name 'Quorlix' 2>/dev/null)" ] || fail "--help opened a window"
"$issue/viewer" --version | grep -q '6\.0' || fail "--version"
err=$("$issue/viewer" --bogus 2>&1 >/dev/null); status=$?
[ "$status" = 2 ] && grep -q -- 'unknown option --bogus' <<<"$err" && grep -q Usage <<<"$err" ||
    fail "an unknown option: status $status, $err"
echo "ok   --help, --version, an unknown option refused with status 2"

lines() { [ -f "$1" ] && wc -l <"$1" || echo 0; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$viewer_pid/stat"; }
start_viewer() {  # trace-file option...
    local trace=$1
    shift
    (cd "$work" && QRX_TRACE_PRESENTS="$trace" exec "$issue/viewer" "$@") >"$work/viewer.log" 2>&1 &
    viewer_pid=$!
}
quit_viewer() {
    xdotool keydown Control_R keydown Alt_R keydown x
    sleep 0.2
    xdotool keyup x keyup Alt_R keyup Control_R
    for _ in $(seq 50); do kill -0 "$viewer_pid" 2>/dev/null || break; sleep 0.1; done
    wait "$viewer_pid"
    local status=$?
    viewer_pid=
    [ "$status" = 0 ] || fail "exit status $status"
}

# --- pacing: the intro's length and 10 s in the contents ------------------
for vsync in 0 1; do
    settings "$vsync"
    trace="$work/presents-$vsync"
    start_viewer "$trace"
    # The black start-up frame, the intro's 157, the banner and strip, then
    # a second of the contents.
    for _ in $(seq 100); do
        [ "$(lines "$trace")" -ge 220 ] && break
        kill -0 "$viewer_pid" 2>/dev/null || fail "the viewer ended early"
        sleep 0.1
    done
    [ "$(lines "$trace")" -ge 220 ] || fail "the contents were not reached"
    before=$(cpu_ticks)
    sleep 10
    after=$(cpu_ticks)
    peak=$(awk '/VmHWM/ {print $2}' "/proc/$viewer_pid/status")
    quit_viewer
    read -r intro rate < <(awk -v span=10000000 '
        { t[NR] = $1 } END {
            end = t[NR]; n = 0
            for (i = 1; i <= NR; i++) if (t[i] > end - span) n++
            printf "%.3f %.1f\n", (t[159] - t[2]) / 1e6, n / 10 }' "$trace")
    share=$(( (after - before) * 100 / ($(getconf CLK_TCK) * 10) ))
    echo "     VSync $vsync: intro ${intro} s, ${rate} frames/s over the last 10 s, processor ${share}% of one core, peak memory ${peak} kB"
    awk -v i="$intro" 'BEGIN { exit !(i >= 2.47 && i <= 2.77) }' || fail "VSync $vsync: the intro took ${intro} s"
    awk -v r="$rate" 'BEGIN { exit !(r >= 58 && r <= 62) }' || fail "VSync $vsync: ${rate} frames a second"
done
echo "ok   60 frames a second with VSync off and on, the intro 2.62 s"

# --- the window, F11, F12 --------------------------------------------------
settings 0
mkdir -p "$work/config" "$work/pictures"
echo "XDG_PICTURES_DIR=\"$work/pictures\"" >"$work/config/user-dirs.dirs"
export XDG_CONFIG_HOME="$work/config"
start_viewer "$work/presents-window" --window
for _ in $(seq 100); do
    [ "$(lines "$work/presents-window")" -ge 200 ] && break
    sleep 0.1
done
window=$(xdotool search --classname quorlix6 | head -1)
[ -n "$window" ] || fail "no window of class quorlix6"
# Name and class both quorlix6, as the desktop entry's StartupWMClass says,
# and an icon of its own.
props=$(xprop -id "$window" WM_CLASS _NET_WM_ICON | head -c 400)
grep -q '^WM_CLASS(STRING) = "quorlix6", "quorlix6"$' <<<"$props" || fail "the window's class: $props"
grep -q '^_NET_WM_ICON(CARDINAL) = ' <<<"$props" || fail "the window carries no icon: $props"
size() { xwininfo -id "$window" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}'; }
[ "$(size)" = 1280x960 ] || fail "--window opened $(size), not 1280x960"
xdotool key F11
sleep 1
[ "$(size)" = 1920x1080 ] || fail "F11 made the window $(size), not full screen"
xdotool key F11
sleep 1
[ "$(size)" = 1280x960 ] || fail "the second F11 left $(size), not the 1280x960 window"
echo "ok   --window opens 1280x960, F11 full screen and back"

xdotool key F12
sleep 1
shot=$(sed -n 's/^screenshot: //p' "$work/viewer.log" | head -1)
[ -n "$shot" ] && [ -f "$shot" ] || fail "F12 named no picture"
[ "$(dirname "$shot")" = "$work/pictures" ] || fail "the picture went to $shot, not the pictures folder"
[ "$(identify -format '%wx%h' "$shot")" = 640x480 ] || fail "the picture is not 640x480"
import -window "$window" "$work/window.png" || fail "no picture of the window"
convert "$work/window.png" -sample 50% "$work/window-halved.png"
differ=$(compare -metric AE "$shot" "$work/window-halved.png" null: 2>&1 | cut -d' ' -f1)
[ "$differ" = 0 ] || fail "the saved picture differs from the window in $differ pixels"
echo "ok   F12 saved the frame in the pictures folder, pixel for pixel as shown"

# Made wider than 4:3, the window shows the frame 800 x 600 in the middle
# with black bars either side.
xdotool windowsize "$window" 1000 600
sleep 1
[ "$(size)" = 1000x600 ] || fail "the window was not resized: $(size)"
import -window "$window" "$work/wide.png" || fail "no picture of the resized window"
brightest() { convert "$work/wide.png" -crop "$1" +repage -format '%[fx:maxima]' info:; }
[ "$(brightest 100x600+0+0)" = 0 ] && [ "$(brightest 100x600+900+0)" = 0 ] ||
    fail "the bars beside the resized frame are not black"
[ "$(brightest 4x600+100+0)" != 0 ] && [ "$(brightest 4x600+896+0)" != 0 ] ||
    fail "the frame does not reach from column 100 to 899 of the resized window"
quit_viewer
echo "ok   a resized window keeps the frame's 4:3 shape, letterboxed"
