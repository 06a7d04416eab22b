#!/usr/bin/env bash
# Closing the dialog from its title bar is Cancel: what was changed in the
# dialog is dropped, and without a settings file the defaults are written,
# seven zero bytes.
source "$(dirname "$0")/support/configurator_session.sh"

start_xvfb
start_configurator
click_at 12 26   # VSync
click_at 66 25   # MMX
expect_running "after clicking the check boxes"
expect_no_settings "before the dialog was closed"
close_from_title_bar
expect_exit 0
expect_settings 00 00 00 00 00 00 00
echo "PASS $TEST_NAME"
