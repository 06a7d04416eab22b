#!/usr/bin/env bash
# Without a display the dialog cannot be created: the error line and one
# saying no display was found on standard error, and the same two lines in
# the error log a start from the desktop names; exit status 1, and the
# settings file is neither read nor written.
source "$(dirname "$0")/support/configurator_session.sh"

write_settings 02 00 00 00 01 01 01
export QUORLIX6_ERROR_LOG="$WORK_DIR/last-error.txt"
for display in "" ":89.7"; do
    rm -f last-error.txt
    if [ -z "$display" ]; then
        env -u DISPLAY -u WAYLAND_DISPLAY "$CONFIGURATOR" >stdout 2>stderr
    else
        env -u WAYLAND_DISPLAY DISPLAY="$display" "$CONFIGURATOR" >stdout 2>stderr
    fi
    status=$?
    [ "$status" -eq 1 ] || fail "exit status $status with DISPLAY='$display', expected 1"
    [ "$(wc -l <stderr)" -eq 2 ] || fail "stderr is not two lines: $(cat stderr)"
    head -1 stderr | grep -qxE 'Configurator Error: Error x[0-9a-f]+' || fail "stderr says: $(cat stderr)"
    tail -1 stderr | grep -qE '^configurator: no display was found' || fail "stderr says: $(cat stderr)"
    cmp -s stderr last-error.txt || fail "the error log holds '$(cat last-error.txt 2>/dev/null)', not standard error"
    [ -s stdout ] && fail "stdout says: $(cat stdout)"
    expect_settings 02 00 00 00 01 01 01
    ls qrx.cfg?* >/dev/null 2>&1 && fail "a temporary file was left: $(ls)"
done
echo "PASS $TEST_NAME"
