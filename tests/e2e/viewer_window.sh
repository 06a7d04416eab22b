#!/usr/bin/env bash
# The real viewer on issue six in a real X window, driven by real key
# presses: intro, contents, an article, the song selector, the quit quiz and
# out with status 0; a second run quits at once with Right Ctrl + Right Alt
# + X. Screenshots along the way are checked region by region (KEEP=1 keeps
# them).
set -u
here=$(dirname "$0")
issue=${QRX_ISSUE_DIR:?}
build=${QRX_BINARY_DIR:?}
source "$here/support/xserver.sh"
source "$here/support/viewer_work.sh"
printf '\x03\x00\x00\x00\x00\x00\x01' > "$work/qrx.cfg"   # no sound, backdrop behind the text
"$build/qrx" export "$issue/quorlix6.qrx" topa.jpg "$work/topa.png" >/dev/null || fail "qrx export topa.jpg"

start_private_xvfb 640x480 || fail "no X server"
xdotool mousemove 320 240

shot() { import -window root "$work/$1.png" || fail "screenshot $1"; }
pixel() { convert "$work/$1.png" -crop "1x1+$2+$3" +repage -format "%[fx:round(255*r)],%[fx:round(255*g)],%[fx:round(255*b)]" info:; }
crop() { convert "$work/$1.png" -crop "$2" +repage "$work/$1-$3.png"; }
# Number of pixels that differ between two pictures of the same size (by
# more than the display's rounding of 16-bit colour to 24-bit).
differ() { compare -fuzz 3% -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 | cut -d' ' -f1; }
same_region() {  # shot shot geometry name
    crop "$1" "$3" "$4"
    crop "$2" "$3" "$4"
    [ "$(differ "$1-$4" "$2-$4")" = 0 ]
}
key() { xdotool key --delay 40 "$@"; sleep 0.6; }

start_viewer() {
    (cd "$work" && exec "$issue/viewer") >"$work/viewer.log" 2>&1 &
    viewer_pid=$!
    # After the intro the masthead is drawn at the top, then the contents.
    for _ in $(seq 100); do
        sleep 0.2
        kill -0 "$viewer_pid" 2>/dev/null || fail "the viewer ended early"
        shot probe
        crop probe 640x100+0+0 banner
        [ "$(differ probe-banner topa)" = 0 ] && { sleep 0.5; return 0; }
    done
    fail "the masthead never appeared at the top of the screen"
}

wait_exit() {
    local status
    for _ in $(seq 100); do
        kill -0 "$viewer_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$viewer_pid" 2>/dev/null && fail "the viewer did not quit"
    wait "$viewer_pid"
    status=$?
    viewer_pid=
    [ "$status" -eq 0 ] || fail "exit status $status"
}

# --- first run: the whole way through -------------------------------------
start_viewer
shot menu
crop menu 640x100+0+0 banner
[ "$(differ menu-banner topa)" = 0 ] || fail "the masthead is not at the top of the contents"
[ "$(pixel menu 3 330)" != "0,0,0" ] || fail "no selection bar over the contents"
echo "ok   contents with the masthead"

key Down
sleep 1   # the list coasts to rest
shot menu
key Return
sleep 0.5
shot article
same_region menu article 640x100+0+0 top || fail "the masthead changed in the article"
same_region menu article 640x50+0+430 strip || fail "the song strip changed in the article"
crop menu 640x330+0+100 view
crop article 640x330+0+100 view
[ "$(differ menu-view article-view)" -gt 20000 ] || fail "the article did not open"
echo "ok   an article"

key Right
shot article2
crop article2 640x330+0+100 view
[ "$(differ article-view article2-view)" -gt 20000 ] || fail "Right did not turn the page"
key Escape
shot back
same_region menu back 640x480+0+0 all || fail "the contents did not come back where they were left"
echo "ok   page turned, back to the contents where they were"

key m
shot selector
same_region menu selector 640x430+0+0 above || fail "the selector drew above the strip"
crop menu 640x50+0+430 strip
crop selector 640x50+0+430 strip
[ "$(differ menu-strip selector-strip)" -gt 5000 ] || fail "the song selector did not open"
key Escape
sleep 0.5
shot after_selector
same_region menu after_selector 640x480+0+0 all || fail "the strip was not restored after the selector"
echo "ok   song selector opened and closed"

key Escape
sleep 0.3
shot quiz
for p in "300 160" "300 175" "300 240" "170 200" "450 200"; do
    IFS=, read -r r g b <<<"$(pixel quiz $p)"
    [ "$r" -ge 250 ] && [ "$g" -ge 250 ] && [ "$b" -ge 250 ] || fail "no white quiz frame line at $p ($r,$g,$b)"
done
same_region menu quiz 640x150+0+0 top || fail "the quiz drew outside its panel"
same_region menu quiz 640x230+0+250 bottom || fail "the quiz drew outside its panel"
echo "ok   quit quiz"
peak=$(awk '/VmHWM/ {print $2}' "/proc/$viewer_pid/status")
key Up Return
wait_exit
echo "ok   the quiz's upper answer quits with status 0 (peak memory ${peak} kB)"

# --- second run: the emergency exit -------------------------------------
start_viewer
xdotool keydown Control_R keydown Alt_R keydown x
sleep 0.3
xdotool keyup x keyup Alt_R keyup Control_R
wait_exit
echo "ok   Right Ctrl + Right Alt + X quits at once with status 0"
