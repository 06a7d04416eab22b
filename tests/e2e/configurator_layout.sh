#!/usr/bin/env bash
# The dialog is centred and its controls stand at their dialog-unit places:
# every control's rectangle has something drawn in it, and the gaps between
# the controls are plain. The screenshot stays in the build folder as
# tests/e2e/configurator_layout.png.
source "$(dirname "$0")/support/configurator_session.sh"

start_xvfb
start_configurator
[ "$WINDOW_X" -eq $(((640 - 264) / 2)) ] && [ "$WINDOW_Y" -eq $(((480 - 164) / 2)) ] ||
    fail "window at $WINDOW_X,$WINDOW_Y is not centred on the 640x480 screen"
shot="$(screenshot configurator_layout)"

# name x y width height, in dialog units
controls=(
    "Toggle-label 7 6 61 8"
    "VSync 7 21 37 10"
    "Sample-rate-label 5 40 38 8"
    "OK 100 57 69 14"
    "Cancel 99 79 70 14"
    "list 5 55 87 13"
    "MMX 61 20 33 10"
    "Background 114 20 55 10"
)
gaps=(
    "right-of-Toggle-label 72 1 100 16"
    "between-check-boxes-and-Sample-rate 1 32 174 6"
    "right-of-Sample-rate-label 52 33 123 21"
    "below-the-list 1 72 94 28"
    "between-OK-and-Cancel 99 73 72 4"
)
for entry in "${controls[@]}"; do
    read -r name x y w h <<<"$entry"
    n="$(colours_in "$shot" "$x" "$y" "$w" "$h")"
    [ "$n" -gt 2 ] || fail "nothing drawn where $name belongs ($n colours)"
done
for entry in "${gaps[@]}"; do
    read -r name x y w h <<<"$entry"
    n="$(colours_in "$shot" "$x" "$y" "$w" "$h")"
    [ "$n" -eq 1 ] || fail "something drawn in the gap $name ($n colours)"
done
expect_running "after the screenshot"
close_from_title_bar
expect_exit 0
echo "PASS $TEST_NAME"
