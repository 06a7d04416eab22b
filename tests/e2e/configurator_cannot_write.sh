#!/usr/bin/env bash
# A settings file the configurator cannot write (here its temporary's name
# is taken by a folder, which stops even root): the dialog behaves as ever
# and ends with status 0, and standard error says once that qrx.cfg was not
# saved and where. The line is added to the error log of a start from the
# desktop, after what the log already holds.
source "$(dirname "$0")/support/configurator_session.sh"

mkdir qrx.cfg.tmp
export QUORLIX6_ERROR_LOG="$WORK_DIR/last-error.txt"
echo "an earlier line" >"$QUORLIX6_ERROR_LOG"
start_xvfb
start_configurator
close_from_title_bar
expect_exit 0
expect_no_settings "after a write that cannot succeed"
want="configurator: cannot write qrx.cfg in $(pwd -P): Is a directory; the settings were not saved"
[ "$(cat "$WORK_DIR/stderr")" = "$want" ] || fail "stderr says '$(cat "$WORK_DIR/stderr")', want '$want'"
[ "$(cat "$QUORLIX6_ERROR_LOG")" = "an earlier line
$want" ] || fail "the error log holds '$(cat "$QUORLIX6_ERROR_LOG")'"
echo "PASS $TEST_NAME"
