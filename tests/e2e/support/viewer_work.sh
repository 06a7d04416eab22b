# A working folder for one run of the real viewer (source it after
# xserver.sh): links to the built issue in $work, the viewer's process in
# $viewer_pid killed and the X server stopped when the script ends, the
# folder removed unless KEEP is set. fail prints the viewer's log.
work=$(mktemp -d)
viewer_pid=
cleanup() {
    [ -n "$viewer_pid" ] && kill -KILL "$viewer_pid" 2>/dev/null
    stop_private_xvfb
    if [ -n "${KEEP:-}" ]; then echo "files kept in $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$work/viewer.log" ] && cat "$work/viewer.log"; exit 1; }

for f in quorlix6.qrx aurora.xm lagoon.xm stomper.xm; do ln -s "${QRX_ISSUE_DIR:?}/$f" "$work/$f"; done
