#!/usr/bin/env bash
# Return and Escape mean nothing in the dialog: it stays open, nothing is
# written, and the focused check box is not toggled. Tab walks the controls
# in their order (VSync, OK, Cancel, the list, MMX, Background); Space
# presses the focused one.
source "$(dirname "$0")/support/configurator_session.sh"

start_xvfb
start_configurator
press Return Escape KP_Enter     # focus on VSync
press Tab                        # OK
press Return Escape
expect_running "after Return and Escape"
expect_no_settings "after Return and Escape"
press Tab Tab Tab space          # Cancel, the list, MMX: checks MMX
press shift+Tab shift+Tab shift+Tab shift+Tab space   # back past the list, Cancel and OK to VSync
press Tab space                  # OK
expect_exit 0
expect_settings 00 00 00 00 01 01 01
echo "PASS $TEST_NAME"
