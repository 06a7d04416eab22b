#!/usr/bin/env bash
# The dialog opens on the stored file and stores the index of the list entry
# chosen from the keyboard: "NO SOUND" is entry 3.
source "$(dirname "$0")/support/configurator_session.sh"

start_xvfb
write_settings 01 00 00 00 01 00 00
start_configurator
click_at 40 61          # the list's edit field
press alt+Down          # opens the list on "22050Hz"
press Down Down Return  # "NO SOUND"
expect_running "after choosing from the list"
click_at 134 64         # OK
expect_exit 0
expect_settings 03 00 00 00 01 00 00
echo "PASS $TEST_NAME"
