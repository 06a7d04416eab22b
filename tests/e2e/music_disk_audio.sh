#!/usr/bin/env bash
# The real viewer on issue six, started as a person would, with SDL's disk
# audio driver standing in for the sound card and the dummy video driver for
# the screen. There is no keyboard then, so each run is ended the way a
# desktop would end it: SIGTERM, which the viewer takes as a close request
# and answers with its shutdown order and exit status 0.
#  - sound on: the output starts silent (the intro) and then carries music;
#  - NO SOUND: no audio device is opened, so no file is written;
#  - a first module that is not a module ends the viewer with "BASS".
set -u
issue=${QRX_ISSUE_DIR:?}
[ -x "$issue/viewer" ] || { echo "FAIL music_disk_audio: $issue/viewer is not built"; exit 1; }
for f in quorlix6.qrx aurora.xm lagoon.xm stomper.xm; do
    [ -f "$issue/$f" ] || { echo "FAIL music_disk_audio: $issue/$f is not built"; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for f in quorlix6.qrx aurora.xm lagoon.xm stomper.xm; do ln -s "$issue/$f" "$work/$f"; done
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/out.raw"

fail=0
bad() { echo "FAIL $*"; fail=1; }

write_settings() { printf "\\x$1\\x00\\x00\\x00\\x00\\x00\\x00" >"$work/qrx.cfg"; }

# Runs the viewer for `seconds`, then asks it to close; sets `status` and `err`.
run_viewer() {
    local seconds=$1
    rm -f "$work/out.raw"
    err=$(cd "$work" && timeout --preserve-status -k 10 -s TERM "$seconds" "$issue/viewer" 2>&1 >/dev/null)
    status=$?
}

# The 1-based offset of the output's first non-zero byte; empty while silent.
first_sound_byte() {
    LC_ALL=C cmp "$work/out.raw" /dev/zero 2>/dev/null | sed -n 's/.* \(byte\|char\) \([0-9]*\),.*/\2/p'
}

# Sound on: wait (up to a minute) until two seconds of output follow the
# first sound, then ask the viewer to close.
write_settings 00
rm -f "$work/out.raw"
(cd "$work" && exec "$issue/viewer" >/dev/null 2>"$work/stderr") &
pid=$!
first=""
for _ in $(seq 120); do
    sleep 0.5
    kill -0 "$pid" 2>/dev/null || break
    first=$(first_sound_byte)
    size=$(stat -c %s "$work/out.raw" 2>/dev/null || echo 0)
    [ -n "$first" ] && [ $((size - first)) -ge 352800 ] && break
done
kill -TERM "$pid" 2>/dev/null
(sleep 15 && kill -KILL "$pid" 2>/dev/null) &
watchdog=$!
wait "$pid"
status=$?
kill "$watchdog" 2>/dev/null
if [ "$status" -ne 0 ]; then
    bad "sound on: exit status $status (want 0); stderr: $(cat "$work/stderr")"
elif [ -z "$first" ]; then
    bad "sound on: the output stayed silent"
elif [ "$first" -le 8192 ]; then
    bad "sound on: sound began at byte $first, before the intro could have ended"
else
    loud=$(tail -c +"$first" "$work/out.raw" | head -c 352800 | od -An -v -t d2 -w2 |
        awk '$1 != 0 { n++ } END { print n + 0 }')
    if [ "$loud" -lt 88200 ]; then
        bad "sound on: only $loud of the 176400 samples after the first sound carry sound"
    else
        echo "ok   sound on: music after $((first / 176400)) s of silence, $loud of 176400 samples loud"
    fi
fi

write_settings 03
run_viewer 6
if [ "$status" -ne 0 ]; then
    bad "no sound: exit status $status (want 0); stderr: $err"
elif [ -e "$work/out.raw" ]; then
    bad "no sound: an audio device was opened"
else
    echo "ok   no sound: no audio device opened"
fi

rm "$work/aurora.xm"
echo "this is not a tracker module" >"$work/aurora.xm"
write_settings 00
run_viewer 20
if [ "$status" -ne 1 ]; then
    bad "not a module: exit status $status (want 1)"
elif ! grep -qx '!Quorlix Issue Six!: BASS' <<<"$err"; then
    bad "not a module: stderr was '$err'"
else
    echo "ok   not a module: ends with BASS"
fi
exit $fail
