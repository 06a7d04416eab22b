#!/usr/bin/env bash
# The real viewer, started as a person would in a folder holding issue six,
# stops with its message when the settings file is missing or holds an
# unknown sample-rate choice, with the line after it that says what to do,
# and exits with status 0 either way.
set -u
issue=${QRX_ISSUE_DIR:?}
[ -x "$issue/viewer" ] || { echo "viewer_settings: $issue/viewer is not built" >&2; exit 1; }
[ -f "$issue/quorlix6.qrx" ] || { echo "viewer_settings: $issue/quorlix6.qrx is not built" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s "$issue/quorlix6.qrx" "$work/quorlix6.qrx"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

fail=0
check() {  # name, expected line, then the settings bytes (or "none")
    local name=$1 expected=$2 bytes=$3
    rm -f "$work/qrx.cfg"
    [ "$bytes" = none ] || printf "$bytes" > "$work/qrx.cfg"
    local err status
    err=$(cd "$work" && timeout 20 "$issue/viewer" 2>&1 >/dev/null)
    status=$?
    if [ "$status" -ne 0 ]; then
        echo "FAIL $name: exit status $status (want 0)"; fail=1
    elif [ "$err" != "$expected" ]; then
        echo "FAIL $name: stderr was '$err', want '$expected'"; fail=1
    else
        echo "ok   $name"
    fi
}

check missing_file "Quorlix Six Error: Error Loading Configuration file
There is no readable qrx.cfg in $(cd "$work" && pwd -P); run the configurator (quorlix6-setup, or make setup in the source tree) and press OK to make one." none
bad_rate="Du er sannsynligvis homofil: Incorrect sampling rate
qrx.cfg in $(cd "$work" && pwd -P) holds no sample rate of the list; run the configurator (quorlix6-setup, or make setup in the source tree), choose one and press OK."
check choice_minus_one "$bad_rate" '\xff\xff\xff\xff\x00\x00\x00'
check choice_four "$bad_rate" '\x04\x00\x00\x00\x00\x00\x00'
exit $fail
