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
if [ ! -x "$issue/viewer" ]; then
    echo "music_disk_audio: $issue/viewer is not built; nothing to run"
    exit 0
fi
for f in quorlix6.qrx aurora.xm lagoon.xm stomper.xm; do
    [ -f "$issue/$f" ] || { echo "FAIL music_disk_audio: $issue/$f is not built"; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for f in quorlix6.qrx aurora.xm lagoon.xm stomper.xm; do ln -s "$issue/$f" "$work/$f"; done
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/out.raw"

fail=0
bad() { echo "FAIL $*"; fail=1; }

# Runs the viewer for `seconds`, then asks it to close; sets `status` and `err`.
run_viewer() {
    local seconds=$1 choice=$2
    printf "\\x$choice\\x00\\x00\\x00\\x00\\x00\\x00" >"$work/qrx.cfg"
    rm -f "$work/out.raw"
    err=$(cd "$work" && timeout --preserve-status -k 10 -s TERM "$seconds" "$issue/viewer" 2>&1 >/dev/null)
    status=$?
}

# Counts over the 16-bit samples of the output: all of them, the non-zero
# ones, and the non-zero ones among the first 2048 stereo frames.
sample_counts() {
    od -An -v -t d2 -w2 "$work/out.raw" |
        awk '{ n++; if ($1 != 0) { loud++; if (n <= 4096) early++ } } END { print n + 0, loud + 0, early + 0 }'
}

run_viewer 12 00
if [ "$status" -ne 0 ]; then
    bad "sound on: exit status $status (want 0); stderr: $err"
elif [ ! -s "$work/out.raw" ]; then
    bad "sound on: no audio was written"
else
    read -r samples loud early < <(sample_counts)
    if [ "$early" -ne 0 ]; then
        bad "sound on: the output was not silent while the intro ran ($early early samples)"
    elif [ "$loud" -lt 44100 ]; then
        bad "sound on: only $loud of $samples samples carry sound (want half a second at least)"
    else
        echo "ok   sound on: $loud of $samples samples carry music"
    fi
fi

run_viewer 6 03
if [ "$status" -ne 0 ]; then
    bad "no sound: exit status $status (want 0); stderr: $err"
elif [ -e "$work/out.raw" ]; then
    bad "no sound: an audio device was opened"
else
    echo "ok   no sound: no audio device opened"
fi

rm "$work/aurora.xm"
echo "this is not a tracker module" >"$work/aurora.xm"
run_viewer 20 00
if [ "$status" -ne 1 ]; then
    bad "not a module: exit status $status (want 1)"
elif ! grep -qx '!Quorlix Issue Six!: BASS' <<<"$err"; then
    bad "not a module: stderr was '$err'"
else
    echo "ok   not a module: ends with BASS"
fi
exit $fail
