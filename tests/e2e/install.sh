#!/usr/bin/env bash
# Installs into a temporary DESTDIR, checks the installed files, desktop
# entries and manual pages, then runs the installed launcher as a new user
# would: it makes the per-user folder, starts the viewer there, and writes
# nothing under the install prefix.
set -u
build=${QRX_BINARY_DIR:?}
dest=$(mktemp -d)
home=$(mktemp -d)
viewer_pid=
cleanup() {
    [ -n "$viewer_pid" ] && kill -KILL "$viewer_pid" 2>/dev/null
    rm -rf "$dest" "$home"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

DESTDIR=$dest cmake --install "$build" --prefix /usr/local >/dev/null || fail "cmake --install"
root=$dest/usr/local

for f in bin/quorlix6 bin/quorlix6-setup bin/qrx libexec/quorlix6/viewer libexec/quorlix6/configurator \
         share/quorlix6/quorlix6.qrx share/quorlix6/aurora.xm share/quorlix6/lagoon.xm share/quorlix6/stomper.xm \
         share/applications/quorlix6.desktop share/applications/quorlix6-setup.desktop \
         share/icons/hicolor/48x48/apps/quorlix6.png share/icons/hicolor/256x256/apps/quorlix6.png \
         share/man/man1/qrx.1.gz share/man/man6/quorlix6.6.gz share/doc/quorlix6/copyright; do
    [ -e "$root/$f" ] || fail "not installed: $f"
done
echo "ok   installed files"

desktop-file-validate "$root/share/applications/quorlix6.desktop" "$root/share/applications/quorlix6-setup.desktop" \
    || fail "desktop-file-validate"
echo "ok   desktop entries"

for page in man1/qrx.1.gz man6/quorlix6.6.gz man6/quorlix6-setup.6.gz; do
    out=$(MANWIDTH=80 MANPAGER=cat man -l "$root/share/man/$page" 2>&1 | col -b) || fail "man -l $page"
    case "$page" in
        man1/*) echo "$out" | grep -q "qrx lint" || fail "$page does not render its commands" ;;
        man6/*) echo "$out" | grep -q "Right Ctrl" || fail "$page does not render its keys" ;;
    esac
done
echo "ok   manual pages"

"$root/bin/qrx" list "$root/share/quorlix6/quorlix6.qrx" | grep -q font3.pcx || fail "installed qrx cannot list the issue"
echo "ok   installed qrx"

# Everything under the prefix, with sizes and times, before the run.
snapshot() { (cd "$root" && find . -printf '%p %s %T@ %m\n' | sort); }
before=$(snapshot)

data=$home/data
folder=$data/quorlix6
mkdir -p "$folder"
printf '\x03\x00\x00\x00\x00\x00\x00' > "$folder/qrx.cfg"   # no sound
HOME=$home XDG_DATA_HOME=$data SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    "$root/bin/quorlix6" >"$home/viewer.log" 2>&1 &
viewer_pid=$!
# The launcher hands over to the viewer with exec: the same process.
started=
for _ in $(seq 100); do
    if [ "$(readlink "/proc/$viewer_pid/exe" 2>/dev/null)" = "$root/libexec/quorlix6/viewer" ]; then
        started=1
        break
    fi
    sleep 0.1
done
[ -n "$started" ] || fail "the viewer did not start: $(cat "$home/viewer.log")"
[ "$(readlink "/proc/$viewer_pid/cwd")" = "$folder" ] || fail "the viewer runs in $(readlink "/proc/$viewer_pid/cwd"), not $folder"
for f in quorlix6.qrx aurora.xm lagoon.xm stomper.xm; do
    [ -L "$folder/$f" ] && [ "$(readlink -f "$folder/$f")" = "$(readlink -f "$root/share/quorlix6/$f")" ] \
        || fail "$folder/$f is not a link to the installed issue"
done
echo "ok   per-user folder and viewer started in it"

# Standard error is no terminal here, as for a start from the desktop: the
# viewer is given the error log in its folder, and the launcher says so.
tr '\0' '\n' <"/proc/$viewer_pid/environ" | grep -qxF "QUORLIX6_ERROR_LOG=$folder/last-error.txt" \
    || fail "the viewer was not given the error log $folder/last-error.txt"
grep -qF "$folder/last-error.txt" "$home/viewer.log" || fail "the launcher does not mention the error log"
echo "ok   error log for a start without a terminal"

sleep 1
kill -TERM "$viewer_pid"
wait "$viewer_pid"
status=$?
viewer_pid=
[ "$status" -eq 0 ] || fail "the viewer ended with status $status on a close request: $(cat "$home/viewer.log")"
echo "ok   close request ends the viewer with status 0"

[ "$(snapshot)" = "$before" ] || fail "files under the prefix changed"
echo "ok   nothing under the prefix was written"

# The launcher hands its options to the viewer; asking for the version or
# the usage opens no settings dialog first, even before the first run.
fresh=$home/fresh
out=$(HOME=$home XDG_DATA_HOME=$fresh "$root/bin/quorlix6" --version 2>/dev/null) || fail "quorlix6 --version: status $?: $out"
[ "$out" = "viewer (Quorlix issue six) 6.0" ] || fail "quorlix6 --version said '$out'"
out=$(HOME=$home XDG_DATA_HOME=$fresh "$root/bin/quorlix6" --help 2>/dev/null) || fail "quorlix6 --help: status $?"
grep -q -- '--integer-scale' <<<"$out" || fail "quorlix6 --help gave no usage: $out"
[ ! -e "$fresh/quorlix6/qrx.cfg" ] || fail "quorlix6 --help or --version wrote a settings file"
err=$(HOME=$home XDG_DATA_HOME=$data "$root/bin/quorlix6" --window --bogus 2>&1 >/dev/null)
status=$?
[ "$status" -eq 2 ] && grep -q -- 'unknown option --bogus' <<<"$err" ||
    fail "quorlix6 --window --bogus: status $status, $err"
echo "ok   the launcher passes its options to the viewer"

# A per-user folder that cannot be made: one line that says which and what
# to do, no raw error of mkdir.
err=$(HOME=$home XDG_DATA_HOME=/dev/null/data "$root/bin/quorlix6" 2>&1 >/dev/null)
status=$?
[ "$status" -eq 1 ] || fail "the launcher ended with status $status when its folder could not be made"
[ "$err" = "quorlix6: cannot make the folder /dev/null/data/quorlix6 for your copy of the issue; set XDG_DATA_HOME to a folder you can write" ] \
    || fail "the launcher said '$err' when its folder could not be made"
echo "ok   a folder that cannot be made is named"
