#!/usr/bin/env bash
# A first run without a dead end: the real viewer in a real X server, on the
# start-up failures a new reader meets. Each case waits for the message box
# to be on the screen, checks the line beside it on standard error that says
# what to do next, then interrupts the box (SIGTERM or SIGINT): the viewer
# must end within a second with the status the box leads to. A message no
# box could show goes to the error log the launcher names.
set -u
here=$(dirname "$0")
issue=${QRX_ISSUE_DIR:?}
[ -x "$issue/viewer" ] || { echo "first_run: $issue/viewer is not built" >&2; exit 1; }
[ -f "$issue/quorlix6.qrx" ] || { echo "first_run: $issue/quorlix6.qrx is not built" >&2; exit 1; }
command -v xwininfo >/dev/null || { echo "first_run: xwininfo is missing (x11-utils)" >&2; exit 1; }
. "$here/support/xserver.sh"

root=$(mktemp -d)
trap 'stop_private_xvfb; rm -rf "$root"' EXIT
start_private_xvfb 640x480 || { echo "FAIL first_run: no X server"; exit 1; }
unset SDL_VIDEODRIVER
# A sound device that cannot open on any machine: disk audio into a folder
# that does not exist.
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$root/none/out.raw"
SOUND='\x00\x00\x00\x00\x00\x00\x00'

fail=0
# Runs the viewer in `folder`, waits for the box titled `caption`, checks
# that standard error holds `advice`, sends `signal` and wants the status.
check() {  # name, folder, caption, advice, signal, status
    local name=$1 folder=$2 caption=$3 advice=$4 signal=$5 want=$6
    (cd "$folder" && exec "$issue/viewer" >/dev/null 2>"$root/$name.err") &
    local pid=$! waited=0
    until xwininfo -root -tree 2>/dev/null | grep -qF "\"$caption\""; do
        if ! kill -0 "$pid" 2>/dev/null || [ "$waited" -ge 100 ]; then
            echo "FAIL $name: no message box \"$caption\" appeared"; sed 's/^/     | /' "$root/$name.err"
            kill -KILL "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; fail=1; return
        fi
        sleep 0.1; waited=$((waited + 1))
    done
    if ! grep -qF -- "$advice" "$root/$name.err"; then
        echo "FAIL $name: standard error does not say '$advice'"; sed 's/^/     | /' "$root/$name.err"; fail=1
    fi
    kill "-$signal" "$pid"
    waited=0
    while kill -0 "$pid" 2>/dev/null && [ "$waited" -lt 10 ]; do sleep 0.1; waited=$((waited + 1)); done
    if kill -0 "$pid" 2>/dev/null; then
        echo "FAIL $name: still running a second after SIG$signal"; kill -KILL "$pid"; wait "$pid"; fail=1; return
    fi
    wait "$pid"
    local status=$?
    if [ "$status" -ne "$want" ]; then
        echo "FAIL $name: exit status $status after SIG$signal, want $want"; fail=1; return
    fi
    echo "ok   $name"
}

issue_folder() {  # name, settings bytes or "none"
    local folder="$root/$1"
    mkdir -p "$folder"
    ln -s "$issue/quorlix6.qrx" "$folder/quorlix6.qrx"
    for m in "$issue"/*.xm; do ln -s "$m" "$folder/$(basename "$m")"; done
    [ "$2" = none ] || printf "$2" >"$folder/qrx.cfg"
    echo "$folder"
}

folder=$(issue_folder no_sound_device "$SOUND")
check no_sound_device "$folder" "Du er sannsynligvis homofil" \
    "run the configurator (quorlix6-setup, or make setup in the source tree) and choose NO SOUND" TERM 0

mkdir "$root/empty"
check empty_folder "$root/empty" "!Quorlix Issue Six!" \
    "The viewer looked for quorlix6.qrx in $root/empty; to read the installed issue, run quorlix6." TERM 1

folder=$(issue_folder no_settings none)
check no_settings "$folder" "Quorlix Six Error" \
    "There is no readable qrx.cfg in $folder; run the configurator (quorlix6-setup, or make setup in the source tree) and press OK to make one." INT 0

# No display at all: no box can be shown, so the message and its advice go
# to the error log as well as to standard error.
log="$root/last-error.txt"
(cd "$root/empty" && env -u DISPLAY QUORLIX6_ERROR_LOG="$log" timeout 20 "$issue/viewer" >/dev/null 2>"$root/log.err")
status=$?
if [ "$status" -ne 1 ]; then
    echo "FAIL error_log: exit status $status, want 1"; fail=1
elif ! grep -qxF "!Quorlix Issue Six!: Can't open archive quorlix6.qrx" "$log" 2>/dev/null ||
     ! grep -qF "The viewer looked for quorlix6.qrx in $root/empty" "$log"; then
    echo "FAIL error_log: the log holds '$(cat "$log" 2>/dev/null)'"; fail=1
else
    echo "ok   error_log"
fi
exit $fail
