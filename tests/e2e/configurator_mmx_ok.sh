#!/usr/bin/env bash
# Checking MMX checks and locks Background (a click on it changes nothing);
# OK writes the choice, the three options and nothing more: 7 bytes.
source "$(dirname "$0")/support/configurator_session.sh"

start_xvfb
start_configurator
click_at 66 25    # MMX
click_at 119 25   # Background: locked while MMX is checked
expect_running "after clicking MMX and Background"
click_at 134 64   # OK
expect_exit 0
expect_settings 00 00 00 00 00 01 01
echo "PASS $TEST_NAME"
