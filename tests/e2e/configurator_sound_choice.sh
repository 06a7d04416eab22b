#!/usr/bin/env bash
# The dialog opens on the stored file and stores the index of the list entry
# chosen from the keyboard: "NO SOUND" is entry 3. The list takes no typed
# text: letters, digits and Back Space typed on it leave its selection, so
# OK stores the entry it shows and never -1, which the magazine refuses.
source "$(dirname "$0")/support/configurator_session.sh"

start_xvfb
write_settings 01 00 00 00 01 00 00
start_configurator
press Tab Tab Tab                    # VSync, OK, Cancel, the list
press x 1 1 0 2 5 H z BackSpace Delete space
press Escape                         # the list had opened on Space
expect_running "after typing on the list"
click_at 134 64                      # OK
expect_exit 0
expect_settings 01 00 00 00 01 00 00

write_settings 01 00 00 00 01 00 00
start_configurator
press Tab Tab Tab space  # opens the list on "22050Hz"
press Down Down Return   # "NO SOUND"
expect_running "after choosing from the list"
click_at 134 64         # OK
expect_exit 0
expect_settings 03 00 00 00 01 00 00
echo "PASS $TEST_NAME"
