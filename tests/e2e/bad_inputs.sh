#!/usr/bin/env bash
# The real viewer on damaged inputs: each case builds a folder holding issue
# six with one thing broken (tests/e2e/support/damaged_issue.py damages the
# archive), runs the viewer there on SDL's dummy video and audio drivers and
# checks the message line on standard error ("caption: text") and the exit
# status. Cases the viewer must survive get no message; it is then ended with
# SIGTERM, which it takes as a close request (status 0). No case may end by
# a signal or run into the time limit.
set -u
issue=${QRX_ISSUE_DIR:?}
[ -x "$issue/viewer" ] || { echo "bad_inputs: $issue/viewer is not built" >&2; exit 1; }
[ -f "$issue/quorlix6.qrx" ] || { echo "bad_inputs: $issue/quorlix6.qrx is not built" >&2; exit 1; }
damage="$(dirname "$0")/support/damaged_issue.py"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
FATAL="!Quorlix Issue Six!"
NO_SOUND='\x03\x00\x00\x00\x00\x00\x00'
SOUND='\x00\x00\x00\x00\x00\x00\x00'

# The case's folder: the archive damaged as `archive` says (or issue six's
# own), the modules (the first one replaced by text when `module` is
# "text"), and qrx.cfg holding the `settings` bytes (a folder of that name
# for "folder": root may read any file, but no folder as one).
prepare() {  # name, archive, settings, module
    work="$root/$1"
    mkdir -p "$work"
    if [ "$2" = - ]; then
        ln -s "$issue/quorlix6.qrx" "$work/quorlix6.qrx"
    else
        python3 "$damage" "$2" "$issue/quorlix6.qrx" "$work" || return 1
    fi
    for m in "$issue"/*.xm; do ln -s "$m" "$work/$(basename "$m")"; done
    [ "$4" = text ] && rm "$work/aurora.xm" && printf 'no module, only text\r\n' > "$work/aurora.xm"
    if [ "$3" = folder ]; then mkdir "$work/qrx.cfg"; else printf "$3" > "$work/qrx.cfg"; fi
}

fail=0
# Runs the viewer in $work. `ending` is "exits" (it must end by itself) or
# "runs" (it must still run after a few seconds; then SIGTERM).
check() {  # name, ending, expected status, expected message line ("" for none)
    local name=$1 ending=$2 want_status=$3 want_line=$4 status lines
    (cd "$work" && exec "$issue/viewer" >/dev/null 2>"$work/stderr") &
    local pid=$! waited=0
    if [ "$ending" = runs ]; then
        sleep 3
        kill -TERM "$pid" 2>/dev/null
    fi
    # At most 30 seconds, then the viewer is killed and the case fails.
    while kill -0 "$pid" 2>/dev/null && [ "$waited" -lt 300 ]; do
        sleep 0.1
        waited=$((waited + 1))
    done
    kill -0 "$pid" 2>/dev/null && kill -KILL "$pid"
    wait "$pid"
    status=$?
    [ "$waited" -lt 300 ] || status=124
    lines=$(grep -F -e "$FATAL: " -e "Quorlix Six Error: " -e "Du er sannsynligvis homofil: " "$work/stderr")
    if [ "$status" -ge 128 ] || [ "$status" -eq 124 ]; then
        echo "FAIL $name: ended by a signal or the time limit (status $status)"; fail=1
    elif [ "$status" -ne "$want_status" ]; then
        echo "FAIL $name: exit status $status, want $want_status"; fail=1
    elif [ "$lines" != "$want_line" ]; then
        echo "FAIL $name: message '$lines', want '$want_line'"; fail=1
    else
        echo "ok   $name"
    fi
    [ "$status" -eq "$want_status" ] && [ "$lines" = "$want_line" ] || sed 's/^/     | /' "$work/stderr"
}

damaged="$FATAL: Archive quorlix6.qrx is damaged"
# name                 archive               settings    module ending status message line
table=(
"cut_in_directory      cut_in_directory      $NO_SOUND   ok     exits  1 $damaged"
"count_10000           count_10000           $NO_SOUND   ok     exits  1 $FATAL: Archive quorlix6.qrx has too many entries"
"name_length_negative  name_length_negative  $NO_SOUND   ok     exits  1 $damaged"
"name_length_huge      name_length_huge      $NO_SOUND   ok     exits  1 $damaged"
"data_past_end         data_past_end         $NO_SOUND   ok     exits  1 $damaged"
"no_font               no_font               $NO_SOUND   ok     exits  1 $FATAL: Missing in archive: font3.pcx"
"bunn6_640x480         bunn6_640x480         $NO_SOUND   ok     exits  1 $FATAL: Picture bunn6.jpg has the wrong size"
"grey_pictures         grey_pictures         $NO_SOUND   ok     runs   0"
"pcx_cut_short         pcx_cut_short         $NO_SOUND   ok     runs   0"
"knark_24bit           knark_24bit           $NO_SOUND   ok     exits  1 $FATAL: Picture knark.pcx is not a 256-colour PCX"
"font_4plane_1bit      font_4plane_1bit      $NO_SOUND   ok     exits  1 $FATAL: Picture font3.pcx is not a 256-colour PCX"
"scroll_64x64          scroll_64x64          $NO_SOUND   ok     exits  1 $FATAL: Picture scroll.pcx has the wrong size"
"knark_319x200         knark_319x200         $NO_SOUND   ok     exits  1 $FATAL: Picture knark.pcx has the wrong size"
"dot_good              dot_good              $NO_SOUND   ok     runs   0"
"module_not_a_module   -                     $SOUND      text   exits  1 $FATAL: BASS"
"cfg_empty             -                     ''          ok     runs   0"
"cfg_unreadable        -                     folder      ok     exits  0 Quorlix Six Error: Error Loading Configuration file"
)
for row in "${table[@]}"; do
    read -r name archive settings module ending status line <<<"$row"
    [ "$settings" = "''" ] && settings=""
    prepare "$name" "$archive" "$settings" "$module" || { echo "FAIL $name: cannot build its folder"; fail=1; continue; }
    check "$name" "$ending" "$status" "$line"
done
exit $fail
