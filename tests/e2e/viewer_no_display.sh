#!/usr/bin/env bash
# The real viewer with no display at all (no X, no Wayland, no video driver
# asked for) does not run unseen: it says that no display was found and ends
# with "Couldn't create window", exit status 1, before any sound device is
# opened, and without the complaints of video drivers it did not need to try.
set -u
issue=${QRX_ISSUE_DIR:?}
[ -x "$issue/viewer" ] || { echo "FAIL viewer_no_display: $issue/viewer is not built"; exit 1; }
[ -f "$issue/quorlix6.qrx" ] || { echo "FAIL viewer_no_display: $issue/quorlix6.qrx is not built"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s "$issue/quorlix6.qrx" "$work/quorlix6.qrx"
printf '\x00\x00\x00\x00\x00\x00\x00' >"$work/qrx.cfg"

err=$(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR SDL_AUDIODRIVER=disk \
    SDL_DISKAUDIOFILE="$work/out.raw" timeout 20 "$issue/viewer" 2>&1 >/dev/null)
status=$?
if [ "$status" -ne 1 ]; then
    echo "FAIL viewer_no_display: exit status $status (want 1); stderr: $err"; exit 1
fi
if ! grep -qx '!Quorlix Issue Six!: Couldn'"'"'t create window' <<<"$err"; then
    echo "FAIL viewer_no_display: stderr was '$err'"; exit 1
fi
if ! grep -q '^video: no display was found' <<<"$err" || grep -q XDG_RUNTIME_DIR <<<"$err"; then
    echo "FAIL viewer_no_display: stderr was '$err'"; exit 1
fi
if [ -e "$work/out.raw" ]; then
    echo "FAIL viewer_no_display: a sound device was opened"; exit 1
fi
echo "ok   viewer_no_display"
