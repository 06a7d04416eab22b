#!/usr/bin/env bash
# A settings file the configurator cannot write (here its temporary's name
# is taken by a folder, which stops even root): the dialog behaves as ever
# and ends with status 0, and standard error says once that qrx.cfg was not
# saved and where.
source "$(dirname "$0")/support/configurator_session.sh"

mkdir qrx.cfg.tmp
start_xvfb
start_configurator
close_from_title_bar
expect_exit 0
expect_no_settings "after a write that cannot succeed"
want="configurator: cannot write qrx.cfg in $(pwd -P): Is a directory; the settings were not saved"
[ "$(cat "$WORK_DIR/stderr")" = "$want" ] || fail "stderr says '$(cat "$WORK_DIR/stderr")', want '$want'"
echo "PASS $TEST_NAME"
